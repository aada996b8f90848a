// The actor and player events as the game raises them: a head attached again,
// a reference's 3D set, the player's weapon drawn and sheathed, equipment.

#include "EventsFixture.h"

#include "Helpers/Descriptions.h"
#include "WinServices.h"
#include "core/GameVariables.h"
#include "fixes/companions/CompanionEyeTrackingFix.h"
#include "settings/SettingsVariables.h"

#include <fmt/format.h>

#include <cmath>

namespace {

namespace world = game::world;
using CompanionEyeTrackingFix::QueuedCompanion;
using CompanionEyeTrackingFix::QueuedCompanions;

// Checks the plugin's event handlers from the outside: a test places actors in a small world, has
// the game attach a head, load 3D, draw a weapon, equip an item or warp followers, and compares
// the log lines, the recorded calls into game functions and the state left behind. Start() must
// come first, since it loads the plugin and skips the lines written so far. NewLines() and
// NewLinesOf() use up what they read, so a second read sees only later lines. Several tests end by
// turning a switch off at run time and repeating the cause.
class ActorEvents : public ktest::EventsFixture {
  protected:
    static QueuedCompanion Entry(RE::Actor* actor, bool updated, std::int32_t action) {
        return {updated, 0, action, {}, actor, actor != nullptr ? world::HandleOf(actor) : 0u};
    }
    static void SetSkinTone(RE::Actor* actor, std::uint8_t index) {
        // The tone lives on the base NPC, so actors sharing a base would share it. The cast is
        // right only for an actor whose base is an NPC, as with CreateNPCActor().
        static_cast<RE::TESNPC*>(actor->baseObject)->skinToneIndex = index;
    }
    // The skin tones the game's function set, as (actor, index).
    using SkinTones = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
    static SkinTones SkinTonesSet() {
        SkinTones set;
        for (const auto& call : game::History(game::actors::kSetSkinToneId)) {
            set.emplace_back(call.args[0], call.args[1]);
        }
        return set;
    }
};

// Entries are judged before they are matched with the actor: y leaves the queue for its unknown
// tone of 9 although the head attached is x's. An action of 2 still passes, 3 does not.
TEST_F(ActorEvents, AHeadAttachedFinishesTheQueuedCompanionAndKeepsOrDropsTheOthers) {
    Start({{"bCompanionEyeTrackingFixUseUpdate", "1"}, {"bFixNPCMakeupMod", "1"}});
    auto* x = CreateNPCActor(0x0000C001, "Companions.esp");
    auto* y = CreateNPCActor(0x0000C002, "Companions.esp");
    auto* z = CreateNPCActor(0x0000C003, "Companions.esp");
    auto* w = CreateNPCActor(0x0000C004, "Companions.esp");
    SetSkinTone(x, 4);
    SetSkinTone(y, 9);
    SetSkinTone(z, 2);
    // w, y and x go one right after the other. A walk that stepped on after each removal would
    // take out the null entry, pass over z, remove w and then land on x, leaving y behind.
    QueuedCompanions = {Entry(nullptr, true, 1), Entry(z, false, 1), Entry(w, true, 3),
                        Entry(y, true, 2),       Entry(x, true, 2),  Entry(z, true, 1)};
    // A null actor cannot be described, so the log names the entry by its handle: 0x51 is the 81
    // in the expected line.
    QueuedCompanions[0].actorHandle = 0x51;
    world::AttachHead(x);
    // The walk stays put where it removes an entry: the false one and the last
    // one (z, a different companion with a known skin tone) stay.
    ASSERT_EQ(QueuedCompanions.size(), 2u);
    EXPECT_EQ(QueuedCompanions[0].actor, z);
    EXPECT_FALSE(QueuedCompanions[0].bUpdated);
    EXPECT_EQ(QueuedCompanions[1].actor, z);
    EXPECT_TRUE(QueuedCompanions[1].bUpdated);
    EXPECT_EQ(SkinTonesSet(), (SkinTones{{game::Arg(x), 4}}));
    EXPECT_EQ(NewLinesOf("HandleActorHeadAttachedEvent"),
              (std::vector<std::string>{
                  "[info] removing companion eye tracking fix queued companion (handle: 81) --> nullptr",
                  "[info] removing companion eye tracking fix queued companion " + GetReferenceDescription(w) +
                      " --> pendingQueuedAction > 2",
                  "[info] removing companion eye tracking fix queued companion " + GetReferenceDescription(y) +
                      " --> unknown SkinToneIndex",
                  "[info] applying companion eye tracking fix for companion " + GetReferenceDescription(x) +
                      " | (post-blend)",
              }));
    // Part one applied a fix: no make-up line for this event.

    bCompanionEyeTrackingFixUseUpdate = false;
    // z still has an updated entry waiting and it is z's head that is attached, yet with the
    // switch off the queue keeps its size.
    const auto before = QueuedCompanions.size();
    world::AttachHead(z);
    EXPECT_EQ(QueuedCompanions.size(), before);
}

TEST_F(ActorEvents, ADeletedFollowersEntryIsDroppedByItsHandleWithoutReadingTheActor) {
    Start({{"bCompanionEyeTrackingFixUseUpdate", "1"}});
    auto* companion = CreateNPCActor(0x0000C010, "Companions.esp");
    auto* temporary = CreateNPCActor(0x0000C011, "Companions.esp");
    // Taken before DropHandle(), while the actor still has it.
    const std::uint32_t handle = world::HandleOf(temporary);
    world::DropHandle(temporary);
    // What the entry still points at is no longer the actor's memory: reading
    // through it faults.
    constexpr std::size_t kPage = 0x1000;
    auto* freed = VirtualAlloc(nullptr, kPage, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    DWORD previous = 0;
    // The test rests on this protection: without it a read through the stale pointer could go
    // unnoticed.
    ASSERT_TRUE(VirtualProtect(freed, kPage, PAGE_NOACCESS, &previous));
    // The stale entry is updated and its action is only 1, so it is the handle no longer leading
    // to an actor that removes it. The companion's entry is not updated yet and stays, even though
    // its head is the one attached.
    QueuedCompanions = {{true, 0, 1, {}, static_cast<RE::Actor*>(freed), handle}, Entry(companion, false, 1)};
    world::AttachHead(companion);
    ASSERT_EQ(QueuedCompanions.size(), 1u);
    EXPECT_EQ(QueuedCompanions[0].actor, companion);
    EXPECT_EQ(NewLinesOf("HandleActorHeadAttachedEvent"),
              (std::vector<std::string>{fmt::format(
                  "[info] removing companion eye tracking fix queued companion (handle: {}) --> nullptr", handle)}));
}

TEST_F(ActorEvents, TheMakeupFixRestoresTheSkinToneOfAPluginsNPCOnly) {
    Start({{"bFixNPCMakeupMod", "1"}});
    struct Case {
        const char* name;
        std::string plugin; // the NPC's last file; empty: none
        std::string face;   // with a face-NPC source entry, the face NPC's file; "-": no face NPC
        std::uint8_t skinTone;
        bool sets;
    };
    // With a face-NPC source entry the face NPC's file decides, otherwise the NPC's own:
    // Makeover.esp alone gets the tone set, but not with a face from Starfield.esm.
    const Case cases[] = {
        {"plugin", "Makeover.esp", "", 5, true},
        {"official master", "Starfield.esm", "", 5, false},
        {"another master", "SFBGS003.esm", "", 3, false},
        {"through its face NPC", "Starfield.esm", "Faces.esp", 7, true},
        {"face NPC from a master", "Makeover.esp", "Starfield.esm", 7, false},
        {"no face NPC", "Makeover.esp", "-", 1, false},
        {"no file", "", "", 2, false},
        {"unknown skin tone", "Makeover.esp", "", 12, false},
    };
    std::uint32_t formID = 0x0000C100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter also hands out the face NPCs' IDs: the fourth case takes 0xC104 and 0xC105,
        // the fifth starts at 0xC106.
        auto* actor = CreateNPCActor(++formID, c.plugin);
        auto* npc = static_cast<RE::TESNPC*>(actor->baseObject);
        SetSkinTone(actor, c.skinTone);
        RE::TESForm* source = npc;
        int flag = 0;
        if (!c.face.empty()) {
            flag = 1;
            world::AddFaceNPCSource(actor, actor);
            // For "-" the source entry stands without a face NPC, which is reported as an error;
            // the NPC's own file is not used in its place.
            if (c.face != "-") {
                npc->faceNPC = game::world::CreateNPC(++formID, 1);
                auto* file = world::CreateFile(c.face);
                world::SetFormFiles(npc->faceNPC, file, file);
                source = npc->faceNPC;
            }
        }
        game::ResetCalls(game::actors::kSetSkinToneId);
        SkipLines();
        world::AttachHead(actor);
        // Even where the face NPC's file decides, the index is the one SetSkinTone() wrote to the
        // actor's own base, 7 in the fourth case.
        const SkinTones expected = c.sets ? SkinTones{{game::Arg(actor), c.skinTone}} : SkinTones{};
        EXPECT_EQ(SkinTonesSet(), expected);
        const std::string who = GetReferenceDescription(actor);
        const std::string as =
            fmt::format("[AS: {} ({})] [{}]", GetFormDescription(source), flag, c.face.empty() ? c.plugin : c.face);
        std::string line;
        // The order of the branches matters: the case without a file has a known tone, 2, and
        // would otherwise be expected to say "not edited". Tone 12 matches none of the first four
        // and ends at the line with -1.
        if (c.face == "-") {
            line = "[error] couldn't apply NPCMakeupFixMod for " + who + " | appearanceSource (1)";
        } else if (c.plugin.empty()) {
            line = "[error] couldn't apply NPCMakeupFixMod for " + who + " | " + as + " | lastOverriderPlugin";
        } else if (!c.sets && c.skinTone <= 8) {
            line = "[info] couldn't apply NPCMakeupFixMod for " + who + " | " + as + " | not edited";
        } else if (c.sets) {
            line = fmt::format("[info] applied NPCMakeupFixMod for {} | {} | {}", who, as, c.skinTone);
        } else {
            line = "[error] couldn't apply NPCMakeupFixMod for " + who + " | -1";
        }
        EXPECT_EQ(NewLinesOf("HandleActorHeadAttachedEvent"), std::vector<std::string>{line});
    }
    // Never for the player.
    game::ResetCalls(game::actors::kSetSkinToneId);
    world::AttachHead(Player());
    EXPECT_TRUE(SkinTonesSet().empty());
    EXPECT_TRUE(NewLinesOf("HandleActorHeadAttachedEvent").empty());
}

TEST_F(ActorEvents, AReferenceSet3dQueuesOnlyATeammateActorWithoutAHeadTrackTarget) {
    Start();
    auto* teammate = CreateNPCActor(0x0000C200);
    world::SetTeammate(teammate, true);
    auto* stranger = CreateNPCActor(0x0000C201);
    auto* staring = CreateNPCActor(0x0000C202);
    world::SetTeammate(staring, true);
    world::AddHeadTrackTarget(staring);
    auto* crate = world::CreateReference(0x0000C203, nullptr);
    // The stranger is no teammate and the crate no actor. Both are passed over without a line,
    // while the teammate with a target below is refused with one.
    for (auto* ref : {static_cast<RE::TESObjectREFR*>(stranger), crate}) {
        world::Load3D(ref);
    }
    EXPECT_TRUE(NewLinesOf("HandleReferenceSet3d").empty());
    world::Load3D(staring);
    world::Load3D(teammate);
    EXPECT_EQ(NewLinesOf("HandleReferenceSet3d"),
              (std::vector<std::string>{"[info] cannot queue companion " + GetReferenceDescription(staring) +
                                            " for eye tracking fix because they have headtrack target",
                                        "[info] queuing companion " + GetReferenceDescription(teammate) +
                                            " for eye tracking fix"}));
    bFixCompanionEyeTracking = false;
    world::Load3D(teammate);
    EXPECT_TRUE(NewLinesOf("HandleReferenceSet3d").empty());
}

TEST_F(ActorEvents, ThePlayersWeaponWritesTheLevelOfDetailByteOnlyWhenItDiffers) {
    Start({{"bEngineLoadOptimizer", "1"}, {"bEngineLoadOptimizerLODPatches", "1"}});
    auto* flag = reinterpret_cast<volatile std::uint8_t*>(game::Address(872673));
    *flag = 2;
    // The byte starts at 2, which neither drawing nor sheathing writes, so the 0 must come from
    // the draw.
    RunWeaponNative(game::actors::kDrawWeaponNativeId, Player());
    EXPECT_EQ(*flag, 0);
    RunWeaponNative(game::actors::kSheatheWeaponNativeId, Player());
    EXPECT_EQ(*flag, 1);
    // With the byte already right, its page may be read-only: nothing writes it.
    constexpr std::uintptr_t kPage = 0x1000;
    // Protection covers whole pages, so the low 12 bits are cleared: an address ending in 5A3C
    // becomes one ending in 5000.
    auto* page = reinterpret_cast<void*>(game::Address(872673) & ~(kPage - 1));
    DWORD previous = 0;
    // The byte is already 1 from the sheathing above, so even a store of the same 1 would fault
    // here.
    ASSERT_TRUE(VirtualProtect(page, kPage, PAGE_READONLY, &previous));
    RunWeaponNative(game::actors::kSheatheWeaponNativeId, Player());
    // previous is passed by value before the call overwrites it, so one variable can give the
    // protection to restore and take the output.
    ASSERT_TRUE(VirtualProtect(page, kPage, previous, &previous));
    EXPECT_EQ(*flag, 1);
    // An NPC's weapon raises no player event.
    const int events = DispatchCount(game::events::Kind::PlayerSetWeaponStateEvent);
    RunWeaponNative(game::actors::kDrawWeaponNativeId, CreateNPCActor(0x0000C300));
    EXPECT_EQ(DispatchCount(game::events::Kind::PlayerSetWeaponStateEvent), events);
    bEngineLoadOptimizerLODPatches = false;
    // Drawing would write 0; with the patches off the byte keeps its 1.
    RunWeaponNative(game::actors::kDrawWeaponNativeId, Player());
    EXPECT_EQ(*flag, 1);
}

TEST_F(ActorEvents, OnlyThePlayersEquipmentReachesTheEquipHandlerForEquipAndUnequipAlike) {
    Start({{"bDebugLogging", "1"}, {"bFixFlashlightUnEquip", "1"}});
    world::LoadSaveGame();
    auto* item = static_cast<RE::TESBoundObject*>(world::CreateForm(0x0000C400, RE::kARMO));
    world::AddItem(Player(), item, 0);
    auto* npc = CreateNPCActor(0x0000C401);
    world::AddItem(npc, item, 0);
    SkipLines();
    world::Equip(npc, item, true);
    EXPECT_TRUE(NewLinesOf("HandlePlayerTESEquipEvent").empty());
    world::Equip(Player(), item, true);
    auto lines = NewLines();
    EXPECT_EQ(LinesOf(lines, "HandlePlayerTESEquipEvent"), std::vector<std::string>{"[info] called"});
    ASSERT_EQ(LinesOf(lines, "QueueFlashlightFix").size(), 1u);
    const std::string queued = LinesOf(lines, "QueueFlashlightFix")[0];
    // rfind() from position 0 is a starts-with test; the text between the actor and the caller is
    // left unchecked.
    EXPECT_EQ(queued.rfind("[info] queued delayed flashlight fix for actor " + GetFormDescription(Player()), 0), 0u)
        << queued;
    EXPECT_NE(queued.find("called by [HandlePlayerTESEquipEvent]"), std::string::npos) << queued;
    // Unequipping passes as well: the queued request is taken up again.
    game::AdvanceMs(50);
    world::Equip(Player(), item, false);
    lines = NewLines();
    EXPECT_EQ(LinesOf(lines, "HandlePlayerTESEquipEvent"), std::vector<std::string>{"[info] called"});
    ASSERT_EQ(LinesOf(lines, "QueueFlashlightFix").size(), 1u);
    EXPECT_NE(LinesOf(lines, "QueueFlashlightFix")[0].find("called by [HandlePlayerTESEquipEvent]"), std::string::npos);
    bFixFlashlightUnEquip = false;
    // The handler still runs and logs why it stops, and no line of QueueFlashlightFix may follow.
    world::Equip(Player(), item, true);
    lines = NewLines();
    EXPECT_EQ(LinesOf(lines, "HandlePlayerTESEquipEvent"),
              (std::vector<std::string>{"[info] called",
                                        "[info] cannot apply spacesuit flashlight fix | bFixFlashlightUnEquip [0]"}));
    EXPECT_TRUE(LinesOf(lines, "QueueFlashlightFix").empty());
}

TEST_F(ActorEvents, AFollowerWarpMovesEachTeammateWithinTheDistanceTheFirstWithoutTheOffset) {
    Start({{"bFixCompanionTeleportInPlayerView", "1"},
           {"bDebugLogging", "1"},
           {"dCompanionTeleportPlayerDistance", "0.25"},
           {"dCompanionTeleportMoveToDistance", "-0.5"},
           {"dCompanionTeleportMoveToDistancePerCompanionOffset", "1.0"}});
    Player()->position = {10.0F, 20.0F, 0.0F};
    // With heading 0 the move-to distance runs along y: 20 + (-0.5) = 19.5, and x stays at 10.
    Player()->angle = {0.0F, 0.0F, 0.0F};
    std::vector<RE::Actor*> followers;
    std::vector<std::uint32_t> handles;
    for (std::uint32_t i = 0; i < 4; ++i) {
        followers.push_back(CreateNPCActor(0x0000C500 + i));
        world::SetTeammate(followers.back(), true);
        world::SetLoaded(followers.back(), true);
        handles.push_back(world::HandleOf(followers.back()));
    }
    world::SetHighActorHandles(handles);
    game::ResetCalls(106562);
    // Three within the distance (the last of them exactly at it), one beyond.
    world::WarpFollowers({{followers[0], 0.1F}, {followers[1], 0.2F}, {followers[2], 0.25F}, {followers[3], 0.3F}});
    // Each is measured from the player.
    const auto measured = game::History(106562);
    // The follower beyond the distance is measured too; the limit is applied to the result. 0.25
    // has an exact binary form, so the third can stand right on the limit.
    ASSERT_EQ(measured.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(measured[i].args[0], game::Arg(followers[i]));
        EXPECT_EQ(measured[i].args[1], game::Arg(Player()));
    }
    // Heading 0: straight behind the player; the later ones 1 to 5 further on each axis.
    EXPECT_FLOAT_EQ(followers[0]->position.x, 10.0F);
    EXPECT_FLOAT_EQ(followers[0]->position.y, 19.5F);
    // Leaves out the first follower, checked above, and the fourth, which is out of range. The
    // offset may go either way on an axis but has the same size on both, so signs are ignored:
    // from (10, 19.5), a dx of 2 asks for a dy of 2 or -2.
    for (std::size_t i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        const float dx = followers[i]->position.x - 10.0F;
        const float dy = followers[i]->position.y - 19.5F;
        EXPECT_GE(std::abs(dx), 1.0F);
        EXPECT_LE(std::abs(dx), 5.0F);
        EXPECT_FLOAT_EQ(std::abs(dx), std::abs(dy));
    }
    // The warp set the fourth down 0.3 along x, at 10.3, and the handler left it there.
    EXPECT_FLOAT_EQ(followers[3]->position.x, 10.3F);
    EXPECT_FLOAT_EQ(followers[3]->position.y, 20.0F);
    const auto lines = NewLines();
    EXPECT_EQ(LinesOf(lines, "HandleTESPlayerFollowerWarpEvent"), std::vector<std::string>{"[info] called"});
    EXPECT_EQ(LinesOf(lines, "TeleportCompanion").size(), 3u);

    bFixCompanionTeleportInPlayerView = false;
    // A warp of nobody still raises the event, which is enough to see the handler stop at the
    // switch.
    world::WarpFollowers({});
    EXPECT_EQ(NewLinesOf("HandleTESPlayerFollowerWarpEvent"),
              (std::vector<std::string>{"[info] called", "[info] cannot apply companion teleport in player's view "
                                                         "fix | bFixCompanionTeleportInPlayerView [0]"}));
}

} // namespace
