// UnequipAll through the game's scripts: the script engine runs the native it
// registered, the game takes the actor's items off, and the fix re-applies
// the actor's appearance, from a script thread too while frames run.

#include "AppearanceFixture.h"

#include "ActorLife.h"
#include "UnequipAll.h"

#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include <algorithm>
#include <atomic>
#include <functional>

namespace {

namespace world = game::world;
namespace actors = game::actors;
namespace frames = game::frames;
namespace unequip = game::unequip;
using PatchAppearanceFix::PatchAppearanceRequests;
using PatchAppearanceFix::PatchAppearanceReserved;

// Drives UnequipAll the way a script does and checks what the game and the appearance patch make
// of it. Begin starts the runtime with a first save loaded, Dressed builds an actor with two worn
// items, and unequip::RunScript makes the call and returns how many items came off. An accepted
// call patches the appearance at once and leaves a skin tone request in PatchAppearanceRequests,
// with the actor's form ID in PatchAppearanceReserved until the frames have carried it out. Begin
// must come first, and the delayed half needs frames to run.
class UnequipAll : public ktest::AppearanceFixture {
  protected:
    void Begin(std::map<std::string, std::string> settings = {}) {
        Start(settings);
        LoadFirstSave();
        // Lines logged while starting and loading are passed over, so that NewLines and NewLinesOf
        // give what the test itself caused.
        SkipLines();
    }
    // An actor wearing two items and carrying a third.
    RE::Actor* Dressed(std::uint32_t formID) const {
        auto* actor = Human(formID);
        for (std::uint32_t i = 0; i < 3; ++i) {
            // The item IDs are built from the actor's: 0x0000A801 gives 0x0200A801 to 0x0200A803.
            // Without the high byte, item 0 would share the actor's own ID.
            auto* item = static_cast<RE::TESBoundObject*>(world::CreateForm((formID | 0x02000000) + i, RE::kARMO));
            // Items 0 and 1 get flag 1, which Worn counts as equipped. Item 2 gets 0, so taking
            // everything off returns 2 and not 3.
            world::AddItem(actor, item, i < 2 ? 1 : 0);
        }
        return actor;
    }
    static int Worn(RE::Actor* actor) {
        const auto* list = world::InventoryOf(actor);
        return static_cast<int>(std::count_if(list->items.data, list->items.data + list->items.size, [](const auto& i) {
            return (i.flags & RE::BGSInventoryItem::kEquippedMask) != 0;
        }));
    }
};

TEST_F(UnequipAll, AScriptsCallTakesTheItemsOffAndReappliesTheAppearanceThenTheSkinTone) {
    Begin({{"bDebugLogging", "1"}});
    auto* actor = Dressed(0x0000A801);
    EXPECT_EQ(unequip::RunScript(actor), 2u);
    EXPECT_EQ(Worn(actor), 0);
    const auto native = game::History(unequip::kNativeId);
    ASSERT_EQ(native.size(), 1u);
    // The script method's second argument has to reach the native unchanged as its second
    // argument, and the log prints it in hexadecimal as param02.
    const auto stack = game::History(unequip::kMethodId)[0].args[1];
    EXPECT_EQ(native[0].args[1], stack);
    EXPECT_EQ(native[0].args[2], game::Arg(actor));
    EXPECT_TRUE(LogHas(fmt::format("[info] [UnequipAllNative] processed | vm [{}] | param02 [{:X}] | theActor [{}] | "
                                   "Result [2]",
                                   GetAddressAsHex(native[0].args[0], false), stack,
                                   GetAddressAsHex(game::Arg(actor), false))));
    // At once: the character-generation and the full appearance.
    EXPECT_EQ(CallsFor(actors::kUpdateChargenAppearanceId, actor), 1);
    EXPECT_EQ(CallsFor(actors::kUpdateAppearanceId, actor), 1);
    EXPECT_TRUE(LogHas("[info] [PatchAppearanceInternal] " + Patched(actor, true, true, false, -1)));
    // The skin tone after the makeup time, the actor reserved meanwhile.
    ASSERT_EQ(PatchAppearanceRequests.size(), 1u);
    EXPECT_TRUE(PatchAppearanceRequests[0]->bDoSkinToneUpdate);
    EXPECT_EQ(PatchAppearanceRequests[0]->iDelay, 150);
    EXPECT_EQ(PatchAppearanceReserved, std::vector<std::uint32_t>{0x0000A801});
    frames::Run(FramesFor(150));
    EXPECT_EQ(SkinTonesSet(actor), std::vector<std::uint64_t>{3});
    EXPECT_TRUE(PatchAppearanceReserved.empty());
}

TEST_F(UnequipAll, APendingRequestsReservationIsDroppedSoBothPatchesGoThrough) {
    Begin({{"iFixNPCMakeupTime", "400"}});
    auto* actor = Dressed(0x0000A901);
    // Loading with the actor in the save leaves a pending request that reserves the actor, which
    // is the state the script's call then meets.
    LoadSave({actor});
    ASSERT_EQ(PatchAppearanceRequests.size(), 2u); // the actor's skin tone and the player's face
    EXPECT_EQ(unequip::RunScript(actor), 2u);
    EXPECT_EQ(CallsFor(actors::kUpdateAppearanceId, actor), 1);
    // The immediate patch released the reservation, so the delayed one took it
    // again, beside the pending request.
    EXPECT_EQ(PatchAppearanceRequests.size(), 3u);
    // Two pending requests now concern this actor, yet the ID may stand in the reserved list just
    // once.
    EXPECT_EQ(std::count(PatchAppearanceReserved.begin(), PatchAppearanceReserved.end(), 0x0000A901u), 1);
    // 450 ms outlasts the 400 ms makeup time of both requests, so two skin tones are set: one from
    // the load, one from the script.
    frames::Run(FramesFor(450));
    EXPECT_EQ(SkinTonesSet(actor), (std::vector<std::uint64_t>{3, 3}));
    EXPECT_TRUE(PatchAppearanceRequests.empty());
}

// One reason to refuse the patch. arrange brings the dressed actor into that state, and refusal is
// the start of the line it must log, to which the test adds the parameters.
struct Unpatchable {
    const char* name;
    std::function<void(RE::Actor*)> arrange;
    const char* refusal;
};

class Refused : public UnequipAll, public ::testing::WithParamInterface<Unpatchable> {};

TEST_P(Refused, TheGameUnequipsAndBothPatchesAreRefused) {
    Begin({{"bDebugLogging", "1"}});
    auto* actor = Dressed(0x0000AA01);
    GetParam().arrange(actor);
    EXPECT_EQ(unequip::RunScript(actor), 2u);
    EXPECT_EQ(Worn(actor), 0);
    // Comparing the whole list fixes number and order: first the immediate patch with delay 0,
    // then the skin tone with delay 150. The first refusal does not keep the second from being
    // tried.
    EXPECT_EQ(NewLinesOf("QueuePatchAppearance"),
              (std::vector<std::string>{
                  std::string("[info] ") + GetParam().refusal + Params(actor, true, true, false, 0, false),
                  std::string("[info] ") + GetParam().refusal + Params(actor, false, false, true, 150, false)}));
    EXPECT_EQ(CallsFor(actors::kUpdateAppearanceId, actor), 0);
    EXPECT_TRUE(PatchAppearanceRequests.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    ::testing::Values(Unpatchable{"NotHuman",
                                  [](RE::Actor* a) {
                                      // The race hangs on the actor's base object, and its ID
                                      // 0x00003CDD has to come back in the refusal line.
                                      world::SetRace(static_cast<RE::TESNPC*>(a->baseObject),
                                                     world::CreateForm<RE::TESRace>(0x00003CDD, ktest::kRaceFormType));
                                  },
                                  "cannot patch appearance | Race is not HumanRace | Race->formID [00003CDD]"},
                      Unpatchable{"Dead", [](RE::Actor* a) { actors::SetDead(a); },
                                  "cannot patch appearance | bIsDead [1]"},
                      Unpatchable{"Unloaded", [](RE::Actor* a) { a->loadedData = nullptr; },
                                  "cannot patch appearance | Is3DLoaded [0]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnequipAll, OnNoActorOnlyTheGamesNativeRuns) {
    Begin({{"bDebugLogging", "1"}});
    EXPECT_EQ(unequip::RunScript(nullptr), 0u);
    ASSERT_EQ(game::Calls(unequip::kNativeId), 1);
    const auto lines = NewLines();
    // The native's own line is the single new one, so the patch was not even asked and refused.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[UnequipAllNative] processed | vm ["), std::string::npos);
    EXPECT_NE(lines[0].find("] | theActor [] | Result [0]"), std::string::npos);
}

// The script thread appends while the frames erase. Every call reaches the
// game; every request accepted is carried out once.
TEST_F(UnequipAll, ScriptsOnTheirOwnThreadWhileFramesRunLoseAndDoubleNothing) {
    Begin();
    auto* actor = Dressed(0x0000AB01);
    constexpr int kCalls = 300;
    std::atomic<bool> done{false};
    // Keep ASSERT macros out of the stretch up to the join: they return from the test, and
    // destroying a joinable std::thread ends the process.
    auto script = std::thread([&] {
        auto inner = unequip::RunScriptsOnThread(actor, kCalls);
        inner.join();
        done = true;
    });
    while (!done) {
        frames::RunFrame();
    }
    script.join();
    // The last request may have been queued in the final frame of the loop, so its whole delay
    // must still pass, plus one frame.
    frames::Run(FramesFor(150) + 1);
    EXPECT_TRUE(PatchAppearanceRequests.empty());
    EXPECT_EQ(game::Calls(unequip::kNativeId), kCalls);

    // How many calls are refused depends on how the threads interleave, so the expected counts
    // come from the log: with 40 immediate refusals, 260 appearance updates must have reached the
    // game.
    const auto refused = [&](bool immediate) {
        return CountOf(
            "[warning] [QueuePatchAppearance] cannot patch appearance | theActorV is reserved" +
            (immediate ? Params(actor, true, true, false, 0, false) : Params(actor, false, false, true, 150, false)));
    };
    const int patchedAtOnce = kCalls - refused(true);
    const int queued = kCalls - refused(false);
    // If every call were refused, the equalities below would hold as 0 == 0 and prove nothing.
    EXPECT_GT(patchedAtOnce, 0);
    EXPECT_GT(queued, 0);
    EXPECT_EQ(CallsFor(actors::kUpdateAppearanceId, actor), patchedAtOnce);
    EXPECT_EQ(static_cast<int>(SkinTonesSet(actor).size()), queued);
    const auto messages = LogMessages();
    const std::string applying =
        "[info] [ApplyDelayedPatchAppearance] applying delayed patch appearance for actor " + GetFormDescription(actor);
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [&](const std::string& m) { return m.rfind(applying, 0) == 0; }),
              queued);
}

} // namespace
