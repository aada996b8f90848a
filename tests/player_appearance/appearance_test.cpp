// Appearance patching: the queue's checks, the requests that a game load and
// its loading screen make, and the frames that carry them out through the
// game's own appearance functions.

#include "AppearanceFixture.h"

#include "ActorLife.h"
#include "Ui.h"

#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include <cstring>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro, Clang through __has_feature. The Clang test is
// nested because a preprocessor without __has_feature could not parse its argument on the same
// line.
#define KTEST_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KTEST_POISON 1
#endif
#endif
#if defined(KTEST_POISON)
#include <sanitizer/asan_interface.h>
#endif

namespace {

namespace world = game::world;
namespace actors = game::actors;
namespace frames = game::frames;
using PatchAppearanceFix::PatchAppearanceRequests;
using PatchAppearanceFix::PatchAppearanceReserved;
using PatchAppearanceFix::QueuePatchAppearance;

class Appearance : public ktest::AppearanceFixture {};

// The sum covers all actors and every call recorded so far, so a test compares it with a value
// taken earlier, or with zero when nothing may have run.
int AppearanceCalls() {
    return game::Calls(actors::kSetSkinToneId) + game::Calls(actors::kUpdateAppearanceId) +
           game::Calls(actors::kUpdateChargenAppearanceId) + game::Calls(actors::kChangeAnimArchetypeId);
}

// One actor that fails every check, mended one check at a time: each call is
// refused by the first check still failing, with its line, until it passes.
TEST_F(Appearance, EachCheckRefusesInItsOrderWithItsLine) {
    Start({{"bDebugLogging", "1"}});
    // Both flags are set by hand, with no save loaded, so that the first two checks have something
    // to refuse.
    bSaveLoadedOnce = false;
    bIsGameWorldBeingRendered = false;
    game::ui::Open("PlayBinkMenu");
    auto* npc = world::CreateNPC(0x0100A001);
    // Index 9 is refused as out of range, while 8 is accepted in the game load test below. This is
    // the last fault to be mended, in the step that sets 4.
    npc->skinToneIndex = 9;
    auto* actor = world::CreateActor(0x0000A001, npc);
    actors::SetDead(actor);
    auto* door = static_cast<RE::TESBoundObject*>(world::CreateForm(0x0000A002, 0x24));
    auto* other = world::CreateForm<RE::TESRace>(0x00003CDB, ktest::kRaceFormType);

    // The steps capture these by reference, so a step that assigns arg or skin changes what the
    // call in the loop passes.
    RE::Actor* arg = nullptr;
    bool skin = false;
    struct Step {
        std::function<void()> mend; // what the step puts right before its call
        std::string line;           // the refusal, or empty: the call passes
    };
    // A step keeps all that the earlier ones mended, so the order of the rows is the order of the
    // checks. A check added to or moved within the queue needs its row at the same place here.
    const Step steps[] = {
        {[] {}, "[info] cannot patch appearance | first save game hasn't been loaded yet"},
        {[] { bSaveLoadedOnce = true; }, "[info] cannot patch appearance | !bIsGameWorldBeingRendered"},
        {[] { bIsGameWorldBeingRendered = true; }, "[info] cannot patch appearance | UnityInProcess"},
        {[] { game::ui::Close("PlayBinkMenu"); }, "[error] cannot patch appearance | all bDoUpdate params are false"},
        {[&] { skin = true; }, "[error] cannot patch appearance | theActor is nullptr"},
        {[&] { arg = actor; }, "[info] cannot patch appearance | Is3DLoaded [0]"},
        {[&] { world::SetLoaded(actor, true); }, "[info] cannot patch appearance | bIsDead [1]"},
        {[&] {
             // Reviving the actor and taking its base object away belong in one step: with npc
             // still in place the call would get past the base object checks and be refused for
             // the missing race.
             actors::SetDead(actor, false);
             actor->baseObject = nullptr;
         },
         "[error] cannot patch appearance | BaseObject is nullptr"},
        {[&] { actor->baseObject = door; }, "[error] cannot patch appearance | BaseObject is not TESNPC"},
        {[&] { actor->baseObject = npc; }, "[error] cannot patch appearance | Race is nullptr"},
        {[&] { world::SetRace(npc, other); },
         "[info] cannot patch appearance | Race is not HumanRace | Race->formID [00003CDB]"},
        {[&] { world::SetRace(npc, human_); },
         "[warning] cannot patch appearance | skinToneIndex is out of range (9), this actor might be templated"},
        {[&] { npc->skinToneIndex = 4; }, ""},
    };
    // Lines written during the setup are marked as read, so the first step sees only those of its
    // own call.
    SkipLines();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.line);
        step.mend();
        // The count is taken after the mending and before the call, so a refused call that still
        // reached one of the game's functions would show as a difference.
        const int before = AppearanceCalls();
        // With a delay of 0 a request that passes is carried out inside the call, which is why the
        // last step can look for skin tone 4 at once.
        const bool result = QueuePatchAppearance(arg, false, false, skin, 0, false);
        const auto lines = NewLinesOf("QueuePatchAppearance");
        if (step.line.empty()) {
            EXPECT_TRUE(result);
            // The streamed text is evaluated only when the expectation fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(lines.empty()) << lines.front();
            EXPECT_EQ(SkinTonesSet(actor), std::vector<std::uint64_t>{4});
            continue;
        }
        EXPECT_FALSE(result);
        EXPECT_EQ(lines, std::vector<std::string>{step.line + Params(arg, false, false, skin, 0, false)});
        EXPECT_EQ(AppearanceCalls(), before);
    }
    // Neither the refusals nor the immediate patch left anything waiting in the queue.
    EXPECT_TRUE(PatchAppearanceRequests.empty());
}

TEST_F(Appearance, AnImmediatePatchReservesAndReleasesWithinTheCall) {
    Start();
    // Setting the flags directly lets the request pass without a game load, whose own requests
    // would add to the log and to the calls counted below.
    bSaveLoadedOnce = true;
    bIsGameWorldBeingRendered = true;
    // The stored skin tone is not looked at when no skin tone is asked for.
    auto* actor = Human(0x0000A101, 12);
    // A reservation for another form ID is already present. It has to survive, which shows that
    // the release takes out the patched actor's entry and does not clear the list.
    PatchAppearanceFix::TryToAddToPatchAppearanceReserved(0x0000B000);
    SkipLines();
    EXPECT_TRUE(QueuePatchAppearance(actor, true, true, false, 0, false));
    EXPECT_EQ(PatchAppearanceReserved, std::vector<std::uint32_t>{0x0000B000});
    EXPECT_EQ(CallsFor(actors::kUpdateChargenAppearanceId, actor), 1);
    const auto full = game::History(actors::kUpdateAppearanceId);
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full[0].args, (std::vector<std::uint64_t>{game::Arg(actor), 0, 0x28, 0}));
    EXPECT_TRUE(SkinTonesSet(actor).empty());
    EXPECT_TRUE(PatchAppearanceRequests.empty());
    // The order matters: the actor is reserved before the patch runs and released after it. The
    // index reads -1 because no skin tone was asked for, although the NPC stores 12.
    EXPECT_EQ(NewLines(), (std::vector<std::string>{
                              "[info] [TryToAddToPatchAppearanceReserved] added [0000A101] to Reserved list",
                              "[info] [PatchAppearanceInternal] " + Patched(actor, true, true, false, -1),
                              "[info] [TryToRemoveFromPatchAppearanceReserved] removed [0000A101] from Reserved list",
                          }));
}

// A game load asks for the skin tone of every human around the player; the
// stored index is checked when the request is made and again when it is due.
TEST_F(Appearance, AGameLoadRestoresTheSkinTonesOfTheActorsAroundThePlayer) {
    // The loading screen's request for the player is switched off, so that the queue holds skin
    // tone requests alone. The other setting lets an index out of range be looked up in the face
    // NPC.
    Start({{"bAllowSearchFaceNPC", "1"}, {"bPlayerFacialExpressionFixLoadScreen", "0"}});
    // The five actors stand for one outcome each: 8 is used as it is, 9 is replaced by the face
    // NPC's 5, 9 without a face NPC is refused, 9 with a face NPC's 12 is refused too, and the
    // last has another race.
    auto* eight = Human(0x0000A201, 8);
    auto* templated = Human(0x0000A202, 9);
    NPCOf(templated)->faceNPC = world::CreateNPC(0x0100A2F2);
    NPCOf(templated)->faceNPC->skinToneIndex = 5;
    auto* faceless = Human(0x0000A203, 9);
    auto* badFace = Human(0x0000A204, 9);
    NPCOf(badFace)->faceNPC = world::CreateNPC(0x0100A2F4);
    NPCOf(badFace)->faceNPC->skinToneIndex = 12;
    auto* alien = Human(0x0000A205, 2);
    world::SetRace(NPCOf(alien), world::CreateForm<RE::TESRace>(0x00003CDC, ktest::kRaceFormType));
    const std::vector<RE::Actor*> all = {eight, templated, faceless, badFace, alien};

    LoadFirstSave();
    LoadSave(all);
    const auto params = [](RE::Actor* a) { return Params(a, false, false, true, 150, false); };
    // The actor with index 8 causes no line, and neither does the one of another race. The one
    // whose face NPC holds 12 causes two: the face NPC is found first, and only then is its index
    // rejected.
    EXPECT_EQ(NewLinesOf("QueuePatchAppearance"),
              (std::vector<std::string>{
                  "[warning] skinToneIndex is out of range (9) but found FaceNPC " +
                      GetFormDescription(NPCOf(templated)->faceNPC) + " getting skinToneIndex..." + params(templated),
                  "[error] cannot patch appearance | skinToneIndex is out of range (9) and couldn't find FaceNPC " +
                      GetFormDescription(nullptr) + params(faceless),
                  "[warning] skinToneIndex is out of range (9) but found FaceNPC " +
                      GetFormDescription(NPCOf(badFace)->faceNPC) + " getting skinToneIndex..." + params(badFace),
                  "[error] cannot patch appearance | skinToneIndex is out of range (9) even after checking FaceNPC" +
                      params(badFace),
              }));
    // All five handles are counted, but only the two actors whose requests were accepted count as
    // patched.
    EXPECT_TRUE(LogHas("[info] [HandleTESLoadGameEvent] all HighActors [5] | patched actors [2]"));
    EXPECT_EQ(PatchAppearanceRequests.size(), 2u);
    // Entries are added in the order of the handles, and the refused actors leave none behind.
    EXPECT_EQ(PatchAppearanceReserved, (std::vector<std::uint32_t>{0x0000A201, 0x0000A202}));

    // FramesFor rounds up to whole frames. If a frame took 16 ms, a delay of 150 would need (150 +
    // 15) / 16 = 10 frames, and after 9 of them, at 144 ms, nothing may have happened yet.
    frames::Run(ktest::AppearanceFixture::FramesFor(150) - 1);
    EXPECT_EQ(game::Calls(actors::kSetSkinToneId), 0);
    frames::RunFrame();
    EXPECT_EQ(SkinTonesSet(eight), std::vector<std::uint64_t>{8});
    EXPECT_EQ(SkinTonesSet(templated), std::vector<std::uint64_t>{5});
    // The game's skin-tone function stores the tone it was given.
    EXPECT_EQ(NPCOf(templated)->skinToneIndex, 5);
    // The total over all actors equals the two calls checked above, so none of the three others
    // was touched.
    EXPECT_EQ(game::Calls(actors::kSetSkinToneId), 2);
    EXPECT_TRUE(PatchAppearanceRequests.empty());
    EXPECT_TRUE(PatchAppearanceReserved.empty());
    // The logged time is that of the frame which found the request due, so it is a multiple of the
    // frame length and can exceed the 150 asked for. With 16 ms frames it would read 160.
    const auto elapsed = ktest::AppearanceFixture::FramesFor(150) * static_cast<int>(frames::kFrameMs);
    const auto lines = LinesOf("ApplyDelayedPatchAppearance");
    EXPECT_EQ(lines, (std::vector<std::string>{
                         fmt::format("[info] applying delayed patch appearance for actor {} after requested time "
                                     "[150] (elapsed: {})...",
                                     GetFormDescription(eight), elapsed),
                         fmt::format("[info] applying delayed patch appearance for actor {} after requested time "
                                     "[150] (elapsed: {})...",
                                     GetFormDescription(templated), elapsed),
                         "[info] applied delayed patch appearance for [2] actors with total run count [2], error "
                         "count [0], exit count [0] and remove exit count [2] | requests array size [0]",
                     }));
}

// A companion around the player is left to the fixes that look after its skin
// tone themselves: the make-up fix, or the eye-tracking fix's update.
struct TeammateCase {
    const char* name;
    std::map<std::string, std::string> settings;
    // True when the load itself is expected to set the companion's skin tone, false when that is
    // left to another setting's code.
    bool teammateRefreshed;
};

class TeammateSkinTone : public Appearance, public testing::WithParamInterface<TeammateCase> {};

TEST_P(TeammateSkinTone, AGameLoadRefreshesTheCompanionOnlyWhenNoOtherFixDoes) {
    const auto& c = GetParam();
    auto settings = c.settings;
    // The player's request is kept out, so the load queues only for the two actors below.
    settings.emplace("bPlayerFacialExpressionFixLoadScreen", "0");
    Start(settings);
    auto* companion = Human(0x0000A211, 4);
    world::SetTeammate(companion, true);
    // An ordinary NPC serves as the control. Where the companion is expected to get nothing, the
    // NPC's tone 6 proves that the load did patch the actors around the player.
    auto* npc = Human(0x0000A212, 6);
    LoadFirstSave();
    LoadSave({companion, npc});
    frames::Run(ktest::AppearanceFixture::FramesFor(150));
    EXPECT_EQ(SkinTonesSet(npc), std::vector<std::uint64_t>{6});
    EXPECT_EQ(SkinTonesSet(companion),
              c.teammateRefreshed ? std::vector<std::uint64_t>{4} : std::vector<std::uint64_t>{});
}

// The make-up setting is enough by itself to leave the companion out. The eye-tracking fix does so
// only with its update setting on as well, so the last two rows switch on one of the pair and
// expect the companion to be refreshed.
INSTANTIATE_TEST_SUITE_P(
    Settings, TeammateSkinTone,
    testing::Values(TeammateCase{"AllOff", {}, true}, TeammateCase{"MakeupMod", {{"bFixNPCMakeupMod", "1"}}, false},
                    TeammateCase{"EyeTrackingWithUpdate",
                                 {{"bFixCompanionEyeTracking", "1"}, {"bCompanionEyeTrackingFixUseUpdate", "1"}},
                                 false},
                    TeammateCase{"EyeTrackingWithoutUpdate",
                                 {{"bFixCompanionEyeTracking", "1"}, {"bCompanionEyeTrackingFixUseUpdate", "0"}},
                                 true},
                    TeammateCase{"UpdateWithoutEyeTracking",
                                 {{"bFixCompanionEyeTracking", "0"}, {"bCompanionEyeTrackingFixUseUpdate", "1"}},
                                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// The loading screen's request for the player's face holds the player
// reserved while it waits; it is carried out with the reservation ignored.
TEST_F(Appearance, APendingRequestRefusesTheNextAndIsDoneIgnoringTheReservation) {
    Start();
    LoadFirstSave();
    // The list of actors is empty, so the single request that follows can only be the loading
    // screen's one for the player, whose form ID is 0x14.
    LoadSave({});
    ASSERT_EQ(PatchAppearanceRequests.size(), 1u);
    EXPECT_EQ(PatchAppearanceReserved, std::vector<std::uint32_t>{0x14});
    SkipLines();
    // The second request differs in its delay, 300 instead of 450, and is refused all the same: a
    // reservation goes by actor and not by what is asked for.
    EXPECT_FALSE(QueuePatchAppearance(Player(), true, false, false, 300, false));
    EXPECT_EQ(NewLinesOf("QueuePatchAppearance"),
              std::vector<std::string>{"[warning] cannot patch appearance | theActorV is reserved" +
                                       Params(Player(), true, false, false, 300, false)});
    EXPECT_EQ(PatchAppearanceRequests.size(), 1u);

    // One frame before the loading screen's delay of 450 has passed the player's face must still
    // be untouched.
    frames::Run(ktest::AppearanceFixture::FramesFor(450) - 1);
    EXPECT_TRUE(ArchetypeSwitches().empty());
    frames::RunFrame();
    // The face is refreshed by switching the archetype twice, to the player's and then to the
    // neutral one, so the player ends on the neutral archetype.
    EXPECT_EQ(ArchetypeSwitches(), (std::vector<std::uint32_t>{ktest::kArchetypePlayer, ktest::kArchetypeNeutral}));
    EXPECT_EQ(actors::AnimArchetype(Player()),
              static_cast<RE::BGSKeyword*>(game::forms::Find(ktest::kArchetypeNeutral)));
    // Nothing reserves the player again on the way: the reservation is ignored.
    const auto lines = NewLines();
    // Reading the refusal above moved the log mark, so these lines begin after the first
    // reservation was made. A count of 0 therefore means that carrying out the request did not
    // reserve the player a second time.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "[info] [TryToAddToPatchAppearanceReserved] added [00000014] to Reserved list"),
              0);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[info] [PatchAppearanceInternal] " + Patched(Player(), true, false, false, -1)),
              lines.end());
    EXPECT_TRUE(PatchAppearanceReserved.empty());
    EXPECT_TRUE(PatchAppearanceRequests.empty());
    // The same call that was refused above is accepted now, since the finished request released
    // the player.
    EXPECT_TRUE(QueuePatchAppearance(Player(), true, false, false, 300, false));
}

TEST_F(Appearance, ANegativeDelayIsDueAtTheNextFrame) {
    Start();
    // The settings file takes no sign; the variable can still hold one.
    iPlayerFacialExpressionFixLoadScreenDelay = -1;
    // The delay has to be in the variable before the load, because the request takes its value
    // when it is queued.
    LoadFirstSave();
    LoadSave({});
    ASSERT_EQ(PatchAppearanceRequests.size(), 1u);
    EXPECT_EQ(PatchAppearanceRequests[0]->iDelay, -1);
    // Unlike a delay of 0 passed to the queue, which is carried out within the call, a negative
    // one still goes through the queue and waits for a frame.
    EXPECT_TRUE(ArchetypeSwitches().empty());
    frames::RunFrame();
    EXPECT_EQ(ArchetypeSwitches().size(), 2u);
    EXPECT_TRUE(PatchAppearanceRequests.empty());
}

TEST_F(Appearance, UnderAShownHelmetThePlayersFaceIsLeftAndTheReservationReleased) {
    Start();
    // The helmet is looked at when the patch runs, not when the request is made, so the request is
    // still queued and waits its full 450 ms.
    actors::SetGraphVariable(Player(), "bHelmetIsVisible", true);
    LoadFirstSave();
    LoadSave({});
    frames::Run(ktest::AppearanceFixture::FramesFor(450));
    EXPECT_TRUE(ArchetypeSwitches().empty());
    EXPECT_TRUE(LogHas(fmt::format("[warning] [PatchAppearanceInternal] couldn't apply appearance patch because "
                                   "spacesuit helmet was visible | theActor {} | bDoUpdateChargen [1] | bDoUpdateFull "
                                   "[0] | bDoSkinToneUpdate [0] | iSkinToneIndex [-1]",
                                   GetFormDescription(Player()))));
    EXPECT_TRUE(PatchAppearanceReserved.empty());
    // Applied all the same: the game's state let the patch run.
    EXPECT_TRUE(LogHas("[info] [ApplyDelayedPatchAppearance] applied delayed patch appearance for [1] actors with "
                       "total run count [1], error count [0], exit count [0] and remove exit count [1] | requests "
                       "array size [0]"));
}

TEST_F(Appearance, WithoutTheRenderedWorldEveryRequestIsDroppedAndItsActorStaysReserved) {
    Start();
    auto* a = Human(0x0000A401);
    auto* b = Human(0x0000A402);
    LoadFirstSave();
    LoadSave({a, b});
    // Two skin tone requests for the NPCs and one for the player's face, made by the loading
    // screen.
    ASSERT_EQ(PatchAppearanceRequests.size(), 3u);
    game::ui::Open("MainMenu");
    SkipLines();
    // One frame is enough to drop all three, though they were queued with delays of 150 and 450
    // ms: the world is checked before a request's time is.
    frames::RunFrame();
    EXPECT_EQ(NewLinesOf("ApplyDelayedPatchAppearance"),
              (std::vector<std::string>{
                  "[error] request can't be processed (0) if the Game World is not rendered, erasing",
                  "[error] request can't be processed (1) if the Game World is not rendered, erasing",
                  "[error] request can't be processed (2) if the Game World is not rendered, erasing",
              }));
    EXPECT_TRUE(PatchAppearanceRequests.empty());
    EXPECT_EQ(PatchAppearanceReserved, (std::vector<std::uint32_t>{0x0000A401, 0x0000A402, 0x14}));
    EXPECT_EQ(AppearanceCalls(), 0);
}

// A due request whose actor died meanwhile goes back through the checks.
TEST_F(Appearance, ARequestRefusedWhenDueCountsAsFailed) {
    Start({{"bPlayerFacialExpressionFixLoadScreen", "0"}});
    auto* a = Human(0x0000A501);
    auto* b = Human(0x0000A502);
    LoadFirstSave();
    LoadSave({a, b});
    // The actor was alive when its request was accepted, so only a second run of the checks at the
    // due time can notice the death.
    actors::SetDead(b);
    frames::Run(ktest::AppearanceFixture::FramesFor(150));
    EXPECT_EQ(SkinTonesSet(a), std::vector<std::uint64_t>{3});
    EXPECT_TRUE(SkinTonesSet(b).empty());
    // Both requests count as run, one applied and one failed, and both leave the queue: 1 + 1 = 2
    // run and 2 removed.
    EXPECT_TRUE(LogHas("[info] [ApplyDelayedPatchAppearance] applied delayed patch appearance for [1] actors with "
                       "total run count [2], error count [1], exit count [0] and remove exit count [2] | requests "
                       "array size [0]"));
    EXPECT_EQ(PatchAppearanceReserved, std::vector<std::uint32_t>{0x0000A502});
    // Alone, a refused request gives the warning.
    EXPECT_TRUE(QueuePatchAppearance(a, false, false, true, 20, true));
    // The request for a was accepted while it lived, and the death comes before its 20 ms have
    // passed.
    actors::SetDead(a);
    frames::Run(2);
    // An apply count of 0 selects the warning with its own wording. In the run above one success
    // beside the failure was enough for the info line.
    EXPECT_TRUE(LogHas("[warning] [ApplyDelayedPatchAppearance] could not apply delayed patch appearance for [1] "
                       "actors with total run count [1], apply count [0], exit count [0] and remove exit count [1] | "
                       "requests array size [0]"));
}

// The load may free an actor whose request waits: its handle then names no
// actor, and the request is dropped without a read through its pointer.
TEST_F(Appearance, AFreedActorsRequestIsDroppedUntouched) {
    Start({{"bPlayerFacialExpressionFixLoadScreen", "0"}});
    auto* kept = Human(0x0000A601);
    auto* freed = Human(0x0000A602);
    LoadFirstSave();
    // The actor to be freed comes first, so its request sits at index 0 and the other must still
    // be handled after that one has been erased.
    LoadSave({freed, kept});
    ASSERT_EQ(PatchAppearanceRequests.size(), 2u);
    // The freed actor must not be reachable through the list or its handle. The list loses the
    // kept actor too, yet its request still goes through, so a waiting request does not depend on
    // the list.
    world::SetHighActorHandles({});
    world::DropHandle(freed);
    // Without the sanitizer, a read through the stale pointer finds zeros instead of a plausible
    // actor. The cast to void pointer tells the compiler that overwriting a class object is
    // intended.
    std::memset(static_cast<void*>(freed), 0, sizeof(RE::Actor));
#if defined(KTEST_POISON)
    // With AddressSanitizer, an instrumented access to this memory is reported from here on, even
    // one whose result would not show in the log.
    ASAN_POISON_MEMORY_REGION(freed, sizeof(RE::Actor));
#endif
    SkipLines();
    frames::Run(ktest::AppearanceFixture::FramesFor(150));
#if defined(KTEST_POISON)
    // The poison stays until it is lifted and would also catch later use of the same memory, so it
    // covers just the frames under test.
    ASAN_UNPOISON_MEMORY_REGION(freed, sizeof(RE::Actor));
#endif
    const auto lines = NewLinesOf("ApplyDelayedPatchAppearance");
    // front() and back() need at least one line.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "[error] request->theActor at (0) is nullptr, erasing");
    // The dropped request appears in none of the counts: one run, one applied and one removed all
    // belong to the kept actor.
    EXPECT_EQ(lines.back(), "[info] applied delayed patch appearance for [1] actors with total run count [1], error "
                            "count [0], exit count [0] and remove exit count [1] | requests array size [0]");
    EXPECT_EQ(game::Calls(actors::kSetSkinToneId), 1);
    EXPECT_EQ(SkinTonesSet(kept), std::vector<std::uint64_t>{3});
    EXPECT_TRUE(PatchAppearanceRequests.empty());
}

} // namespace
