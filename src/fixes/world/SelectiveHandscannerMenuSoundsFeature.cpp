// The hand scanner plays a sound for every kind of object it focuses and for its
// zoom; the feature switches each of them off as its setting says, by changing the
// first letter of the sound's name in the game's memory so that no sound matches it.

#include "fixes/world/SelectiveHandscannerMenuSoundsFeature.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "Main/Main.h"
#include "core/CodePatching.h"
#include "settings/SettingsVariables.h"

#include "Classes/GameContacts.h"

#include <cstring>
#include <string_view>

namespace SelectiveHandscannerMenuSoundsFeature {

namespace {

// ASCII 'U', the first letter of every name in kSounds. Writing kSilenced, ASCII 'E', over it
// turns "UIMenuMonocleOpen" into "EIMenuMonocleOpen"; writing kPlays brings the name back.
constexpr std::uint8_t kPlays = 0x55;
constexpr std::uint8_t kSilenced = 0x45;

// Ties a name to the id its address is resolved from and to its setting. The setting is held as a
// pointer, so each apply reads the current value and not the one from start-up.
struct MenuSound {
    const char* name;
    std::uint64_t id;
    const decltype(bSelectiveHandscannerMenuSoundsOpen)* setting;
};

// A setting that is true silences its sound. Each name must match the game's text exactly after
// the first letter, or HoldsSoundName refuses the address and the sound is left as it is.
const MenuSound kSounds[] = {
    {"UIMenuMonocleScannerResource3Rare", 414032, &bSelectiveHandscannerMenuSoundsFocusResource3Rare},
    {"UIMenuMonocleScannerResource2Uncommon", 414031, &bSelectiveHandscannerMenuSoundsFocusResource2Uncommon},
    {"UIMenuMonocleScannerResource1Common", 414030, &bSelectiveHandscannerMenuSoundsFocusResource1Common},
    {"UIMenuMonocleScannerResource5Unique", 414026, &bSelectiveHandscannerMenuSoundsFocusResource5Unique},
    {"UIMenuMonocleScannerResource4Exotic", 414025, &bSelectiveHandscannerMenuSoundsFocusResource4Exotic},
    {"UIMenuMonocleScannerPlant", 414023, &bSelectiveHandscannerMenuSoundsFocusPlant},
    {"UIMenuMonocleScannerAnimal", 414021, &bSelectiveHandscannerMenuSoundsFocusAnimal},
    {"UIMenuMonocleScannerNPC", 414028, &bSelectiveHandscannerMenuSoundsFocusNPC},
    {"UIMenuMonocleScannerMapMarker", 414018, &bSelectiveHandscannerMenuSoundsFocusMapMarker},
    {"UIMenuMonocleScannerEnvironmentalFeature", 414024, &bSelectiveHandscannerMenuSoundsFocusEnvironmentalFeature},
    {"UIMenuMonocleScannerZoomIn", 415292, &bSelectiveHandscannerMenuSoundsZoomIn},
    {"UIMenuMonocleScannerZoomOut", 415293, &bSelectiveHandscannerMenuSoundsZoomOut},
    {"UIMenuMonocleOpen", 415296, &bSelectiveHandscannerMenuSoundsOpen},
};

// The text at the address is the sound's name but for its first letter, and ends
// there: only then is its first byte the switch of that sound.
bool HoldsSoundName(std::uintptr_t address, std::string_view soundName) {
    // An empty name has to be turned away here, because begin() + 1 below would step past its end.
    if (address == 0 || soundName.empty()) {
        return false;
    }
    // The first letter is left out because it may be in either state. For "UIMenuMonocleOpen", 17
    // letters long, this compares 16 letters and the closing zero, starting at address + 1.
    std::vector<std::uint8_t> rest(soundName.begin() + 1, soundName.end());
    // Without the closing zero, a longer text that merely begins with this name would pass as
    // well.
    rest.push_back(0);
    return ReadCompareBytes(rest, address + 1, true);
}

} // namespace

// The bytes are written as given, so the caller must pass the value that fits disable; the flag
// itself only picks the already-done check and the messages.
void EnableDisableMonocleMenuSound(bool disable, std::vector<std::uint8_t> bytes, std::uintptr_t address,
                                   std::string soundName) {
    const std::string where = GetAddressAsHex(address, true);
    // Has to come before any write: an address that holds other text is logged and left untouched.
    if (!HoldsSoundName(address, soundName)) {
        LOG_ERROR("unexpected text at address: {} | not the MonocleMenu sound {}", where, soundName);
        return;
    }
    if (disable) {
        // Makes repeated applies harmless: a name already silenced is only logged, not written
        // again.
        if (ReadCompareBytes({kSilenced}, address, true)) {
            LOG_INFO("didn't disable already disabled MonocleMenu sound {} at address: {}", soundName, where);
            return;
        }
        if (!WriteBytes(bytes, address)) {
            const std::string text = "WriteBytes error while disabling sound " + soundName + " at address: " + where;
            LOG_ERROR("{}", text);
            ShowPluginMessageBox(text, true);
            return;
        }
        LOG_INFO("disabled MonocleMenu sound {} at address: {}", soundName, where);
        return;
    }
    // A name that was never silenced still starts with 'U' and ends here; the write below is for
    // one that an earlier apply changed.
    if (ReadCompareBytes({kPlays}, address, true)) {
        LOG_INFO("didn't enable already enabled MonocleMenu sound {} at address: {}", soundName, where);
        return;
    }
    if (!WriteBytes(bytes, address)) {
        const std::string text = "WriteBytes error while enabling sound " + soundName + " at address: " + where;
        LOG_ERROR("{}", text);
        ShowPluginMessageBox(text, true);
        return;
    }
    LOG_INFO("enabled MonocleMenu sound {} at address: {}", soundName, where);
}

} // namespace SelectiveHandscannerMenuSoundsFeature

void ApplySelectiveHandscannerMenuSounds() {
    using namespace SelectiveHandscannerMenuSoundsFeature;
    if (!bSelectiveHandscannerMenuSounds) {
        return;
    }
    const auto& addresses = GameAddresses<kSounds>();
    // The index pairs the two tables: addresses[i] is taken as the place of kSounds[i]'s name. A
    // sound that fails its check or its write doesn't stop the ones after it.
    for (std::size_t i = 0; i < std::size(kSounds); ++i) {
        const auto& sound = kSounds[i];
        const std::uintptr_t address = addresses[i];
        const bool disable = *sound.setting;
        // Flag and byte come from the same setting, so they can't disagree: true passes 0x45,
        // false passes 0x55.
        EnableDisableMonocleMenuSound(disable, {disable ? kSilenced : kPlays}, address, sound.name);
    }
}
