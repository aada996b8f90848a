// The install pass against the simulated game: what it changes, what it logs,
// and that the game's own code reaches the replacements through the changed sites.

#include "InstallSupport.h"

#include "SFSE/SFSE.h"
#include "WinServices.h"

#include "fixes/companions/CompanionFacialExpressionFix.h"
#include "fixes/companions/EyeContactNPCHello.h"
#include "fixes/companions/FixDialogueFacialExpression.h"
#include "fixes/companions/FixPhotoModeEyeTracking.h"
#include "fixes/companions/PapyrusIsInDialogueWithPlayerFix.h"
#include "fixes/companions/PhotoModeCode.h"
#include "fixes/companions/SpaceshipCombatCrewDialogueCoolDownFix.h"
#include "fixes/console/DisableBackgroundConsoleCallLogging.h"
#include "fixes/console/GetGameSettingConsoleFunctionBoolFix.h"
#include "fixes/console/InfiniteQuestInitializationFix.h"
#include "fixes/menus/AcrylicMessageBoxMenu.h"
#include "fixes/menus/DisableFastTravelRestrictions.h"
#include "fixes/menus/LoadingScreenOptions.h"
#include "fixes/menus/SeamlessFastTravelInLoadedArea.h"
#include "fixes/menus/SeamlessFastTravelNotifyAboutDistantLocation.h"
#include "fixes/menus/ShowPlanetTemperatureInGalaxyStarMapMenu.h"
#include "fixes/player/CameraActorCollisionFix.h"
#include "fixes/player/MenuActorSpacesuitFix.h"
#include "fixes/player/PapyrusUnequipAllFix.h"
#include "fixes/player/PlayerSetScaleFix.h"
#include "fixes/player/SpacesuitCode.h"
#include "fixes/savegame/RestoreModsUninstalledWarning.h"
#include "fixes/world/BreakUpDepositsWithAnyWeapon.h"
#include "fixes/world/EngineLoadOptimizationsFeature.h"
#include "fixes/world/FixHandscannerMenuUnscannedPlanetResources.h"
#include "fixes/world/HandscannerMenuStutterFix.h"
#include "fixes/world/KeepVanillaSpaceshipDecoration.h"
#include "fixes/world/RecalculateLocationLevelAlways.h"
#include "fixes/world/SilentMenusFeature.h"

#include <fmt/format.h>

#include <map>

namespace {

using namespace installtest;
using game::sites::InstallSite;
using game::sites::Kind;
namespace gs = game::sites;

// ---- the replacement behind each hooked site ----

struct Reach {
    // The identifier and the offset below go to game::Address together, and they are also the key
    // by which sites are told apart. One identifier can carry several sites: 172037 appears in the
    // table with 0x2EEB, 0x2451 and 0x477E.
    std::uint64_t id;
    std::uint32_t offset;
    // Held as a plain integer so that functions of quite different signatures fit in one table and
    // can be compared directly with the address that FinalTarget or FinalNativeTarget yields.
    std::uintptr_t replacement;
    std::uint64_t target; // the game function the site reached before
    // Selects how the row is checked: a native site loads a function's address instead of calling
    // it, so it is followed with FinalNativeTarget and its leading bytes are compared as well.
    bool native;
};

// The function is a template argument, so its signature is deduced and need not be spelled out in
// the table. The cast to an integer compiles for free and static member functions; a pointer to a
// non-static member function cannot be converted this way, so a replacement must stay static to be
// listed.
template <auto Fn> Reach CallRow(std::uint64_t id, std::uint32_t offset, std::uint64_t target) {
    return {id, offset, reinterpret_cast<std::uintptr_t>(Fn), target, false};
}
// Same as CallRow except for the flag. Listing a site with the wrong helper sends it down the
// wrong branch of the reach check, which would then read the instruction at the site as something
// it is not.
template <auto Fn> Reach NativeRow(std::uint64_t id, std::uint32_t offset, std::uint64_t target) {
    return {id, offset, reinterpret_cast<std::uintptr_t>(Fn), target, true};
}

namespace photo = PhotoModeCode;
namespace seamless = LoadingScreenOptions::SeamlessFastTravelFromHandscannerAndSurfaceMapMenuInLoadedArea;
namespace distant = seamless::LoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation;
using Scale = PlayerSetScaleFix::SetScalePlayerFuncStruct;
using Photo = photo::PhotoModeFuncsStruct;
using Engine = EngineLoadOptimizationsFeature::TargetFuncStruct;
using Stutter = EngineLoadOptimizationsFeature::HandscannerMenuStutterFix::TargetFuncStruct;
using Saves = RestoreModsUninstalledWarning::TargetFuncStruct;
using Fades = LoadingScreenOptions::TargetFuncStruct;

// One row per call or native site, 59 in all, though some replacements serve several sites.
// CanBePhotoModeActor and ApplyPhotoModeActorExpressionOverride have three rows each and five
// others have two, so 9 rows repeat a function and 59 - 9 = 50 distinct replacements remain. A new
// hook needs a row here and new totals in the test that walks this table.
std::vector<Reach> ReachTable() {
    return {
        NativeRow<
            &PapyrusIsInDialogueWithPlayerFix::IsInDialogueWithPlayerNativeFuncStruct::IsInDialogueWithPlayerNative>(
            172037, 0x2EEB, gs::kIsInDialogueWithPlayerNative),
        NativeRow<&PapyrusUnequipAllFix::UnequipAllFuncStruct::UnequipAllNative>(170311, 0x2CEA, gs::kUnequipAllNative),
        CallRow<&Scale::SetScalePlayerFunc1stP>(153799, 0x4C5, gs::kUpdateNodeScale1stP),
        CallRow<&Scale::SetScalePlayerFunc3rdP>(153799, 0x6A7, gs::kUpdateNodeScale3rdP),
        CallRow<&Scale::GetScaleConsoleFunc>(108846, 0xA8, gs::kGetScale),
        NativeRow<&Scale::GetScalePapyrusFunc>(172037, 0x2451, gs::kGetScaleNative),
        NativeRow<&Scale::SetScalePapyrusFunc>(172037, 0x477E, gs::kSetScaleNative),
        CallRow<&Photo::CanBePhotoModeActor>(1721639, 0xB7, gs::kCanBePhotoModeActor),
        CallRow<&Photo::CanBePhotoModeActor>(1721640, 0x13, gs::kCanBePhotoModeActor),
        CallRow<&Photo::CanBePhotoModeActor>(1536857, 0xB2, gs::kCanBePhotoModeActor),
        CallRow<&Photo::SheatheWeaponCallFunc>(152677, 0x1C1C, gs::kSheatheWeapon),
        CallRow<&Photo::ApplyPhotoModeActorExpressionOverride>(1536857, 0x1B,
                                                               gs::kApplyPhotoModeActorExpressionOverride),
        CallRow<&Photo::ApplyPhotoModeActorExpressionOverride>(1536857, 0x3D,
                                                               gs::kApplyPhotoModeActorExpressionOverride),
        CallRow<&Photo::ApplyPhotoModeActorExpressionOverride>(1536857, 0xBE,
                                                               gs::kApplyPhotoModeActorExpressionOverride),
        CallRow<&SpacesuitCode::ShowHideSpacesuitFuncStruct::ShouldHidePlayerSpacesuitFunc>(
            151076, 0x156, gs::kShouldHidePlayerSpacesuit),
        CallRow<&SpacesuitCode::ShowHideSpacesuitFuncStruct::HideSpacesuitFunc>(153804, 0x83, gs::kHideSpacesuit),
        CallRow<&MenuActorSpacesuitFix::InventoryMenuActorFuncStruct::InventoryMenuActorFunc>(138791, 0x169,
                                                                                              gs::kInventoryMenuActor),
        CallRow<&DisableFastTravelRestrictions::ShipFastTravelFuncStruct::ShipFastTravelFunc>(142780, 0x1B,
                                                                                              gs::kShipFastTravel),
        CallRow<&DisableFastTravelRestrictions::ShipFastTravelFuncStruct::ShipFastTravelFunc>(142956, 0x84,
                                                                                              gs::kShipFastTravel),
        CallRow<&DisableBackgroundConsoleCallLogging::ConsoleLogPrintFuncStruct::ConsoleLogPrintFunc>(
            166327, 0xBC9, gs::kConsoleLogPrint),
        CallRow<&InfiniteQuestInitializationFix::DumpPapyrusStacksNativeFuncStruct::DumpPapyrusStacksNativeFunc>(
            196953, 0x156, gs::kDumpPapyrusStacks),
        CallRow<&RecalculateLocationLevelAlways::TargetFuncStruct::CalculateLocationLevelNative>(
            84771, 0x1C2, gs::kCalculateLocationLevel),
        CallRow<&RecalculateLocationLevelAlways::TargetFuncStruct::CalculateLocationLevelNative>(
            84808, 0x21D, gs::kCalculateLocationLevel),
        CallRow<&EyeContactNPCHello::SayHelloFuncStruct::SayHelloFunc>(106675, 0xA3, gs::kSayHello),
        CallRow<&EyeContactNPCHello::SayHelloFuncStruct::SayHelloFunc>(106675, 0x103, gs::kSayHello),
        CallRow<&KeepVanillaSpaceshipDecoration::KeepVanillaSpaceshipDecorationFuncStruct::CanItemBePlacedInContainer>(
            1721326, 0x30B, gs::kCanItemBePlacedInContainer),
        CallRow<&Engine::ActorHighProcessNearPlayerFunc1>(154167, 0x116, gs::kActorHighProcessNearPlayer),
        CallRow<&Engine::ActorHighProcessNearPlayerFunc2>(128489, 0x120, gs::kActorHighProcessNearPlayer),
        CallRow<&Engine::IsDead>(151140, 0x3B3, gs::kIsDead),
        CallRow<&Engine::ActorHighProcessUpdateFunc>(152566, 0x41, gs::kActorHighProcessUpdate),
        CallRow<&Stutter::FuncHighlightsAndAllowsScanningObject>(138074, 0x15, gs::kHighlightsAndAllowsScanningObject),
        CallRow<&Stutter::StartMonocleMenuObjectHighlight>(137854, 0x3F2, gs::kStartMonocleMenuObjectHighlight),
        CallRow<&SilentMenusFeature::TargetFuncStruct::IsEmptyBSFixedString>(167343, 0x32, gs::kIsEmptyBSFixedString),
        CallRow<&AcrylicMessageBoxMenu::TargetFuncStruct::SetMessageBoxMenuFlags>(167046, 0xC2,
                                                                                  gs::kSetMessageBoxMenuFlags),
        CallRow<&Saves::BGSSaveLoadManagerHandleSaveSelectedCheckSaveGame>(167308, 0xEB,
                                                                           gs::kHandleSaveSelectedCheckSaveGame),
        CallRow<&Saves::BGSSaveLoadManagerPreCheckSaveSelected>(167308, 0xBF, gs::kPreCheckSaveSelected),
        CallRow<&Saves::InitiateVanillaSaveLoadCallback>(1869664, 0x12D, gs::kInitiateVanillaSaveLoadCallback),
        CallRow<&Saves::InitiateVanillaSaveLoadCallback>(1869664, 0x10B, gs::kInitiateVanillaSaveLoadCallback),
        CallRow<&Saves::InitiateModSaveLoadCallback>(1869664, 0x154, gs::kInitiateModSaveLoadCallback),
        CallRow<&Saves::FillConfirmFailedPreLoadChecksCallBackMessageBoxBodyText>(
            147924, 0xA9, gs::kFillConfirmFailedPreLoadChecksText),
        CallRow<
            &FixDialogueFacialExpression::TargetFuncStruct::TryToResetFacialExpressionToSpeakingAnimFaceArchetypeFunc>(
            151259, 0x78, gs::kResetFacialExpressionToSpeaking),
        CallRow<&SpaceshipCombatCrewDialogueCoolDownFix::TargetFuncStruct::SayDialogue>(146839, 0x11D,
                                                                                        gs::kSayDialogue),
        CallRow<&Fades::GameFadeOutFadeInNative>(84811, 0x180, gs::kGameFadeOutFadeIn),
        CallRow<&Fades::GameFadeOutFadeInNative>(84731, 0x24A, gs::kGameFadeOutFadeIn),
        CallRow<&Fades::InvokeCallInitFade>(166621, 0x150, gs::kInvokeInitFade),
        CallRow<&Fades::InvokeCallUpdateFade>(166633, 0x5E, gs::kInvokeUpdateFade),
        CallRow<&seamless::TargetFuncStruct::FastTravelFuncMonocleMenu>(139571, 0x1C, gs::kFastTravel),
        CallRow<&seamless::TargetFuncStruct::FastTravelFuncSurfaceMapMenu>(143146, 0xAB, gs::kFastTravel),
        CallRow<&distant::TargetFuncStruct::CreateMessageBoxTextMonocleMenu>(139552, 0x281,
                                                                             gs::kCreateMessageBoxTextMonocleMenu),
        CallRow<&distant::TargetFuncStruct::LookupFastTravelTargetRefMonocleMenu>(
            139552, 0x58, gs::kLookupFastTravelTargetRefMonocleMenu),
        CallRow<&distant::TargetFuncStruct::CreateMessageBoxTextSurfaceMapMenu>(
            143343, 0x110, gs::kCreateMessageBoxTextSurfaceMapMenu),
        CallRow<&distant::TargetFuncStruct::LookupFastTravelTargetRefSurfaceMapMenu>(
            143343, 0xA9, gs::kLookupFastTravelTargetRefSurfaceMapMenu),
        CallRow<&GetGameSettingConsoleFunctionBoolFix::TargetFuncStruct::LogConsoleCall>(109559, 0x2A4,
                                                                                         gs::kLogConsoleCall),
        CallRow<&photo::FixPhotoModeEyeTracking::TargetFuncStruct::EvaluateEyeTracking>(149003, 0x2A,
                                                                                        gs::kEvaluateEyeTracking),
        CallRow<&FixHandscannerMenuUnscannedPlanetResources::TargetFuncStruct::IsScannableFunc>(138106, 0xE5,
                                                                                                gs::kIsScannable),
        CallRow<&BreakUpDepositsWithAnyWeapon::TargetFuncStruct::CanBreakUpDeposit>(156152, 0xBC5,
                                                                                    gs::kCanBreakUpDeposit),
        CallRow<&CameraActorCollisionFix::TargetFuncStruct::ActorCollisionFunc>(166168, 0xBB2, gs::kActorCollision),
        CallRow<&ShowPlanetTemperatureInGalaxyStarMapMenu::TargetFuncStruct::TargetFunc>(143180, 0x198,
                                                                                         gs::kPlanetTemperatureKeyword),
        CallRow<&ShowPlanetTemperatureInGalaxyStarMapMenu::TargetFuncStruct::TargetFunc2>(
            143180, 0x1B2, gs::kFillPlanetTemperatureText),
    };
}

using SlotFn = std::uint64_t (*)(void*);

// Adds nothing to the fixture; it gives the tests below a suite name of their own, and the death
// test suite is an alias of it.
class InstallPass : public InstallFixture {};

// Boots the simulated game apart from loading the plugin, so that the test can act on the game in
// between. It takes a baseline there, loads, counts the changed sites by kind, follows each hooked
// site to its replacement, and finally calls the two replaced vtable slots as the game would.
TEST_F(InstallPass, EveryGateOnChangesTheCountedSitesAndTheGameReachesEachReplacement) {
    // The gates have to be chosen before Load, because the install pass runs inside Load and
    // decides there which blocks to install.
    UseGates(AllOn());
    Boot();
    // The game's own spacesuit-visibility slot, before the plugin replaces it.
    auto* actor = game::ArenaAllocate(64);
    // Calls through the table itself, and the assertion after it proves that the slot really led
    // to the game's implementation. Without this baseline the unchanged count after loading would
    // show nothing.
    reinterpret_cast<SlotFn>(game::VTable(gs::kActorVTable)[gs::kGetDesiredSpacesuitVisibilitySlot])(actor);
    ASSERT_EQ(game::Calls(gs::kGetDesiredSpacesuitVisibilitySlotImpl), 1);
    ASSERT_EQ(Load().outcome, host::Outcome::Loaded);

    // Indexing a std::map creates a missing entry with the value 0, so a kind without any changed
    // site reads as 0. The expectation for Kind::Check depends on that.
    std::map<Kind, int> changed;
    for (const auto& site : ChangedSites()) {
        ++changed[site.kind];
    }
    // Each call and native site counted here must also have a row in ReachTable. The five totals,
    // 55 + 4 + 2 + 13 + 15 = 89, are used again by the tests of failed nops further down, so a new
    // site changes those sums too.
    EXPECT_EQ(changed[Kind::Call], 55);
    EXPECT_EQ(changed[Kind::Native], 4);
    EXPECT_EQ(changed[Kind::VTable], 2);
    EXPECT_EQ(changed[Kind::Bytes], 13);
    EXPECT_EQ(changed[Kind::WriteOnly], 15);
    // The sites that share a replacement also share its stub: 59 call and native sites, less the 9
    // that repeat a function, give 50. A figure above that would mean a stub was made per site,
    // which uses up the fixed trampoline block faster.
    EXPECT_EQ(changed[Kind::Check], 0); // compared only; their fixes write them while the game runs
    // One stub per distinct replacement, and the two vtable jumps beside them.
    EXPECT_EQ(SFSE::GetTrampoline().stub_count(), 50u);

    // Each site leads to its replacement; what the replacement then does with
    // the game's arguments is its fix's own behaviour, shown through the game.
    const auto table = ReachTable();
    // 55 calls plus 4 natives. The check is fatal because a forgotten row would otherwise leave a
    // site untested without any failure showing it.
    ASSERT_EQ(table.size(), 59u);
    for (const auto& row : table) {
        // The identifier is streamed before std::hex and so prints in decimal, the offset after it
        // in hexadecimal, the same notation as in the table. The trace names the row when an
        // expectation inside the loop fails.
        SCOPED_TRACE(testing::Message() << row.id << " + 0x" << std::hex << row.offset);
        const std::uintptr_t site = game::Address(row.id, row.offset);
        if (row.native) {
            // The first three bytes must still be these after the pass: for a native site the
            // instruction stays and what it refers to changes. If they differed, the address that
            // FinalNativeTarget works out would have no meaning.
            EXPECT_EQ(game::ReadImage(site, 3), (std::vector<std::uint8_t>{0x4C, 0x8D, 0x0D}));
            EXPECT_EQ(FinalNativeTarget(site), row.replacement);
        } else {
            // The site does not hold the replacement's own address, since the call goes through a
            // stub in the trampoline. FinalTarget follows that path to its end, which is what can
            // be compared with the row.
            EXPECT_EQ(FinalTarget(site), row.replacement);
        }
    }

    // The slot now leads to the plugin, which reaches the game's function through the cache.
    const int cached = game::Calls(1536928);
    // The slot is read from the vtable again. A function pointer kept from before the load would
    // still lead to the game's implementation and bypass the replaced entry.
    reinterpret_cast<SlotFn>(game::VTable(gs::kActorVTable)[gs::kGetDesiredSpacesuitVisibilitySlot])(actor);
    // Still the single call made before the plugin was loaded: the replaced slot no longer passes
    // through the implementation that the table held at first.
    EXPECT_EQ(game::Calls(gs::kGetDesiredSpacesuitVisibilitySlotImpl), 1);
    EXPECT_EQ(game::Calls(1536928), cached + 1);
    using FootFn = std::uint64_t (*)(void*, std::uint64_t);
    // A zeroed buffer with an address of its own. The address serves as a marker that can be
    // recognised in the recorded arguments of the function behind the replacement.
    std::uint8_t updateData[0x80] = {};
    const auto data = reinterpret_cast<std::uint64_t>(updateData);
    // This slot was not called before the load, so its former implementation must show 0 calls
    // afterwards, unlike the visibility slot, where the baseline call leaves 1.
    reinterpret_cast<FootFn>(game::VTable(gs::kActorVTable)[gs::kModifyAnimationUpdateDataSlot])(actor, data);
    EXPECT_EQ(game::Calls(gs::kModifyAnimationUpdateDataSlotImpl), 0);
    // Identifier 151042 is the one the game-object cache resolves as FootIKFuncAddress. The
    // arguments count from 0, so at(1) is the second one, the update data. Looking at the latest
    // call keeps the check independent of earlier ones, and at() throws if fewer arguments were
    // recorded.
    EXPECT_EQ(game::History(151042).back().args.at(1), data);
    // The ship-decoration check arms the fix's first ship-interior check.
    EXPECT_EQ(KeepVanillaSpaceshipDecoration::ShipInteriorCheckTime, WinServices::SteadyNow());
}

// Every line of the pass is its own, whichever install kind wrote it.
const std::string kPass = "[HandleOnPluginLoad] ";

// Builds the expected log in the order in which the blocks run. The flag alters the wording of a
// single line, the one for ActorHighProcessFuncs. The callers build the list after Load, as the
// site texts that At produces belong to the loaded plugin.
std::vector<std::string> AllOnLines(bool compatibilityMode = false) {
    // For messages that put the site in brackets: the text passed in ends with the opening
    // bracket, and this adds the address, the closing bracket and the full stop.
    const auto p = [](const std::string& text, std::uint64_t id, std::uint32_t offset) {
        return "[info] " + kPass + text + At(id, offset) + "].";
    };
    // For messages that end with the bare address. The text passed in must bring its own
    // separator, and nothing follows the address, not even a full stop.
    const auto c = [](const std::string& text, std::uint64_t id, std::uint32_t offset) {
        return "[info] " + kPass + text + At(id, offset);
    };
    // For messages without an address. The text is taken as it stands, so a full stop that the log
    // line has, or lacks, must be written out at each use.
    const auto i = [](const std::string& text) { return "[info] " + kPass + text; };
    // Holds the bare feature name because the four lines that use it differ in what follows: the
    // first has \" at: \" and the other three have just \": \".
    const std::string distant = "LoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation";
    const std::string starmap = " for Show Planet Temperature Value in the Galaxy Starmap Menu feature at: ";
    // Native sites are logged two bytes beyond the offset that the site tables use: the site at
    // 172037 + 0x2EEB appears here as 0x2EED, and 0x2451 as 0x2453. The order of a native's two
    // lines also varies: IsInDialogueWithPlayerNative reports its bytes first, while the other
    // three report the patched address first. Both are part of what is compared.
    return {
        i("IsInDialogueWithPlayerNative_bytes done"),
        p("patched IsInDialogueWithPlayerNative at address [", 172037, 0x2EED),
        p("patched UnequipAllNative at address [", 170311, 0x2CEC),
        i("UnequipAllNative_bytes done"),
        i("SetScale_BSFadeNode_1stP_newBytes done"),
        i("SetScale_BSFadeNode_3rdP_newBytes done"),
        p("patched SetScalePlayerFunc at address [", 153799, 0x4C5),
        p("patched SetScalePlayerFunc at address [", 153799, 0x6A7),
        p("patched GetScaleFunc at address [", 108846, 0xA8),
        p("patched GetScaleFunc at address [", 172037, 0x2453),
        i("GetScalePapyrus_bytes done"),
        p("patched SetScalePapyrusFunc at address [", 172037, 0x4780),
        i("SetScalePapyrus_bytes done"),
        p("patched CanBePhotoModeActor at address [", 1721639, 0xB7),
        p("patched CanBePhotoModeActor at address [", 1721640, 0x13),
        p("patched CanBePhotoModeActor at address [", 1536857, 0xB2),
        p("patched SheatheWeaponCall at address [", 152677, 0x1C1C),
        p("patched ApplyPhotoModeActorExpressionOverride at address [", 1536857, 0x1B),
        p("patched ApplyPhotoModeActorExpressionOverride at address [", 1536857, 0x3D),
        p("patched ApplyPhotoModeActorExpressionOverride at address [", 1536857, 0xBE),
        p("patched ShouldHideSpacesuit func at address [", 151076, 0x156),
        p("patched HideSpacesuit func at address [", 153804, 0x83),
        p("patched InventoryMenuActorFunc func at address [", 138791, 0x169),
        i("CanFastTravel_01_newBytes done"),
        i("CanFastTravel_02_newBytes done"),
        p("patched CanFastTravel at address [", 146831, 0x1A0),
        p("patched CanFastTravel at address [", 153381, 0x95D),
        p("patched ShipFastTravelFunc at address [", 142780, 0x1B),
        p("patched ShipFastTravelFunc at address [", 142956, 0x84),
        i("NoFastTravelEncumberanceTest_newBytes done"),
        p("patched ConsolePrint func at address [", 166327, 0xBC9),
        p("patched DumpPapyrusStacksNative at address [", 196953, 0x156),
        i("patched GetDesiredSpacesuitVisibility."),
        i("patched CalculateLocationLevelNative for RecalculateLocationLevelAlways."),
        i("patched SayHello for EyeContactNPCHello."),
        i("patched SpaceshipEditorExitItemMoverHandler for KeepVanillaSpaceshipDecoration."),
        i(compatibilityMode ? "patched ActorHighProcessFuncs (Compatibility Mode) for EngineLoadOptimizationsFeature."
                            : "patched ActorHighProcessFuncs for EngineLoadOptimizationsFeature."),
        i("patched HandscannerMenuStutterFix funcs for EngineLoadOptimizationsFeature."),
        i("patched MonocleMenuFunc for UseAnyWeaponInHandscanner."),
        i("patched MonocleMenu ChangeWeaponState for DisableForcedWeaponStateChangeInHandscanner."),
        i("patched Papyrus array for PapyrusArrayNoLimit."),
        i("patched IsEmptyBSFixedString (PlayMenuSound_In) for Silent Menus feature [1] and Selective Handscanner "
          "Menu Sounds feature [1]"),
        i("patched FillLocalEnvironmentDataFunc for DataMenuShowGameDateAndPlanetTimescale."),
        i("patched SetMessageBoxMenuFlags for AcrylicMessageBoxMenu."),
        i("patched AreCreationsInstalled for DisableSaveModMark."),
        i("patched BGSSaveLoadManagerHandleSaveSelectedCheckSaveGame for RestoreModsUninstalledWarning."),
        i("patched BGSSaveLoadManagerPreCheckSaveSelected for RestoreModsUninstalledWarning."),
        i("patched save load callback funcs for RestoreModsUninstalledWarning."),
        i("patched GetShipMaxCargoWeight for NoSpaceshipLootCargoLimit."),
        i("patched CalcPlotRouteResultFunc 01 for NoGravJumpLimit."),
        i("patched CalcPlotRouteResultFunc 02 for NoGravJumpLimit."),
        i("patched CalcPlotRouteResultFunc 03 for NoGravJumpLimit."),
        i("patched TryToResetFacialExpressionToSpeakingAnimFaceArchetypeFunc for "
          "CompanionFacialExpressionFix::SceneFix."),
        i("patched SayDialogue for SpaceshipCombatCrewDialogueCoolDownFix."),
        i("patched SayDialogue 02 for SpaceshipCombatCrewDialogueCoolDownFix."),
        c("patched GameFadeOutFadeInNative 01 for LoadingScreenOptions at: ", 84811, 0x180),
        c("patched GameFadeOutFadeInNative 02 for LoadingScreenOptions at: ", 84731, 0x24A),
        c("patched InvokeCallInitFade for LoadingScreenOptions at: ", 166621, 0x150),
        c("patched InvokeCallUpdateFade for LoadingScreenOptions at: ", 166633, 0x5E),
        c("patched FastTravelFunc for LoadingScreenOptionsSeamlessHandscannerFastTravelInLoadedArea at: ", 139571,
          0x1C),
        c("patched FastTravelFunc for LoadingScreenOptionsSeamlessSurfaceMapFastTravelInLoadedArea at: ", 143146, 0xAB),
        c("patched CreateMessageBoxTextMonocleMenu for " + distant + " at: ", 139552, 0x281),
        c("patched LookupFastTravelTargetRefMonocleMenu for " + distant + ": ", 139552, 0x58),
        c("patched CreateMessageBoxTextSurfaceMapMenu for " + distant + ": ", 143343, 0x110),
        c("patched LookupFastTravelTargetRefSurfaceMapMenu for " + distant + ": ", 143343, 0xA9),
        i("patched FaderMenu func 01 for LoadingScreenOptionsInstantFadeBackAfterDataMenuClose"),
        i("patched FaderMenu func 02 for LoadingScreenOptionsInstantFadeBackAfterDataMenuClose"),
        c("patched LogConsoleCall for GetGameSettingConsoleFunctionBoolFix at: ", 109559, 0x2A4),
        c("patched EvaluateEyeTracking for Photo Mode Eye Tracking Fix at: ", 149003, 0x2A),
        c("patched IsScannableFunc for Handscanner Menu Unscanned Floras fix at: ", 138106, 0xE5),
        c("patched CanBreakUpDeposit for Break Up Deposits With Any Weapon feature at: ", 156152, 0xBC5),
        i("patched ModifyAnimationUpdateData vFunc for FootIK fix"),
        c("patched Actor Collision func for Disable Camera Actor Collision feature at: ", 166168, 0xBB2),
        c("patched TargetFunc" + starmap, 143180, 0x198),
        c("patched TargetFunc2" + starmap, 143180, 0x1B2),
    };
}

// Complements the test of the changed sites: that one shows what was written, this one that each
// block reports it, in sequence. A block moved within the pass fails here even if every site still
// ends up the same.
TEST_F(InstallPass, EveryGateOnLogsEachBlocksLinesInOrder) {
    UseGates(AllOn());
    ASSERT_EQ(Load().outcome, host::Outcome::Loaded);
    // The text handed over belongs to the first expected line, so lines logged before the install
    // blocks stay out of the comparison. Comparing whole vectors then covers wording, number and
    // order at once.
    EXPECT_EQ(PassLines("IsInDialogueWithPlayerNative_bytes done"), AllOnLines());
}

// With an empty set of gates no site may change, yet the trampoline is still allocated, since that
// step depends on no gate. The expected list is the counterpart of AllOnLines for the skipping
// branches.
TEST_F(InstallPass, EveryGateOffChangesNothingButStillTakesTheTrampoline) {
    UseGates({});
    ASSERT_EQ(Load().outcome, host::Outcome::Loaded);
    EXPECT_TRUE(ChangedSites().empty());
    EXPECT_EQ(SFSE::GetTrampoline().capacity(), 1024u);
    // The block must be the pool inside the simulated image. Stubs have to lie near the code that
    // calls them, since a relative call reaches about 2 GB in either direction.
    EXPECT_EQ(SFSE::GetTrampoline().block(), game::Image().pool);
    // Most skipped blocks report a warning. Three report at info level instead, those for
    // CanBePhotoModeActor, the fast-travel functions and ConsolePrint, so the choice between the
    // two helpers is itself checked.
    const auto w = [](const std::string& text) { return "[warning] " + kPass + "skipped patching " + text; };
    const auto i = [](const std::string& text) { return "[info] " + kPass + "skipped patching " + text; };
    const std::string distant = " for LoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation";
    (void)distant;
    // Unlike its namesake in AllOnLines this has no \" at: \" at the end, because a skipped site
    // is logged without an address.
    const std::string starmap = " for Show Planet Temperature Value in the Galaxy Starmap Menu feature";
    // This is not the list of installed lines with other wording. HideSpacesuit comes before
    // ShouldHideSpacesuit here but after it when installed, the three CalcPlotRouteResultFunc
    // patches share one line, and some blocks, such as DumpPapyrusStacksNative, log nothing at all
    // when their gates are off.
    const std::vector<std::string> expected = {
        w("IsInDialogueWithPlayerNative"),
        w("UnequipAllNative"),
        w("SetScalePlayer"),
        i("CanBePhotoModeActor for PhotoModeActorsAllowNonCompanions."),
        w("HideSpacesuit func"),
        w("ShouldHideSpacesuit func"),
        i("FastTravel functions for DisableFastTravel."),
        i("ConsolePrint func for DisableBackgroundConsoleCallLogging."),
        w("GetDesiredSpacesuitVisibility."),
        w("CalculateLocationLevelNative for RecalculateLocationLevelAlways."),
        w("SayHello for EyeContactNPCHello."),
        w("SpaceshipEditorExitItemMoverHandler for KeepVanillaSpaceshipDecoration."),
        w("MonocleMenuFunc for UseAnyWeaponInHandscanner."),
        w("MonocleMenu ChangeWeaponState for DisableForcedWeaponStateChangeInHandscanner."),
        w("Papyrus array for PapyrusArrayNoLimit."),
        w("IsEmptyBSFixedString (PlayMenuSound_In) for Silent Menus feature [0] and Selective Handscanner Menu Sounds "
          "feature [0]"),
        w("FillLocalEnvironmentDataFunc for DataMenuShowGameDateAndPlanetTimescale."),
        w("SetMessageBoxMenuFlags for AcrylicMessageBoxMenu."),
        w("AreCreationsInstalled for DisableSaveModMark."),
        w("BGSSaveLoadManagerHandleSaveSelected for RestoreModsUninstalledWarning."),
        w("save load callback funcs for RestoreModsUninstalledWarning."),
        w("GetShipMaxCargoWeight for NoSpaceshipLootCargoLimit."),
        w("CalcPlotRouteResultFuncs for NoGravJumpLimit."),
        w("TryToResetFacialExpressionToSpeakingAnimFaceArchetypeFunc for CompanionFacialExpressionFix::SceneFix."),
        w("SayDialogue for SpaceshipCombatCrewDialogueCoolDownFix."),
        w("GameFadeOutFadeInNative 01 for LoadingScreenOptions"),
        w("GameFadeOutFadeInNative 02 for LoadingScreenOptions"),
        w("InvokeCallInitFade for LoadingScreenOptions"),
        w("InvokeCallUpdateFade for LoadingScreenOptions"),
        w("LogConsoleCall for GetGameSettingConsoleFunctionBoolFix"),
        w("EvaluateEyeTracking for Photo Mode Eye Tracking Fix"),
        w("IsScannableFunc for Handscanner Menu Unscanned Floras fix"),
        w("CanBreakUpDeposit for Break Up Deposits With Any Weapon feature"),
        w("ModifyAnimationUpdateData vFunc for FootIK fix"),
        w("Actor Collision func for Disable Camera Actor Collision feature"),
        w("TargetFunc" + starmap),
        w("TargetFunc2" + starmap),
    };
    EXPECT_EQ(PassLines("skipped patching IsInDialogueWithPlayerNative"), expected);
}

// ---- failures: the pass stops at the failing site ----

struct Failure {
    // Becomes the last part of the test's name, so it must be unique within the list and consist
    // of letters, digits and underscores, as GoogleTest demands of parameter names.
    const char* name;
    // For a vtable entry this is the identifier of the table, and the offset below is the slot's
    // distance in bytes from its start, not the slot number.
    std::uint64_t id;
    std::uint32_t offset;
    bool mismatch;             // else the write fails
    std::string error;         // the error line's text, the site text appended where it ends in ": "
    std::uint32_t writeAt = 0; // the write that fails, from the site (native: the opcode written back)
};

// GoogleTest prints a parameter through this operator when a test fails; without it the report
// would show the raw bytes of the struct. It is found by argument-dependent lookup, so it has to
// stay in the same namespace as Failure.
std::ostream& operator<<(std::ostream& out, const Failure& f) {
    return out << f.name;
}

class PassFailure : public InstallFixture, public testing::WithParamInterface<Failure> {};

// Gives a site's position in install order, which lets the failure test split the sites into
// earlier and later ones. Both parts of the key have to match, since several sites can share an
// identifier.
std::size_t IndexOf(std::uint64_t id, std::uint32_t offset) {
    const auto& sites = gs::InstallSites();
    for (std::size_t i = 0; i < sites.size(); ++i) {
        if (sites[i].id == id && sites[i].offset == offset) {
            return i;
        }
    }
    // An unknown site gives the number of sites, which is no valid index. Callers rely on that:
    // the failure test asserts that the index is smaller, and the others pass it to at(), which
    // throws.
    return sites.size();
}

// Brings about one failure at one site, then walks all sites in install order. Those before the
// failing one must be changed and those after it must be untouched. For the failing site itself
// nothing is claimed, except in the fast-travel block after a mismatch.
TEST_P(PassFailure, StopsThePassAndLeavesEveryLaterSiteAsItWas) {
    const Failure& f = GetParam();
    UseGates(AllOn());
    // Boot has to come before the sabotage: the site's address and its bytes exist once the
    // simulated game is up, and the pass must not have run yet.
    Boot();
    const auto& sites = gs::InstallSites();
    const std::size_t failing = IndexOf(f.id, f.offset);
    // A mistyped identifier or offset in the failure list ends the test here, before the index is
    // used on the vector.
    ASSERT_LT(failing, sites.size());
    const std::uintptr_t site = SiteAddress(sites[failing]);
    if (f.mismatch) {
        // Receives the page's former protection. VirtualProtect fails when it is given no place to
        // store that value, so the second call needs the variable too although the test has no
        // further use for it.
        DWORD old = 0;
        // The image's code is not writable as it stands, and the line after this one would fault
        // without the change. One byte is requested, but protection applies to whole pages.
        ASSERT_TRUE(VirtualProtect(reinterpret_cast<void*>(site), 1, PAGE_EXECUTE_READWRITE, &old));
        *reinterpret_cast<std::uint8_t*>(site) ^= 0xFF;
        VirtualProtect(reinterpret_cast<void*>(site), 1, old, &old);
        // The snapshot is taken again so that the flipped byte belongs to the starting state. With
        // the earlier one the failing site would count as changed by the pass, which matters where
        // the fast-travel block is expected to be untouched. Flipping all bits guarantees a
        // difference whatever the byte was: 0x4C becomes 0xB3.
        before_ = Snapshot();
    } else {
        // Leaves the bytes as they are, so the comparison passes and the failure arises later,
        // when the pass tries to make the site writable. With writeAt at 0 that is the first byte
        // of the site.
        kwin::FailVirtualProtectAt(reinterpret_cast<void*>(site + f.writeAt));
    }

    EXPECT_EQ(Load().outcome, host::Outcome::LoadFailed);
    // An error text that ends in \": \" is completed with the site's address, so \"read bytes
    // error at NoGravJumpLimit 02: \" gets one and \"signature mismatch at SetScale 01\" stays as
    // it is. The length is tested first because size() - 2 would wrap around for a shorter text
    // and make substr throw. This comes after Load because the address text is the plugin's own.
    const std::string error = f.error.size() >= 2 && f.error.substr(f.error.size() - 2) == ": "
                                  ? f.error + GetAddressAsHex(site, true)
                                  : f.error;
    const auto lines = PassLines("");
    // Looks for the complete line, prefix and address included, at any position, because the
    // blocks before the failing one have logged their own lines by then.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[error] " + kPass + error), lines.end()) << error;
    EXPECT_TRUE(LogHas("[error] [SFSEPlugin_Load] Plugin load error, shutting down"));
    // The fast-travel block compares all of its sites before it writes any,
    // so a mismatch there leaves the whole block as the game had it.
    const int untouchedBlock = f.mismatch && sites[failing].block == 7 ? 7 : -1;
    // The walk covers all sites, not just the neighbours of the failing one, so a write that
    // happens out of order shows up wherever it lies.
    for (std::size_t i = 0; i < sites.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "site " << sites[i].id << " + 0x" << std::hex << sites[i].offset);
        // The block test comes first because it also has to catch sites before the failing one.
        // With CanFastTravel02Mismatch, the site at 146831 is earlier in the same block and would
        // otherwise be expected to have changed. In all other cases untouchedBlock is -1, which is
        // meant to match no block. A failed write in block 7 is such a case: what the block wrote
        // before it stays written.
        if (sites[i].block == untouchedBlock || i > failing) {
            EXPECT_FALSE(Changed(sites[i]));
        } else if (i < failing && sites[i].kind != Kind::Check) {
            // Sites of kind Check are left out of this expectation because the pass compares them
            // without writing, so they look the same whether or not the pass got that far.
            EXPECT_TRUE(Changed(sites[i]));
        }
    }
}

// Each text must match the log exactly, down to a trailing \": \". One site can have two rows with
// different wording: 173763 + 0x751 reports NoGravJumpLimit 02 for a mismatch but
// CalcPlotRouteResultFunc 02 for a failed write. The vtable rows multiply the slot number by 8,
// the size of a pointer, so a slot 308 would lie 2464 bytes into the table.
const Failure kFailures[] = {
    // compared patches, natives and checks whose bytes differ
    {"IsInDialogueWithPlayerMismatch", 172037, 0x2EEB, true, "signature mismatch at IsInDialogueWithPlayer"},
    {"UnequipAllMismatch", 170311, 0x2CEA, true, "signature mismatch at UnequipAll"},
    {"SetScale01Mismatch", 153799, 0x4DF, true, "signature mismatch at SetScale 01"},
    {"SetScale02Mismatch", 153799, 0x6C1, true, "signature mismatch at SetScale 02"},
    {"GetScaleNativeMismatch", 172037, 0x2451, true, "signature mismatch at GetScale 01"},
    {"SetScaleNativeMismatch", 172037, 0x477E, true, "signature mismatch at SetScale 03"},
    {"CanFastTravel01Mismatch", 146831, 0x1A0, true, "signature mismatch at CanFastTravel 01"},
    {"CanFastTravel02Mismatch", 153381, 0x95D, true, "signature mismatch at CanFastTravel 02"},
    {"EncumbranceMismatch", 153443, 0x79, true, "signature mismatch at NoFastTravelEncumberanceTest"},
    {"CompanionWeaponStateMismatch", 152677, 0x1AD2, true, "signature mismatch at SetCompanionWeaponState 01"},
    {"FurnitureMismatch", 102975, 0x78, true, "signature mismatch at CanUseAnyFurnitureInZeroG"},
    {"ShipEditorMismatch", 85994, 0x4E, true, "signature mismatch at SpaceshipEditorExitItemMoverHandler"},
    {"ScriptArrayMismatch", 197894, 0x217, true, "signature mismatch at PapyrusArrayNoLimit"},
    {"SaveModMarkMismatch", 85097, 0x83, true, "read bytes error at DisableSaveModMark"},
    {"GravJump01Mismatch", 173763, 0x9F6, true, "read bytes error at CalcPlotRouteResultFunc 01: "},
    {"GravJump02Mismatch", 173763, 0x751, true, "read bytes error at NoGravJumpLimit 02: "},
    {"GravJump03Mismatch", 173763, 0x6E6, true, "read bytes error at NoGravJumpLimit 03: "},
    {"CrewDialogueMismatch", 146839, 0xF2, true,
     "read bytes error at SpaceshipCombatCrewDialogueCoolDownFix::SayDialogue: "},
    // writes that fail
    {"IsInDialogueWithPlayerWrite", 172037, 0x2EEB, false, "IsInDialogueWithPlayerNative_bytes error"},
    {"UnequipAllWrite", 170311, 0x2CEA, false, "UnequipAllNative_bytes error"},
    {"SetScale01Write", 153799, 0x4DF, false, "SetScale_BSFadeNode_1stP_newBytes error"},
    {"SetScale02Write", 153799, 0x6C1, false, "SetScale_BSFadeNode_3rdP_newBytes error"},
    {"GetScaleNativeWrite", 172037, 0x2451, false, "GetScalePapyrus_bytes error"},
    {"SetScaleNativeWrite", 172037, 0x477E, false, "SetScalePapyrus_bytes error"},
    {"CanFastTravel01Write", 146831, 0x1A0, false, "CanFastTravel_01_newBytes error"},
    {"CanFastTravel02Write", 153381, 0x95D, false, "CanFastTravel_02_newBytes error"},
    {"EncumbranceWrite", 153443, 0x79, false, "NoFastTravelEncumberanceTest_newBytes error"},
    {"FurnitureWrite", 102975, 0x78, false, "write bytes error at CanUseAnyFurnitureInZeroG"},
    {"AnyWeapon01Write", 139661, 0xF2, false, "write bytes error at UseAnyWeaponInHandscanner 01"},
    {"AnyWeapon04Write", 139661, 0x87, false, "write bytes error at UseAnyWeaponInHandscanner 04"},
    {"AnyWeapon06Write", 153785, 0x53, false, "write bytes error at UseAnyWeaponInHandscanner 06"},
    {"ForcedWeaponState02Write", 153811, 0x5F, false,
     "write bytes error at DisableForcedWeaponStateChangeInHandscanner 02"},
    {"ScriptArrayWrite", 197894, 0x217, false, "write bytes error at PapyrusArrayNoLimit"},
    {"DataMenuDateWrite", 134211, 0x2D6, false, "write bytes error at FillLocalEnvironmentDataFunc"},
    {"SaveModMarkWrite", 85097, 0x83, false, "write bytes error at DisableSaveModMark"},
    {"ShipLootCargoWrite", 173895, 0x26, false, "write bytes error at NoSpaceshipLootCargoLimit"},
    {"GravJump02Write", 173763, 0x751, false, "write bytes error at CalcPlotRouteResultFunc 02: "},
    {"CrewDialogueWrite", 146839, 0xF2, false,
     "write bytes error at SpaceshipCombatCrewDialogueCoolDownFix::SayDialogue: "},
    {"FaderMenu02Write", 141379, 0xB8, false,
     "write bytes error at LoadingScreenOptionsInstantFadeBackAfterDataMenuClose 02: "},
    {"SpacesuitVisibilitySlotWrite", gs::kActorVTable, gs::kGetDesiredSpacesuitVisibilitySlot * 8, false,
     "vtable slot [308] write error for GetDesiredSpacesuitVisibility"},
    {"FootIKSlotWrite", gs::kActorVTable, gs::kModifyAnimationUpdateDataSlot * 8, false,
     "vtable slot [210] write error for ModifyAnimationUpdateData"},
};

// Each row becomes a test with a fixture of its own, so the damage done to the image for one
// failure does not reach the next.
INSTANTIATE_TEST_SUITE_P(Sites, PassFailure, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the failures that do not stop the pass ----

TEST_F(InstallPass, FailedNopAfterASixByteCallIsOfNoConsequence) {
    // The site that fails is the sixth byte of a call. A relative call takes five bytes, so after
    // the hook at 0x1C1C one byte is left over at 0x1C1C + 5 = 0x1C21, and that byte gets a nop.
    // The pass is expected to carry on when this write fails.
    UseGates(AllOn());
    Boot();
    kwin::FailVirtualProtectAt(reinterpret_cast<void*>(game::Address(152677, 0x1C21)));
    EXPECT_EQ(Load().outcome, host::Outcome::Loaded);
    EXPECT_FALSE(Changed(gs::InstallSites().at(IndexOf(152677, 0x1C21))));
    // The same kind of leftover byte at another hook, 0x3B3 + 5 = 0x3B8. It shows that the failure
    // stays with the one address and does not stop later nops from being written.
    EXPECT_TRUE(Changed(gs::InstallSites().at(IndexOf(151140, 0x3B8))));
    // The totals by kind from the test with every gate on, less the one nop: 89 - 1 = 88 sites.
    EXPECT_EQ(ChangedSites().size(), 55u + 4 + 2 + 13 + 15 - 1);
}

// Here the nop comes first and guards two hooks: if it cannot be written they are left out as
// well, but the plugin still loads and the other blocks are installed.
TEST_F(InstallPass, FailedStutterNopSkipsOnlyItsTwoHooks) {
    UseGates(AllOn());
    Boot();
    const std::uintptr_t nop = game::Address(138064, 0x29);
    kwin::FailVirtualProtectAt(reinterpret_cast<void*>(nop));
    EXPECT_EQ(Load().outcome, host::Outcome::Loaded);
    // The address is formatted with false here, whereas the failure test above passes true, so the
    // two kinds of error line do not show an address in the same form.
    EXPECT_TRUE(LogHas("[error] [HandleOnPluginLoad] write bytes error at: " + GetAddressAsHex(nop, false)));
    EXPECT_FALSE(LogHas("[info] [HandleOnPluginLoad] patched HandscannerMenuStutterFix funcs for "
                        "EngineLoadOptimizationsFeature."));
    // The nop and the two hooks that depend on it. The first element names std::pair so that the
    // type of the list can be deduced; the braced elements after it are converted to that type.
    for (const auto& [id, offset] : {std::pair{138064u, 0x29u}, {138074u, 0x15u}, {137854u, 0x3F2u}}) {
        EXPECT_FALSE(Changed(gs::InstallSites().at(IndexOf(id, offset))));
    }
    // One nop and two hooks are missing from the full set: 89 - 3 = 86. The exact total shows that
    // no other site was skipped along with them.
    EXPECT_EQ(ChangedSites().size(), 55u + 4 + 2 + 13 + 15 - 3);
}

// Sets up one of two failures at the same site. It is meant to run inside the statement of a death
// test, so the altered image and the injected fault stay in the child process.
void BreakUpDepositsFailure(bool mismatch) {
    const std::uintptr_t site = game::Address(156152, 0xB9C);
    if (mismatch) {
        DWORD old = 0;
        VirtualProtect(reinterpret_cast<void*>(site), 1, PAGE_EXECUTE_READWRITE, &old);
        *reinterpret_cast<std::uint8_t*>(site) = 0x00;
        VirtualProtect(reinterpret_cast<void*>(site), 1, old, &old);
    } else {
        kwin::FailVirtualProtectAt(reinterpret_cast<void*>(site));
    }
    // EXPECT_EXIT matches its pattern against what the child writes to standard error, so the text
    // of the message box has to be echoed to be seen there.
    kwin::SetMessageBoxEcho(true);
}

using InstallPassDeathTest = InstallPass;

// Unlike other failures, which make Load return LoadFailed, these end the process. Each case runs
// in its own child, so the second starts from the booted image without the damage of the first.
TEST_F(InstallPassDeathTest, BreakUpDepositsFailuresEndTheGameWithTheirMessage) {
    UseGates(AllOn());
    Boot();
    // As a regular expression: the plugin is not loaded yet to tell the site's text.
    const std::string site =
        fmt::format("Starfield\\.exe \\+ 0x{:X}", game::Address(156152, 0xB9C) - game::Image().base);
    // The exit code 0 is part of the expectation: the process must end by a regular exit after
    // showing the message, so a crash or an abort fails the test even if the text was printed.
    EXPECT_EXIT(
        {
            BreakUpDepositsFailure(true);
            Load();
        },
        testing::ExitedWithCode(0), "signature mismatch at BreakUpDepositsWithAnyWeapon: " + site);
    EXPECT_EXIT(
        {
            BreakUpDepositsFailure(false);
            Load();
        },
        testing::ExitedWithCode(0), "write bytes error at BreakUpDepositsWithAnyWeapon: " + site);
}

// ---- gates ----

TEST_F(InstallPass, FlashlightAloneInstallsTheFrameDriverWithoutTheScaleHooks) {
    // The hook on the first-person scale call doubles as the frame driver, the place from which
    // fixes run their periodic steps. A fix that needs it must get that one hook even when the
    // scale fix itself is off.
    UseGates({"bFixFlashlightUnEquip"});
    ASSERT_EQ(Load().outcome, host::Outcome::Loaded);
    EXPECT_EQ(FinalTarget(game::Address(153799, 0x4C5)),
              reinterpret_cast<std::uintptr_t>(&Scale::SetScalePlayerFunc1stP));
    // The remaining sites of the scale block: two byte patches, the third-person call, the console
    // function and the two script natives. None of them may be installed just because the frame
    // driver is wanted.
    for (const auto& [id, offset] : {std::pair{153799u, 0x4DFu},
                                     {153799u, 0x6C1u},
                                     {153799u, 0x6A7u},
                                     {108846u, 0xA8u},
                                     {172037u, 0x2451u},
                                     {172037u, 0x477Eu}}) {
        EXPECT_FALSE(Changed(gs::InstallSites().at(IndexOf(id, offset))));
    }
    // The block is partly installed, so the line that reports it as skipped must be absent even
    // though the scale fix is off.
    EXPECT_FALSE(LogHas("[warning] [HandleOnPluginLoad] skipped patching SetScalePlayer"));
}

// The parameter is the key of a single gate. The test switches on that gate and no other, so each
// key has to bring in the frame driver by itself.
class FrameDriverGate : public InstallFixture, public testing::WithParamInterface<const char*> {};

// Each of these fixes has its periodic step in the frame driver.
TEST_P(FrameDriverGate, InstallsTheFrameDriverAlone) {
    UseGates({GetParam()});
    ASSERT_EQ(Load().outcome, host::Outcome::Loaded);
    EXPECT_EQ(FinalTarget(game::Address(153799, 0x4C5)),
              reinterpret_cast<std::uintptr_t>(&Scale::SetScalePlayerFunc1stP));
    // One byte patch stands for the scale block here; the flashlight test goes through its other
    // sites.
    EXPECT_FALSE(Changed(gs::InstallSites().at(IndexOf(153799, 0x4DF))));
    EXPECT_FALSE(LogHas("[warning] [HandleOnPluginLoad] skipped patching SetScalePlayer"));
}

// The keys serve as test names too, which works because they consist of letters alone. A fix that
// gains a periodic step needs its key added here, or nothing shows that the step runs when that
// fix is the only one enabled.
INSTANTIATE_TEST_SUITE_P(PeriodicSteps, FrameDriverGate,
                         testing::Values("bFixPlayerFacialExpression", "bFixNPCHeadtrackingAndMakeup",
                                         "bCompanionDrawSheatheWeaponAfterPlayerDelay",
                                         "bTestFixInfiniteQuestInitialization", "bFixCompanionEyeTracking",
                                         "bEyeContactNPCHello", "bKeepVanillaSpaceshipDecoration",
                                         "bUseAnyWeaponInHandscanner", "bFixDialogueEyeContact",
                                         "bFixDialogueFacialExpressionCompanions",
                                         "bFixSpaceshipCombatCrewDialogueCoolDown", "bFixCameraActorCollision"),
                         [](const auto& info) { return std::string(info.param); });

// Compatibility mode drops one hook of the EngineLoadOptimizations block, the one on the per-actor
// update call, and keeps the two near-player hooks.
TEST_F(InstallPass, CompatibilityModeLeavesTheUpdateCallButHooksNearPlayer) {
    auto on = AllOn();
    // The key is added by hand because AllOn does not contain it: with AllOn alone the pass logs
    // the ordinary line and changes the update call.
    on.insert(kCompatibilityMode);
    UseGates(on);
    ASSERT_EQ(Load().outcome, host::Outcome::Loaded);
    EXPECT_FALSE(Changed(gs::InstallSites().at(IndexOf(152566, 0x41))));
    EXPECT_TRUE(Changed(gs::InstallSites().at(IndexOf(154167, 0x116))));
    EXPECT_TRUE(Changed(gs::InstallSites().at(IndexOf(128489, 0x120))));
    // The left-out hook shows in the log just as the words \"(Compatibility Mode)\" in one line.
    // All other lines must be the same as in the ordinary run.
    EXPECT_EQ(PassLines("IsInDialogueWithPlayerNative_bytes done"), AllOnLines(true));
}

// One combination of the three sound gates and its outcome. The hook is wanted when silent is set,
// or when selective and close are both set.
struct MenuSoundCase {
    const char* name;
    bool silent, selective, close;
    // The second bracketed number in the line is the combined result of the two selective keys,
    // not the state of the first: with selective on and close off it reads [0].
    std::string line;
    bool hooked;
};

class MenuSoundGate : public InstallFixture, public testing::WithParamInterface<MenuSoundCase> {};

TEST_P(MenuSoundGate, NeedsSilentMenusOrBothHandscannerKeys) {
    const auto& c = GetParam();
    std::set<std::string> on;
    // Turns the three flags of the case into the set of keys that UseGates expects, where a key
    // that is absent means off.
    for (const auto& [key, value] : {std::pair{"bSilentMenusFeature", c.silent},
                                     {"bSelectiveHandscannerMenuSounds", c.selective},
                                     {"bSelectiveHandscannerMenuSoundsClose", c.close}}) {
        if (value) {
            on.insert(key);
        }
    }
    UseGates(on);
    ASSERT_EQ(Load().outcome, host::Outcome::Loaded);
    // Site and log line are checked separately, so a line that claims a patch without the site
    // having changed fails, and so does the reverse.
    EXPECT_EQ(Changed(gs::InstallSites().at(IndexOf(167343, 0x32))), c.hooked);
    EXPECT_TRUE(LogHas(c.line)) << c.line;
}

const std::string kSounds = "IsEmptyBSFixedString (PlayMenuSound_In) for Silent Menus feature ";
// The cases trace the condition: selective alone gives 0 or (1 and 0) = 0 and no hook, silent
// alone gives 1, and selective with close gives 0 or (1 and 1) = 1.
INSTANTIATE_TEST_SUITE_P(Gates, MenuSoundGate,
                         testing::Values(MenuSoundCase{"SelectiveOpenOnly", false, true, false,
                                                       "[warning] [HandleOnPluginLoad] skipped patching " + kSounds +
                                                           "[0] and Selective Handscanner Menu Sounds feature [0]",
                                                       false},
                                         MenuSoundCase{"SilentMenus", true, false, false,
                                                       "[info] [HandleOnPluginLoad] patched " + kSounds +
                                                           "[1] and Selective Handscanner Menu Sounds "
                                                           "feature [0]",
                                                       true},
                                         MenuSoundCase{"SelectiveWithClose", false, true, true,
                                                       "[info] [HandleOnPluginLoad] patched " + kSounds +
                                                           "[0] and Selective Handscanner Menu Sounds "
                                                           "feature [1]",
                                                       true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Switches on the general loading-screen key and the notice itself, but neither of the seamless
// fast-travel keys that the notice builds on. Its four hooks must then stay out.
TEST_F(InstallPass, DistantLocationNoticeNeedsASeamlessFastTravelKey) {
    UseGates({"bLoadingScreenOptions", "bLoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation"});
    ASSERT_EQ(Load().outcome, host::Outcome::Loaded);
    for (const auto& [id, offset] :
         {std::pair{139552u, 0x281u}, {139552u, 0x58u}, {143343u, 0x110u}, {143343u, 0xA9u}}) {
        EXPECT_FALSE(Changed(gs::InstallSites().at(IndexOf(id, offset))));
    }
    // The block must be silent as well: not even a skipped line is expected, so every message is
    // searched for the feature's name, whatever its level.
    for (const auto& line : LogMessages()) {
        // The settings log names the key; no install line may.
        if (line.find("[ReloadSettings]") == std::string::npos) {
            EXPECT_EQ(line.find("LoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation"), std::string::npos)
                << line;
        }
        // Outside the condition because no settings line contains this phrase. It covers the
        // seamless hooks for both menus, as the text stops before the part in which their messages
        // differ.
        EXPECT_EQ(line.find("FastTravelFunc for LoadingScreenOptionsSeamless"), std::string::npos) << line;
    }
}

} // namespace
