#pragma once

// The code sites the plugin's install pass changes, as the simulated game lays
// them out: for the runner's table of changed sites and for tests that run the
// game's code at them. The game functions that the hooked calls reach have
// identifiers of the stand-in's own range.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game::sites {

constexpr std::uint64_t kIsInDialogueWithPlayerNative = 90001001;
constexpr std::uint64_t kUnequipAllNative = 90001002;
constexpr std::uint64_t kUpdateNodeScale1stP = 90001003;
constexpr std::uint64_t kUpdateNodeScale3rdP = 90001004;
constexpr std::uint64_t kGetScale = 90001005;
constexpr std::uint64_t kGetScaleNative = 90001006;
constexpr std::uint64_t kSetScaleNative = 90001007;
constexpr std::uint64_t kCanBePhotoModeActor = 90001008;
constexpr std::uint64_t kSheatheWeapon = 90001009;
constexpr std::uint64_t kApplyPhotoModeActorExpressionOverride = 90001010;
constexpr std::uint64_t kShouldHidePlayerSpacesuit = 90001011;
constexpr std::uint64_t kHideSpacesuit = 90001012;
constexpr std::uint64_t kInventoryMenuActor = 90001013;
constexpr std::uint64_t kShipFastTravel = 90001014;
constexpr std::uint64_t kFastTravelEncumbranceTest = 90001015;
constexpr std::uint64_t kConsoleLogPrint = 90001016;
constexpr std::uint64_t kDumpPapyrusStacks = 90001017;
constexpr std::uint64_t kCalculateLocationLevel = 90001018;
constexpr std::uint64_t kSayHello = 90001019;
constexpr std::uint64_t kCanItemBePlacedInContainer = 90001020;
constexpr std::uint64_t kActorHighProcessNearPlayer = 90001021;
constexpr std::uint64_t kIsDead = 90001022;
constexpr std::uint64_t kActorHighProcessUpdate = 90001023;
constexpr std::uint64_t kHighlightAllScannableObjects = 90001024;
constexpr std::uint64_t kHighlightsAndAllowsScanningObject = 90001025;
constexpr std::uint64_t kStartMonocleMenuObjectHighlight = 90001026;
constexpr std::uint64_t kMonocleMenuWeaponTest = 90001027;
constexpr std::uint64_t kMonocleMenuWeaponTest2 = 90001028;
constexpr std::uint64_t kMonocleMenuWeaponTest3 = 90001029;
constexpr std::uint64_t kChangeWeaponState = 90001030;
constexpr std::uint64_t kIsEmptyBSFixedString = 90001031;
constexpr std::uint64_t kFillLocalEnvironmentData = 90001032;
constexpr std::uint64_t kSetMessageBoxMenuFlags = 90001033;
constexpr std::uint64_t kHandleSaveSelectedCheckSaveGame = 90001034;
constexpr std::uint64_t kPreCheckSaveSelected = 90001035;
constexpr std::uint64_t kInitiateVanillaSaveLoadCallback = 90001036;
constexpr std::uint64_t kInitiateModSaveLoadCallback = 90001037;
constexpr std::uint64_t kFillConfirmFailedPreLoadChecksText = 90001038;
constexpr std::uint64_t kShipCargoCapacity = 90001039;
constexpr std::uint64_t kResetFacialExpressionToSpeaking = 90001040;
constexpr std::uint64_t kSayDialogue = 90001041;
constexpr std::uint64_t kGameFadeOutFadeIn = 90001042;
constexpr std::uint64_t kInvokeInitFade = 90001043;
constexpr std::uint64_t kInvokeUpdateFade = 90001044;
constexpr std::uint64_t kFastTravel = 90001045;
constexpr std::uint64_t kCreateMessageBoxTextMonocleMenu = 90001046;
constexpr std::uint64_t kLookupFastTravelTargetRefMonocleMenu = 90001047;
constexpr std::uint64_t kCreateMessageBoxTextSurfaceMapMenu = 90001048;
constexpr std::uint64_t kLookupFastTravelTargetRefSurfaceMapMenu = 90001049;
constexpr std::uint64_t kFaderMenuFade = 90001050;
constexpr std::uint64_t kLogConsoleCall = 90001051;
constexpr std::uint64_t kEvaluateEyeTracking = 90001052;
constexpr std::uint64_t kIsScannable = 90001053;
constexpr std::uint64_t kCanBreakUpDeposit = 90001054;
constexpr std::uint64_t kActorCollision = 90001055;
constexpr std::uint64_t kPlanetTemperatureKeyword = 90001056;
constexpr std::uint64_t kFillPlanetTemperatureText = 90001057;
// The pointers in .data that the two six-byte calls go through.
constexpr std::uint64_t kSheatheWeaponPointer = 90001058;
constexpr std::uint64_t kIsDeadPointer = 90001059;

// The actor virtual table and its two slots that the plugin replaces; the slot
// implementations record their calls under these identifiers.
constexpr std::uint64_t kActorVTable = 422688;
constexpr std::size_t kModifyAnimationUpdateDataSlot = 210;
constexpr std::size_t kGetDesiredSpacesuitVisibilitySlot = 308;
constexpr std::uint64_t kModifyAnimationUpdateDataSlotImpl = 90001060;
constexpr std::uint64_t kGetDesiredSpacesuitVisibilitySlotImpl = 90001061;

enum class Kind { Call, Native, VTable, Bytes, WriteOnly, Check };

struct InstallSite {
    int block;
    Kind kind;
    std::uint64_t id;     // for a virtual-table slot: the table
    std::uint32_t offset; // for a virtual-table slot: slot number x 8
    std::size_t length;   // the bytes the plugin writes there
};

// Every site of the install pass, block by block in the pass's order.
const std::vector<InstallSite>& InstallSites();
const char* KindName(Kind kind);

} // namespace game::sites
