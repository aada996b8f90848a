// Reading the settings files into the settings variables, and the settings
// log that shows the configuration in force after each reading.

#include "settings/Settings.h"

#include "Helpers/Logging.h"
#include "settings/SettingsVariables.h"
#include "WinServices.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// Turns the text of one or two INI files into typed values and puts them into the process-wide
// settings variables. ReloadSettings starts from a reading filled with defaults, has
// ReloadSettingsInternal lay the main file and then, if chosen, the custom file over it, and hands
// the result to AssignSettingsReading. Each key's text comes from GetPluginINIValue and is
// converted according to the key's kind. Key table, key names and reading share one index, so a
// slot means the same key in all three. The two logging switches travel outside the reading,
// because ReloadSettings changes them in step with its messages.
constexpr std::string_view kSettingsFolder = ".\\Data\\SFSE\\Plugins\\";
constexpr const char* kMainINI = "Korrelind";
constexpr const char* kCustomINI = "KorrelindCustom";
constexpr const char* kSection = "Settings";
// The profile reader gets the path in a buffer of this size, zero included.
constexpr std::size_t kPathBufferSize = 255;
// At most 9999 characters of a value and the closing zero fit; the profile reader cuts off the
// rest.
constexpr std::size_t kValueBufferSize = 10000;

// The settings log lists the keys in this order, which is not the reading
// order; the three keys ReloadSettings decides itself come last.
const SettingVariable kLogOrder[] = {
    &bFixPlayerFacialExpression,
    &bFixNPCHeadtrackingAndMakeup,
    &iFixNPCMakeupTime,
    &bAllowSearchFaceNPC,
    &bFixPapyrusIsInDialogueWithPlayer,
    &bDebugTestVanillaIsInDialogueWithPlayer,
    &bFixPapyrusUnequipAll,
    &bFixSetScalePlayer,
    &fPlayerSetScaleSavedScale,
    &bFixFlashlightUnEquip,
    &iFlashlightCheckTime,
    &bFixPhotoModeFacialExpression,
    &bFixPhotoModeEyeTracking,
    &bPlayerFacialExpressionFixLoadScreen,
    &bPlayerFacialExpressionFixSpacesuit,
    &iPlayerFacialExpressionFixSpacesuitDelay,
    &iPlayerFacialExpressionFixLoadScreenDelay,
    &bFixMenuActorSpacesuit,
    &iMenuActorSpacesuitFixDelay,
    &bSetScaleLogForceDisabled,
    &bDisableWetness,
    &bDisableFastTravelRestrictions,
    &bDisableBackgroundConsoleCallLogging,
    &bFixCompanionTeleportInPlayerView,
    &dCompanionTeleportPlayerDistance,
    &dCompanionTeleportMoveToDistance,
    &dCompanionTeleportMoveToDistancePerCompanionOffset,
    &bDrawForceHolsteredWeaponOnDialogueExit,
    &bCompanionDrawSheatheWeaponAfterPlayerDelay,
    &bCompanionDrawSheatheWeaponWaitUntilDialoguesFinished,
    &iCompanionDrawWeaponAfterPlayerDelay,
    &iCompanionSheatheWeaponAfterPlayerDelay,
    &bDebugReloadINIOnLoadGameEvent,
    &bDumpPluginFormDataOnGameDataLoad,
    &bDumpPluginFormDataOnGameLoadEvent,
    &bDeepScanLoadOrderOnGameDataLoad,
    &bDeepScanLoadOrderOnGameLoadEvent,
    &bFixDuplicateAllItems,
    &bAddCommandSetTempRef,
    &bAddCommandReturnFromLatent,
    &bAddCommandRemoveAllPersistentPromoters,
    &bAddCommandRemoveAllBoundScriptObjects,
    &bAddCommandResetAllBoundScriptObjects,
    &bAddCommandRemoveAllBoundAliasScriptObjects,
    &bTestFixInfiniteQuestInitialization,
    &iTestInfiniteQuestInitializationTimeout,
    &bModIndexFeedbackMainMenu,
    &bModIndexFeedbackPauseMenu,
    &bModIndexFeedbackOnGameLoadEvent,
    &bModIndexFeedbackOnGameDataLoad,
    &bPhotoModeActorsAllowNonCompanions,
    &dPhotoModeActorNonCompanionMaxDistance,
    &bFixCompanionFacialExpression,
    &iCompanionFacialExpressionFixDelay,
    &bFixDialogueFacialExpression,
    &bFixDialogueFacialExpressionCompanions,
    &bFixCompanionSpacesuitAutoEquip,
    &bFixCompanionEyeTracking,
    &iCompanionEyeTrackingFixPhase01Ticks,
    &iCompanionEyeTrackingFixPhase02Ticks,
    &iCompanionEyeTrackingFixPhase01Time,
    &iCompanionEyeTrackingFixPhase02Time,
    &iCompanionEyeTrackingFixLoadGameEventTicks,
    &bCompanionEyeTrackingFixUseUpdate,
    &bCompanionEyeTrackingFixHeadTrackEyeContact,
    &iCompanionEyeTrackingFixHeadTrackEyeContactEyeContactTimeMin,
    &iCompanionEyeTrackingFixHeadTrackEyeContactEyeContactTimeMax,
    &bCompanionEyeTrackingFixHeadTrackEyeContactLogging,
    &bCompanionEyeTrackingFixHeadTrackEyeContactEyeTrackLogging,
    &bRecalculateLocationLevelAlways,
    &bEyeContactNPCHello,
    &fEyeContactNPCHelloMaxHeadingAnglePlayer,
    &fEyeContactNPCHelloMaxHeadingAngleNPC,
    &bEyeContactNPCHelloDisallowWhileSprinting,
    &bEyeContactNPCHelloDisallowWhileRunning,
    &bCanUseAnyFurnitureInZeroG,
    &bKeepVanillaSpaceshipDecoration,
    &iSpaceshipDecorationShipInteriorEnterCheckDelay,
    &bSpaceshipDecorationMoveToCurrentCompanionInventory,
    &bSpaceshipDecorationDoNotMoveVanillaClutterToCargo,
    &bSpaceshipDecorationAllowRespawnVanillaPersistent,
    &bEngineLoadOptimizer,
    &bEngineLoadOptimizerLODPatches,
    &bEngineLoadOptimizerActorBackgroundProcessPatches,
    &bEngineLoadOptimizerActorBackgroundProcessPatchesCompatibilityMode,
    &bUseAnyWeaponInHandscanner,
    &iUseAnyWeaponInHandscannerMeleeAttackHotkey,
    &iUseAnyWeaponInHandscannerReloadHotkey,
    &bUseAnyWeaponInHandscannerDisableForcedWeaponStateChange,
    &bPapyrusArrayNoLimit,
    &bEngineLoadOptimizerAIUpdatePatch,
    &bEngineLoadOptimizerAIUpdateSkipNonHighActors,
    &bEngineLoadOptimizerAIUpdateVectorBasedHighActorCheck,
    &bEngineLoadOptimizerAIUpdateSkipNonVisibleNonHuman,
    &fEngineLoadOptimizerAIUpdateMaxActorDistance,
    &iEngineLoadOptimizerAIUpdateMaxUpdatePhaseTime,
    &iEngineLoadOptimizerAIUpdateMaxUpdatesPerPhase,
    &iEngineLoadOptimizerAIUpdateActorUpdateInterval,
    &bEngineLoadOptimizerAIUpdateMustUpdateAliasedActors,
    &bEngineLoadOptimizerAIUpdateMustUpdatePromotedPersistentActors,
    &bEngineLoadOptimizerAIUpdatePatchLogger,
    &bEngineLoadOptimizerHandscannerMenuStutterFix,
    &iEngineLoadOptimizerHandscannerMenuStutterFixUpdateInterval,
    &iEngineLoadOptimizerHandscannerMenuStutterFixMaxHighlightedObjects,
    &bEngineLoadOptimizerHandscannerMenuStutterFixDisableObjectHighlight,
    &bEngineLoadOptimizerHandscannerMenuStutterFixLogger,
    &bDisableLODSwap,
    &bSelectiveHandscannerMenuSounds,
    &bSelectiveHandscannerMenuSoundsOpen,
    &bSelectiveHandscannerMenuSoundsClose,
    &bSelectiveHandscannerMenuSoundsFocusResource3Rare,
    &bSelectiveHandscannerMenuSoundsFocusResource2Uncommon,
    &bSelectiveHandscannerMenuSoundsFocusResource1Common,
    &bSelectiveHandscannerMenuSoundsFocusResource5Unique,
    &bSelectiveHandscannerMenuSoundsFocusResource4Exotic,
    &bSelectiveHandscannerMenuSoundsFocusPlant,
    &bSelectiveHandscannerMenuSoundsFocusAnimal,
    &bSelectiveHandscannerMenuSoundsFocusNPC,
    &bSelectiveHandscannerMenuSoundsFocusMapMarker,
    &bSelectiveHandscannerMenuSoundsFocusEnvironmentalFeature,
    &bSelectiveHandscannerMenuSoundsZoomIn,
    &bSelectiveHandscannerMenuSoundsZoomOut,
    &bSilentMenusFeature,
    &bSilentMenusFeatureLogger,
    &bDataMenuShowGameDateAndPlanetTimescale,
    &bDataMenuShowGameDateAndPlanetTimescaleUTHourPerLocalDay,
    &bDataMenuShowGameDateAndPlanetTimescaleUTHourPerLocalHour,
    &bAcrylicMessageBoxMenu,
    &bDisableSaveModMark,
    &bRestoreModsUninstalledWarning,
    &bSaveGameCodeLogger,
    &bFixNPCMakeupMod,
    &bNoSpaceshipLootCargoLimit,
    &bNoGravJumpLimit,
    &bFixDialogueEyeContact,
    &bFixDialogueEyeContactRestrictToTalk,
    &iFixDialogueEyeContactTransitionTimeStartMin,
    &iFixDialogueEyeContactTransitionTimeStartMax,
    &iFixDialogueEyeContactTransitionTimeFinishMin,
    &iFixDialogueEyeContactTransitionTimeFinishMax,
    &bFixDialogueEyeContactLogger,
    &bFixSpaceshipCombatCrewDialogueCoolDown,
    &iFixSpaceshipCombatCrewDialogueCoolDownTimeSameDialogue,
    &iFixSpaceshipCombatCrewDialogueCoolDownTimeAnyDialogue,
    &iFixSpaceshipCombatCrewDialogueCoolDownRandom,
    &iFixDialogueFacialExpressionCompanionsTime,
    &bLoadingScreenOptions,
    &bLoadingScreenOptionsWhiteScreenAfterGravJump,
    &bLoadingScreenOptionsAcrylicFaderMenu,
    &bLoadingScreenOptionsLogger,
    &bGetGameSettingConsoleFunctionBoolFix,
    &bLoadingScreenOptionsSeamlessFastTravelFromHandscannerMenuInLoadedArea,
    &bLoadingScreenOptionsSeamlessFastTravelFromSurfaceMapMenuInLoadedArea,
    &bLoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation,
    &bLoadingScreenOptionsSeamlessFastTravelTeleportCompanions,
    &bLoadingScreenOptionsInstantFadeBackAfterDataMenuClose,
    &bGameplayOptionDisableXPModifiersBonus,
    &bGameplayOptionDisableXPModifiersPenalty,
    &bGameplayOptionDisableXPModifiersLogger,
    &bUpdateTimeLogger,
    &bFixHandscannerMenuUnscannedPlanetResources,
    &bFixHandscannerMenuUnscannedPlanetResourcesLogger,
    &bConvenientAutoScan,
    &bConvenientAutoScanUseHighlightDistance,
    &bFixSurfaceMapMenuMapMarkerNames,
    &bBreakUpDepositsWithAnyWeapon,
    &bFixFootIK,
    &bFootIKFixLogger,
    &fFootIKFixMaxDistance,
    &bFixCameraActorCollision,
    &fCameraActorCollisionFixSizePercentDistance,
    &fCameraActorCollisionFixSizePercentDistanceClose,
    &bCameraActorCollisionFixLogger,
    &bShowPlanetTemperatureInGalaxyStarMapMenu,
    &bShowPlanetTemperatureInGalaxyStarMapMenuPrintTempAsFloat,
    &bShowPlanetTemperatureInGalaxyStarMapMenuPrintVanillaTempDescriptor,
    &bShowPlanetTemperatureInGalaxyStarMapMenuLogger,
    &bPreferCustomINI,
    &bLogging,
    &bDebugLogging,
};
// Compares the counts only: a new key must be added to the list above, but a key listed twice in
// place of another would still compile.
static_assert(std::size(kLogOrder) == kSettingKeyCount);

// Tells by address whether a table entry stands for this very variable. get_if gives null when the
// entry points to a setting of another value type, so a bool variable can be tested against every
// entry without an exception.
template <typename T> bool IsVariable(const SettingKey& key, const Setting<T>* variable) {
    const auto* held = std::get_if<Setting<T>*>(&key.variable);
    return held != nullptr && *held == variable;
}

// Two variants are equal only if they hold the same pointer type and the same address, so this
// finds the variable itself, not one with an equal value.
std::optional<std::size_t> FindSettingKey(const SettingVariable& variable) {
    const auto keys = SettingKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].variable == variable) {
            return i;
        }
    }
    return std::nullopt;
}

// The settings log's order as places in the key table, found once: the log is
// written at every reading.
const std::array<std::optional<std::size_t>, kSettingKeyCount>& LogOrderSlots() {
    // A function-local static is filled at the first call, even if several threads arrive
    // together, and only read afterwards. A variable without a table entry leaves an empty slot,
    // which the log loop skips.
    static const auto slots = [] {
        std::array<std::optional<std::size_t>, kSettingKeyCount> found;
        for (std::size_t i = 0; i < found.size(); ++i) {
            found[i] = FindSettingKey(kLogOrder[i]);
        }
        return found;
    }();
    return slots;
}

// Folder + base name + ".ini"; nothing for an empty name, or for a path too
// long for the reader's buffer (such a file counts as absent).
std::optional<std::string> PluginINIPath(const std::string& baseName, const std::string& folder) {
    if (baseName.empty()) {
        return std::nullopt;
    }
    // A folder given by the caller is used as it is; no separator is put between it and the name.
    std::string path = folder.empty() ? std::string(kSettingsFolder) : folder;
    path += baseName;
    path += ".ini";
    // The longest path accepted has 254 characters, which leaves one byte for the zero. The
    // settings folder takes 20 and the extension 4, so a base name there may have up to 230.
    if (path.size() >= kPathBufferSize) {
        return std::nullopt;
    }
    return path;
}

// Every key of a settings file is read by the file's name: its path and the
// path's native form are made once per name and kept (the game reads two
// files; a handful of names at most). `use` runs with them under a lock.
struct PluginINIFile {
    std::string baseName;
    // Kept as the caller gave it: an empty folder and the settings folder spelled out make two
    // entries with the same path.
    std::string folder;
    // Empty when PluginINIPath refused the name; native is then left empty too and must not be
    // used.
    std::optional<std::string> path;
    std::filesystem::path native;
};

// The lock is not recursive, so `use` must not come back here with the same callable type. The
// statics belong to each instantiation: the existence check and the value read each have their own
// list and lock. The plain auto return type hands back a copy, so no reference into the list
// outlives the lock.
template <typename Use> auto WithPluginINIFile(const std::string& baseName, const std::string& folder, Use&& use) {
    static std::mutex mutex;
    static std::vector<PluginINIFile> files;
    std::lock_guard lock(mutex);
    auto it = std::find_if(files.begin(), files.end(), [&](const PluginINIFile& file) {
        return file.baseName == baseName && file.folder == folder;
    });
    if (it == files.end()) {
        // A caller of ever new names keeps no ever growing list.
        if (files.size() >= 16) {
            // Dropping the whole list costs only that the paths are made again, since entries are
            // used under the lock alone.
            files.clear();
        }
        PluginINIFile file{baseName, folder, PluginINIPath(baseName, folder), {}};
        if (file.path) {
            file.native = WinServices::NativePath(*file.path);
        }
        // Asks for end() anew because clear() has made the iterator from the search invalid.
        it = files.insert(files.end(), std::move(file));
    }
    return use(static_cast<const PluginINIFile&>(*it));
}

// Anything at the path counts, a folder or a link too (even one whose target
// is gone). Whatever keeps the file system from answering (no access, a device
// error, a link that cannot be followed) counts as absent.
bool PathExists(const std::filesystem::path& native) {
    std::error_code error;
    if (std::filesystem::exists(native, error)) {
        return true;
    }
    // A path that simply isn't there sets no error, so this branch is for the cases where the file
    // system gave no answer.
    if (error) {
        return false;
    }
    // exists() follows links and reports a link with a missing target as absent; symlink_status
    // looks at the link itself and still finds it.
    const auto entry = std::filesystem::symlink_status(native, error);
    return !error && std::filesystem::is_symlink(entry);
}

// Whether the profile reader can read the file at all: something that exists
// but is no file (a folder, a pipe, a device), or that cannot be opened (no
// permission, a link that leads nowhere or round in a circle), gives no value
// for any key, and the player is told rather than left with silent defaults.
bool CanReadSettingsFile(const std::string& path) {
    const auto native = WinServices::NativePath(path);
    std::error_code error;
    // Checked before opening, because opening a pipe or a device could block or succeed without
    // there being a settings file. Links are followed, so a link to a regular file is accepted.
    if (!std::filesystem::is_regular_file(native, error) || error) {
        return false;
    }
    return std::ifstream(native, std::ios::binary).is_open();
}

// True for an empty text as well; ReloadSettingsInternal sorts those out before any conversion.
bool HasOnly(std::string_view text, std::string_view accepted) {
    return text.find_first_not_of(accepted) == std::string_view::npos;
}

// The standard unsigned conversion in base 16, as 32 bits on every system:
// the Windows long is 32 bits, the Linux one 64, so a text beyond 32 bits is
// out of range on both. A leading '-' negates in 32 bits, as strtoul does
// there. Throws as std::stoul does.
std::uint32_t StringToHotKey(const std::string& text) {
    std::size_t at = 0;
    // The cast matters: isspace is undefined for negative values, which a plain char above 127 can
    // be.
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    // Requiring a hex digit here keeps stoull from taking blanks or a second sign after the first
    // one: "--5" and "- 5" end as invalid_argument. A 0x prefix passes, as its 0 is a digit.
    if (at >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[at]))) {
        throw std::invalid_argument("stoul");
    }
    // Stops at the first character that is no hex digit, so "41h" gives 0x41. The text "100000000"
    // gives 0x100000000, one more than 32 bits hold, and is refused by the check that follows.
    const unsigned long long magnitude = std::stoull(text.substr(at), nullptr, 16);
    if (magnitude > std::numeric_limits<std::uint32_t>::max()) {
        throw std::out_of_range("stoul");
    }
    const auto value = static_cast<std::uint32_t>(magnitude);
    // "-1" has the magnitude 1 and becomes 0xFFFFFFFF; the subtraction is unsigned, where wrapping
    // round is well defined.
    return negative ? static_cast<std::uint32_t>(0u - value) : value;
}

// Ignored leaves the value the key already has in the reading, Failed puts the key's fallback
// there, Converted the new value.
enum class Outcome { Ignored, Failed, Converted };

struct Conversion {
    Outcome outcome;
    // Has a meaning only with Converted; otherwise it is the variant's first alternative, a bool
    // false.
    SettingValue value{};
};

// The alternative put into the value must be the one SettingType gives for the kind, because
// AssignSettingsReading takes it out by that type. Hence the casts to std::int32_t, and stof for
// floats but stod for doubles.
Conversion ConvertSettingText(SettingKind kind, const std::string& text) {
    constexpr std::string_view kDigits = "0123456789";
    constexpr std::string_view kDecimal = ".0123456789";
    constexpr std::string_view kSignedDecimal = "-.0123456789";
    try {
        switch (kind) {
        case SettingKind::Boolean:
            // Cannot fail: every text other than exactly "1" gives false, "true" and "01"
            // included.
            return {Outcome::Converted, text == "1"};
        case SettingKind::Integer:
            // "12a" and "-5" are ignored here. What passes is digits only, so the conversion can
            // fail only by overflow: "99999999999" throws out_of_range and ends as Failed.
            if (!HasOnly(text, kDigits)) {
                return {Outcome::Ignored};
            }
            return {Outcome::Converted, static_cast<std::int32_t>(std::stoi(text))};
        case SettingKind::UncheckedInteger:
            // "-5 ms" gives -5, while "abc" throws and ends as Failed.
            return {Outcome::Converted, static_cast<std::int32_t>(std::stoi(text))};
        case SettingKind::HotKey:
            // The bits are kept in a signed 32-bit setting, so 0xFFFFFFFF is stored as -1;
            // SettingValueText turns it back for the log.
            return {Outcome::Converted, static_cast<std::int32_t>(StringToHotKey(text))};
        case SettingKind::Float:
            // Exponents and signs are ignored, so "1e5" changes nothing. The check looks at
            // characters, not at form: "1.5.2" passes and stof stops at the second point with 1.5,
            // while a lone "." passes and throws.
            if (!HasOnly(text, kDecimal)) {
                return {Outcome::Ignored};
            }
            return {Outcome::Converted, std::stof(text)};
        case SettingKind::Double:
        case SettingKind::SignedDouble:
            if (!HasOnly(text, kind == SettingKind::Double ? kDecimal : kSignedDecimal)) {
                return {Outcome::Ignored};
            }
            return {Outcome::Converted, std::stod(text)};
        }
    } catch (const std::exception&) {
        // Bad form and overflow both arrive here as exceptions from the standard conversions or
        // StringToHotKey; none leaves this function.
        return {Outcome::Failed};
    }
    return {Outcome::Ignored};
}

// Used only for the error message. Hot keys are reported under the name StringToHotKey gives in
// its own exceptions. Booleans would share the default branch, but their conversion never fails.
const char* ConversionName(SettingKind kind) {
    switch (kind) {
    case SettingKind::HotKey:
        return "std::stoul";
    case SettingKind::Float:
        return "std::stof";
    case SettingKind::Double:
    case SettingKind::SignedDouble:
        return "std::stod";
    default:
        return "std::stoi";
    }
}

// The value must hold the type that belongs to the kind, or std::get throws.
std::string SettingValueText(SettingKind kind, const SettingValue& value) {
    switch (kind) {
    case SettingKind::Boolean:
        return std::get<bool>(value) ? "1" : "0";
    case SettingKind::Integer:
    case SettingKind::UncheckedInteger:
        return fmt::format("{}", std::get<std::int32_t>(value));
    case SettingKind::HotKey:
        // A virtual-key code: the bits as they are, never a sign.
        return fmt::format("0x{:x}", static_cast<std::uint32_t>(std::get<std::int32_t>(value)));
    case SettingKind::Float:
        // The format writes six decimals: 1.5 is logged as 1.500000.
        return fmt::format("{:f}", std::get<float>(value));
    case SettingKind::Double:
    case SettingKind::SignedDouble:
        return fmt::format("{:f}", std::get<double>(value));
    }
    return {};
}

// load() returns the variable's own value type, so the result holds the alternative that
// SettingValueText expects for the key's kind.
SettingValue GetSettingVariableValue(const SettingKey& key) {
    return std::visit([](const auto* variable) { return SettingValue{variable->load()}; }, key.variable);
}

// Each variable is written once, after both files were read; the logging
// switches are left to ReloadSettings.
void AssignSettingsReading(const SettingsReading& reading) {
    const auto keys = SettingKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Their slots in the reading never receive the text of the files, so assigning them would
        // put the default in force.
        if (IsVariable(keys[i], &bLogging) || IsVariable(keys[i], &bDebugLogging)) {
            continue;
        }
        // Relies on each slot holding its variable's type; a mismatch would throw
        // bad_variant_access with the earlier variables already changed.
        std::visit(
            [&](auto* variable) {
                using T = typename std::remove_pointer_t<decltype(variable)>::value_type;
                *variable = std::get<T>(reading.values[i]);
            },
            keys[i].variable);
    }
}

} // namespace

// Starting each reading from the defaults means that a setting whose line was removed from the
// file goes back to its default at the next reload. For bAllowSearchFaceNPC the last value stays
// until a file gives it new text.
SettingsReading GetDefaultSettingsReading() {
    SettingsReading reading;
    const auto keys = SettingKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        reading.values[i] =
            IsVariable(keys[i], &bAllowSearchFaceNPC) ? SettingValue{bAllowSearchFaceNPC.load()} : keys[i].defaultValue;
    }
    return reading;
}

bool DoesPluginINIExist(const std::string& baseName, const std::string& folder) {
    // Only the path is remembered, not the answer: a file created while the program runs is found
    // at the next call.
    return WithPluginINIFile(baseName, folder,
                             [](const PluginINIFile& file) { return file.path && PathExists(file.native); });
}

// An empty result stands for a missing file, a missing key and a key without text alike; callers
// treat them all as nothing set.
std::string GetPluginINIValue(const std::string& baseName, const std::string& section, const std::string& key,
                              const std::string& folder) {
    if (section.empty() || key.empty()) {
        return {};
    }
    return WithPluginINIFile(baseName, folder, [&](const PluginINIFile& file) -> std::string {
        // Asked again for each key, so a file that disappears during a reading just stops giving
        // values.
        if (!file.path || !PathExists(file.native)) {
            return {};
        }
        // Zeroed first: PluginINIPath lets at most 254 characters through, so the copy always
        // leaves a closing zero.
        char pathBuffer[kPathBufferSize] = {};
        std::memcpy(pathBuffer, file.path->data(), file.path->size());
        // The reader ends what it writes with a zero; the last byte stays one
        // whatever it does.
        std::array<char, kValueBufferSize> value;
        // The rest of the array is not cleared, so this zero makes the result empty if the reader
        // writes nothing.
        value.front() = '\0';
        GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value.data(), static_cast<DWORD>(value.size()),
                                 pathBuffer);
        value.back() = '\0';
        return std::string(value.data());
    });
}

// Called once per file, the later call overriding the earlier key by key. Either switch pointer
// may be null; the text of that switch is then dropped.
void ReloadSettingsInternal(const std::string& baseName, bool* readLogging, bool* readDebugLogging,
                            SettingsReading& reading) {
    const auto keys = SettingKeys();
    // The arguments as the reader takes them, made once rather than per key.
    static const std::string section = kSection;
    // names[i] belongs to keys[i]. The lambda runs at once and only at the first call, so its
    // reference to the local span does not outlive it.
    static const std::vector<std::string> names = [&keys] {
        std::vector<std::string> made;
        for (const SettingKey& key : keys) {
            made.emplace_back(key.name);
        }
        return made;
    }();
    static const std::string noFolder;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const SettingKey& key = keys[i];
        // Decided by ReloadSettings from the main file alone.
        if (IsVariable(key, &bPreferCustomINI)) {
            continue;
        }
        const std::string text = GetPluginINIValue(baseName, section, names[i], noFolder);
        if (text.empty()) {
            continue;
        }
        const Conversion conversion = ConvertSettingText(key.kind, text);
        // The key keeps what an earlier file or the default gave: "12a" for iFlashlightCheckTime
        // in the custom file leaves the main file's number in place.
        if (conversion.outcome == Outcome::Ignored) {
            continue;
        }
        // Unlike ignored text, failed text does replace the value: an overflowing number in the
        // custom file puts the fallback over a good number from the main file.
        if (conversion.outcome == Outcome::Failed) {
            LOG_ERROR("{} exception at setting {} for input string: {}", ConversionName(key.kind), key.name, text);
        }
        const SettingValue& value = conversion.outcome == Outcome::Failed ? key.fallback : conversion.value;
        if (IsVariable(key, &bLogging)) {
            if (readLogging != nullptr) {
                *readLogging = std::get<bool>(value);
            }
        } else if (IsVariable(key, &bDebugLogging)) {
            if (readDebugLogging != nullptr) {
                *readDebugLogging = std::get<bool>(value);
            }
        } else {
            reading.values[i] = value;
        }
    }
}

// Without a readable main file the custom file is not consulted either, and every slot keeps its
// starting value. The assignment still takes place then, so an earlier configuration does not
// linger.
void ReloadSettings() {
    // Kept for comparison: a switch is announced only when its read value differs from the one in
    // force before.
    const bool loggingBefore = bLogging;
    const bool debugLoggingBefore = bDebugLogging;
    // These starting values hold when no file gives the switches any text, whatever defaults the
    // key table lists for them.
    bool readLogging = true;
    bool readDebugLogging = false;

    SettingsReading reading = GetDefaultSettingsReading();
    const std::size_t preferCustomSlot = FindSettingKey(&bPreferCustomINI).value_or(0);

    if (!DoesPluginINIExist(kMainINI, "")) {
        LOG_WARN("Korrelindini doesn't exist. Using default settings...");
    } else if (!CanReadSettingsFile(PluginINIPath(kMainINI, "").value_or(""))) {
        LOG_ERROR("Korrelind.ini couldn't be read. Using default settings...");
    } else {
        // Read ahead of all other keys, because it decides whether a second file is read at all.
        // The same key in the custom file has no effect, since ReloadSettingsInternal skips it.
        const std::string prefer = GetPluginINIValue(kMainINI, kSection, "bPreferCustomINI", "");
        if (!prefer.empty()) {
            reading.values[preferCustomSlot] = prefer == "1";
        }
        bool useCustomINI = false;
        if (std::get<bool>(reading.values[preferCustomSlot])) {
            if (DoesPluginINIExist(kCustomINI, "")) {
                LOG_INFO("Korrelind.ini setting 'bPreferCustomINI' is true; will prefer settings defined in "
                         "KorrelindCustom.ini");
                useCustomINI = true;
            } else {
                LOG_ERROR("Korrelind.ini setting 'bPreferCustomINI' is true but KorrelindCustom.ini doesn't exist; "
                          "ignoring setting and using the default INI");
            }
        }
        // The order gives the precedence: the custom file is laid over the main one, and keys it
        // doesn't mention keep the main file's values.
        ReloadSettingsInternal(kMainINI, &readLogging, &readDebugLogging, reading);
        if (useCustomINI) {
            ReloadSettingsInternal(kCustomINI, &readLogging, &readDebugLogging, reading);
        }
    }
    // The variables change only here, after all files are read, so the messages above are still
    // written under the old switches.
    AssignSettingsReading(reading);

    if (readLogging && readLogging != loggingBefore) {
        // Switched on before the message, so that the message and the list below are already
        // written with logging on.
        bLogging = true;
        LOG_INFO("logging has been turned on");
    }
    if (readDebugLogging && readDebugLogging != debugLoggingBefore) {
        // bLogging is raised for this one message and then set to what was read. With logging off
        // before and after, and debug logging newly on, the message appears but the list below
        // does not.
        bLogging = true;
        LOG_INFO("debug logging has been turned on");
        bLogging = readLogging;
        bDebugLogging = true;
    }

    // Tests the variable, not readLogging: when logging is being switched off it is normally still
    // on here, so a last list is written before the closing message.
    if (bLogging) {
        LOG_INFO("reloaded settings >>>>>");
        const auto keys = SettingKeys();
        for (const auto& slot : LogOrderSlots()) {
            if (!slot) {
                continue;
            }
            const SettingKey& key = keys[*slot];
            SettingValue value = GetSettingVariableValue(key);
            // The variables may still hold the old state at this point, since switching off
            // happens below; the list shows what was read. Going from on to off, it says bLogging
            // = 0 although the variable is still true.
            if (IsVariable(key, &bLogging)) {
                value = readLogging;
            } else if (IsVariable(key, &bDebugLogging)) {
                value = readDebugLogging;
            }
            LOG_INFO("{} = {}", key.name, SettingValueText(key.kind, value));
        }
        LOG_INFO("<<<<< reloaded settings");
    }

    // Switching off comes after the list, and the variable goes to false only once the message is
    // out.
    if (!readLogging && readLogging != loggingBefore) {
        bLogging = true;
        LOG_INFO("logging has been turned off");
        bLogging = false;
    }
    // Raises bLogging again, as the step above may just have cleared it, then puts back the read
    // value. After this both variables equal what was read, whichever branches ran.
    if (!readDebugLogging && readDebugLogging != debugLoggingBefore) {
        bLogging = true;
        LOG_INFO("debug logging has been turned off");
        bLogging = readLogging;
        bDebugLogging = false;
    }
}
