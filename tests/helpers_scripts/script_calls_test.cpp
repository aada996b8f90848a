// Script methods called by script and method name through the simulated
// script virtual machine.

#include "GameFixture.h"

#include "ScriptEngine.h"
#include "World.h"

#include "Helpers/ScriptCalls.h"

#include <cstring>

namespace {

namespace scripts = game::scripts;
namespace world = game::world;

// Both 32-bit halves are nonzero, so a handle cut to its low half, 0xABCD, would not compare equal
// to this one.
constexpr std::uint64_t kHandle = 0x004B00000000ABCDULL;

class ScriptCalls : public ktest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_EQ(LoadPlugin().outcome, host::Outcome::Loaded);
    }
    // The recorded arguments are raw 64-bit words, so the bytes are copied into a double; a cast
    // would convert the integer's value instead.
    static double AsDouble(std::uint64_t bits) {
        double d;
        std::memcpy(&d, &bits, sizeof(d));
        return d;
    }
};

TEST_F(ScriptCalls, TheMethodRunsLaterWithTheArgumentsInOrder) {
    auto* item = world::CreateForm(0x00F00001, 0x22);
    std::int32_t count = 1;
    bool silent = false;
    ASSERT_TRUE(DispatchPapyrusMethodCall(kHandle, "ObjectReference", "AddItem", item, count, silent));
    const float scale = 1.25f;
    ASSERT_TRUE(DispatchPapyrusMethodCall(kHandle, "ObjectReference", "SetScale", scale));

    // Queued, not yet run.
    EXPECT_EQ(game::Calls(scripts::kAddItemMethodId), 0);
    const auto queued = scripts::Queued();
    // A fatal check, because indexing a shorter queue below would read out of range.
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].handle, kHandle);
    EXPECT_EQ(queued[0].script, "ObjectReference");
    EXPECT_EQ(queued[0].method, "AddItem");
    ASSERT_EQ(queued[0].args.size(), 3u);
    EXPECT_EQ(queued[0].args[0].type, RE::BSScript::Variable::kObject);
    EXPECT_EQ(queued[0].args[1].type, RE::BSScript::Variable::kInt);
    EXPECT_EQ(queued[0].args[2].type, RE::BSScript::Variable::kBool);
    ASSERT_EQ(queued[1].args.size(), 1u);
    EXPECT_EQ(queued[1].args[0].type, RE::BSScript::Variable::kFloat);

    EXPECT_EQ(scripts::RunQueued(), 2);
    // The handle arrives first, as the object the method is called on, then the script arguments
    // in call order: the item pointer, the count 1, and false as 0.
    EXPECT_EQ(game::History(scripts::kAddItemMethodId)[0].args,
              (std::vector<std::uint64_t>{kHandle, game::Arg(item), 1, 0}));
    ASSERT_EQ(game::Calls(scripts::kSetScaleMethodId), 1);
    EXPECT_EQ(game::History(scripts::kSetScaleMethodId)[0].args[0], kHandle);
    // A float argument is recorded as the bits of a double; 1.25 is exact in both types, so plain
    // equality holds.
    EXPECT_EQ(AsDouble(game::History(scripts::kSetScaleMethodId)[0].args[1]), 1.25);
}

TEST_F(ScriptCalls, RefusalsMakeNoGameCallAndNoGameStrings) {
    // Each row spoils one input and leaves the other two usable, so every refusal is tested alone.
    const struct {
        std::uint64_t handle;
        const char* script;
        const char* method;
    } cases[] = {{0, "ObjectReference", "SetScale"}, {kHandle, "", "SetScale"}, {kHandle, "ObjectReference", ""}};
    // Loading may already have interned strings, so the test compares with this count instead of
    // zero.
    const int interned = game::Calls(RE::detail::kFixedStringInternId);
    for (const auto& c : cases) {
        EXPECT_FALSE(DispatchPapyrusMethodCall(c.handle, c.script, c.method, 1.0f));
    }
    EXPECT_EQ(game::Calls(RE::detail::kFixedStringInternId), interned);
    EXPECT_EQ(game::Calls(scripts::kDispatchRecordId), 0);
}

TEST_F(ScriptCalls, NoMachineMeansNotHandedOver) {
    scripts::SetMachinePresent(false);
    EXPECT_FALSE(DispatchPapyrusMethodCall(kHandle, "ObjectReference", "SetScale", 1.0f));
    // A reference to the game's own slot, so that the assignments below change the game's pointer
    // and not a local copy.
    auto*& singleton = *game::At<void*>(RE::BSScript::GameVM::kSingletonId);
    void* saved = singleton;
    singleton = nullptr;
    EXPECT_FALSE(DispatchPapyrusMethodCall(kHandle, "ObjectReference", "SetScale", 1.0f));
    singleton = saved;
    scripts::SetMachinePresent(true);
    EXPECT_EQ(game::Calls(scripts::kDispatchRecordId), 0);
    // The same call succeeds once the pointer and the machine are back, which ties the refusals
    // above to their absence.
    EXPECT_TRUE(DispatchPapyrusMethodCall(kHandle, "ObjectReference", "SetScale", 1.0f));
}

TEST_F(ScriptCalls, WhatTheMachineRefusesIsNotHandedOver) {
    EXPECT_FALSE(DispatchPapyrusMethodCall(kHandle, "NoSuchScript", "SetScale", 1.0f));
    EXPECT_FALSE(DispatchPapyrusMethodCall(kHandle, "ObjectReference", "NoSuchMethod", 1.0f));
    // A handle that names no bound object is queued: the machine drops the call when it runs.
    EXPECT_TRUE(DispatchPapyrusMethodCall(1, "ObjectReference", "SetScale", 1.0f));
    EXPECT_EQ(scripts::Refused(), (std::vector<std::string>{"NoSuchScript.SetScale", "ObjectReference.NoSuchMethod"}));
    EXPECT_EQ(scripts::Queued().size(), 1u);
    // Two refused calls and one queued: unlike an empty name, an unknown name is turned down by
    // the machine itself, after the dispatch.
    EXPECT_EQ(game::Calls(scripts::kDispatchRecordId), 3);
}

TEST_F(ScriptCalls, GameStringsAndALeftCallbackAreGivenBack) {
    // Counts are taken before the dispatch, since the pool may already hold these names; equal
    // counts afterwards mean that no reference was left over.
    const int scriptHeld = world::PoolCount("ObjectReference");
    const int methodHeld = world::PoolCount("SetScale");
    scripts::SetLeaveCallback(true);
    ASSERT_TRUE(DispatchPapyrusMethodCall(kHandle, "ObjectReference", "SetScale", 2.0f));
    EXPECT_EQ(game::Calls(scripts::kCallbackDestroyedId), 1);
    EXPECT_EQ(world::PoolCount("ObjectReference"), scriptHeld);
    EXPECT_EQ(world::PoolCount("SetScale"), methodHeld);
    // The strings lived through the dispatch: the machine read their texts.
    EXPECT_EQ(scripts::Queued().at(0).script, "ObjectReference");
}

} // namespace
