/*
 * Compares the bytes at the game's install sites before and after the plugin patches them, and
 * prints the changed ones with the option that gates the change. ReadInstallSites takes the first
 * snapshot, which must happen before the patching; PrintChangedSites reads the same addresses
 * again and pairs the two by index, so the site list must keep its order in between. Apart from
 * that, AllOnSettings rewrites a settings text so that the fixes are switched on, which lets a run
 * reach as many of those sites as possible.
 */
#include "sites_table.h"

#include "Game.h"
#include "InstallSites.h"

#include <cctype>
#include <cstdio>
#include <iomanip>
#include <set>
#include <sstream>

namespace runner {

namespace {

// For a virtual table the ID names the table and the offset is added in bytes, not in slots. Other
// kinds are resolved through the address lookup.
std::uintptr_t SiteAddress(const game::sites::InstallSite& site) {
    if (site.kind == game::sites::Kind::VTable) {
        return reinterpret_cast<std::uintptr_t>(game::VTable(site.id)) + site.offset;
    }
    return game::Address(site.id, site.offset);
}

// The bytes 0xE8 and 0x0A become "E8 0A". Four characters hold two digits, the space and the
// terminator. The last space is taken off, and an empty list stays an empty string.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char digits[4];
    for (const auto byte : bytes) {
        std::snprintf(digits, sizeof(digits), "%02X ", byte);
        text += digits;
    }
    if (!text.empty()) {
        text.pop_back();
    }
    return text;
}

// Every key the install pass reads.
const char* const kInstallGates[] = {
    "bAcrylicMessageBoxMenu",
    "bBreakUpDepositsWithAnyWeapon",
    "bCanUseAnyFurnitureInZeroG",
    "bCompanionDrawSheatheWeaponAfterPlayerDelay",
    "bDataMenuShowGameDateAndPlanetTimescale",
    "bDisableBackgroundConsoleCallLogging",
    "bDisableFastTravelRestrictions",
    "bDisableSaveModMark",
    "bEngineLoadOptimizer",
    "bEngineLoadOptimizerAIUpdatePatch",
    "bEngineLoadOptimizerActorBackgroundProcessPatches",
    "bEngineLoadOptimizerHandscannerMenuStutterFix",
    "bEyeContactNPCHello",
    "bFixCameraActorCollision",
    "bFixCompanionEyeTracking",
    "bFixCompanionFacialExpression",
    "bFixCompanionSpacesuitAutoEquip",
    "bFixDialogueEyeContact",
    "bFixDialogueFacialExpression",
    "bFixDialogueFacialExpressionCompanions",
    "bFixFlashlightUnEquip",
    "bFixFootIK",
    "bFixHandscannerMenuUnscannedPlanetResources",
    "bFixMenuActorSpacesuit",
    "bFixNPCHeadtrackingAndMakeup",
    "bFixPapyrusIsInDialogueWithPlayer",
    "bFixPapyrusUnequipAll",
    "bFixPhotoModeEyeTracking",
    "bFixPhotoModeFacialExpression",
    "bFixPlayerFacialExpression",
    "bFixSetScalePlayer",
    "bFixSpaceshipCombatCrewDialogueCoolDown",
    "bGetGameSettingConsoleFunctionBoolFix",
    "bKeepVanillaSpaceshipDecoration",
    "bLoadingScreenOptions",
    "bLoadingScreenOptionsInstantFadeBackAfterDataMenuClose",
    "bLoadingScreenOptionsSeamlessFastTravelFromHandscannerMenuInLoadedArea",
    "bLoadingScreenOptionsSeamlessFastTravelFromSurfaceMapMenuInLoadedArea",
    "bLoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation",
    "bNoGravJumpLimit",
    "bNoSpaceshipLootCargoLimit",
    "bPapyrusArrayNoLimit",
    "bPhotoModeActorsAllowNonCompanions",
    "bRecalculateLocationLevelAlways",
    "bRestoreModsUninstalledWarning",
    "bSelectiveHandscannerMenuSounds",
    "bSelectiveHandscannerMenuSoundsClose",
    "bShowPlanetTemperatureInGalaxyStarMapMenu",
    "bSilentMenusFeature",
    "bTestFixInfiniteQuestInitialization",
    "bUseAnyWeaponInHandscanner",
    "bUseAnyWeaponInHandscannerDisableForcedWeaponStateChange",
};

// The option that gates the part of the install pass that changed a site.
std::string FixOf(const game::sites::InstallSite& site) {
    struct SiteGate {
        int block;
        std::uint64_t id; // 0: every other site of the block
        const char* gate;
    };
    // The first matching row wins, so rows with an ID must stand before their block's 0 row. In
    // block 16, ID 151140 finds bEngineLoadOptimizerAIUpdatePatch, while an ID not listed falls
    // through to the row with 0. Put first, that row would hide the others.
    static const SiteGate kGates[] = {
        {1, 0, "bFixPapyrusIsInDialogueWithPlayer"},
        {2, 0, "bFixPapyrusUnequipAll"},
        {3, 0, "bFixSetScalePlayer"},
        {4, 1536857, "bFixPhotoModeFacialExpression"},
        {4, 0, "bFixPhotoModeFacialExpression or bPhotoModeActorsAllowNonCompanions"},
        {5, 0, "bFixPlayerFacialExpression, bFixFlashlightUnEquip or bFixNPCHeadtrackingAndMakeup"},
        {6, 0, "bFixMenuActorSpacesuit"},
        {7, 0, "bDisableFastTravelRestrictions"},
        {8, 0, "bDisableBackgroundConsoleCallLogging"},
        {9, 0, "bCompanionDrawSheatheWeaponAfterPlayerDelay"},
        {10, 0, "bTestFixInfiniteQuestInitialization"},
        {11, 0, "bFixCompanionFacialExpression or bFixCompanionSpacesuitAutoEquip"},
        {12, 0, "bRecalculateLocationLevelAlways"},
        {13, 0, "bEyeContactNPCHello"},
        {14, 0, "bCanUseAnyFurnitureInZeroG"},
        {15, 0, "bKeepVanillaSpaceshipDecoration"},
        {16, 151140, "bEngineLoadOptimizerAIUpdatePatch"},
        {16, 138064, "bEngineLoadOptimizerHandscannerMenuStutterFix"},
        {16, 138074, "bEngineLoadOptimizerHandscannerMenuStutterFix"},
        {16, 137854, "bEngineLoadOptimizerHandscannerMenuStutterFix"},
        {16, 0, "bEngineLoadOptimizerActorBackgroundProcessPatches"},
        {17, 0, "bUseAnyWeaponInHandscanner"},
        {18, 0, "bUseAnyWeaponInHandscannerDisableForcedWeaponStateChange"},
        {19, 0, "bPapyrusArrayNoLimit"},
        {20, 0, "bSilentMenusFeature or bSelectiveHandscannerMenuSoundsClose"},
        {21, 0, "bDataMenuShowGameDateAndPlanetTimescale"},
        {22, 0, "bAcrylicMessageBoxMenu"},
        {23, 0, "bDisableSaveModMark"},
        {24, 0, "bRestoreModsUninstalledWarning"},
        {25, 0, "bNoSpaceshipLootCargoLimit"},
        {26, 0, "bNoGravJumpLimit"},
        {27, 0, "bFixDialogueFacialExpression"},
        {28, 0, "bFixSpaceshipCombatCrewDialogueCoolDown"},
        {29, 84811, "bLoadingScreenOptions"},
        {29, 84731, "bLoadingScreenOptions"},
        {29, 166621, "bLoadingScreenOptions"},
        {29, 166633, "bLoadingScreenOptions"},
        {29, 139571, "bLoadingScreenOptionsSeamlessFastTravelFromHandscannerMenuInLoadedArea"},
        {29, 143146, "bLoadingScreenOptionsSeamlessFastTravelFromSurfaceMapMenuInLoadedArea"},
        {29, 141379, "bLoadingScreenOptionsInstantFadeBackAfterDataMenuClose"},
        {29, 0, "bLoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation"},
        {30, 0, "bGetGameSettingConsoleFunctionBoolFix"},
        {31, 0, "bFixPhotoModeEyeTracking"},
        {32, 0, "bFixHandscannerMenuUnscannedPlanetResources"},
        {33, 0, "bBreakUpDepositsWithAnyWeapon"},
        {34, 0, "bFixFootIK"},
        {35, 0, "bFixCameraActorCollision"},
        {36, 0, "bShowPlanetTemperatureInGalaxyStarMapMenu"},
    };
    // The frame driver's call serves every fix with a per-frame step.
    if (site.block == 3 && site.id == 153799 && site.offset == 0x4C5) {
        // Must be checked before the table, where block 3's row would put this call down to
        // bFixSetScalePlayer alone.
        return "the frame driver (any fix with a per-frame step)";
    }
    for (const auto& gate : kGates) {
        if (gate.block == site.block && (gate.id == 0 || gate.id == site.id)) {
            return gate.gate;
        }
    }
    // Blocks 1 to 36 each have a row with ID 0, so this is reached only by a block the table does
    // not know. A new block needs a row of its own.
    return "?";
}

// The length check comes first because the subtraction is unsigned: with a longer ending it would
// wrap round, and compare would throw for a position past the end.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Keys that are not fixes or options: they log, debug, or choose the file read.
bool StaysOff(const std::string& key) {
    // rfind with position 0 can match only at the start, which makes it a prefix test. "bDebugX"
    // stays off, while "bFixFootIK" matches nothing here and is switched on.
    return key == "bEngineLoadOptimizerActorBackgroundProcessPatchesCompatibilityMode" || key == "bPreferCustomINI" ||
           key == "bSetScaleLogForceDisabled" || key.rfind("bDebug", 0) == 0 || EndsWith(key, "Logger") ||
           EndsWith(key, "EyeContactLogging") || EndsWith(key, "EyeTrackLogging");
}

// "  bFoo \r" has its first kept character at 2 and its last at 5, so 4 characters remain: "bFoo".
// Text of blanks alone returns early, as there is no first position to count from. The carriage
// return is in the set because getline leaves it on lines that end in CR LF.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

// The result has one element for each install site, in the list's order, and PrintChangedSites
// relies on that order.
std::vector<std::vector<std::uint8_t>> ReadInstallSites() {
    std::vector<std::vector<std::uint8_t>> bytes;
    for (const auto& site : game::sites::InstallSites()) {
        bytes.push_back(game::ReadImage(SiteAddress(site), site.length));
    }
    return bytes;
}

// Returns the number of sites whose bytes differ. The header is printed even when nothing changed.
int PrintChangedSites(const std::vector<std::vector<std::uint8_t>>& before, std::ostream& out) {
    const auto& sites = game::sites::InstallSites();
    int changed = 0;
    out << "  block  kind        site                       runs  before                            after              "
           "      "
           "         "
           "fix (the option that gates it)\n";
    // Stops at the shorter of the two lists, so a snapshot with fewer sites is not read past its
    // end.
    for (std::size_t i = 0; i < sites.size() && i < before.size(); ++i) {
        const auto& site = sites[i];
        const auto now = game::ReadImage(SiteAddress(site), site.length);
        if (now == before[i]) {
            continue;
        }
        ++changed;
        // The address is built in its own stream because hex and uppercase stay set on a stream;
        // on the caller's they would turn the block and run numbers into hex.
        std::ostringstream where;
        where << "Starfield.exe + 0x" << std::uppercase << std::hex << (SiteAddress(site) - game::Image().base);
        // setw holds for the next item only, but left and right stay set, so the row ends with
        // std::right for the next block number. Widths pad and do not cut: 32 characters hold 11
        // bytes of hex, and a longer site pushes the later columns over.
        out << "  " << std::setw(5) << site.block << "  " << std::left << std::setw(10)
            << game::sites::KindName(site.kind) << "  " << std::setw(25) << where.str() << "  " << std::right
            << std::setw(4) << game::Runs(SiteAddress(site), site.length) << "  " << std::left << std::setw(32)
            << Hex(before[i]) << "  " << std::setw(32) << Hex(now) << "  " << FixOf(site) << std::right << "\n";
    }
    return changed;
}

// Rewrites the option lines and copies the others as they are, then adds the install options the
// text did not set. "bFixFootIK = 0" becomes "bFixFootIK=1", and whatever stood after the equals
// sign is dropped.
std::string AllOnSettings(const std::string& text) {
    std::istringstream in(text);
    std::ostringstream out;
    std::set<std::string> seen;
    std::string line;
    bool hasSection = false;
    while (std::getline(in, line)) {
        const auto equals = line.find('=');
        // A line without an equals sign gets an empty key, which the size test below turns away.
        const std::string key = equals == std::string::npos ? std::string() : Trim(line.substr(0, equals));
        hasSection = hasSection || Trim(line).rfind('[', 0) == 0;
        // A switch is a "b" followed by a capital, so "base=3" is copied untouched. The cast
        // matters because isupper is undefined for negative characters. A commented-out
        // ";bFixFootIK=0" is copied too and not counted as seen, so the active key is still added
        // at the end.
        if (key.size() > 1 && key[0] == 'b' && std::isupper(static_cast<unsigned char>(key[1])) &&
            line.find(';') != 0) {
            seen.insert(key);
            out << key << "=" << (StaysOff(key) ? "0" : "1") << "\n";
        } else {
            out << line << "\n";
        }
    }
    // A section line anywhere in the text is enough; without one the options get a [Settings]
    // heading, put in front.
    std::string result = hasSection ? out.str() : "[Settings]\n" + out.str();
    // These lines are added at the end, so they belong to whichever section comes last in the
    // text. The seen set keeps a key from being written twice.
    for (const char* key : kInstallGates) {
        if (seen.count(key) == 0) {
            result += std::string(key) + "=1\n";
        }
    }
    // This key is not among the install options above and has to stay off, so it is written as 0
    // when the text does not have it.
    if (seen.count("bEngineLoadOptimizerActorBackgroundProcessPatchesCompatibilityMode") == 0) {
        result += "bEngineLoadOptimizerActorBackgroundProcessPatchesCompatibilityMode=0\n";
    }
    return result;
}

} // namespace runner
