// Menus and the hand scanner play their sounds every time. The feature silences every
// menu sound that passes the game's sound-name check, or only the hand scanner's
// closing sound when the selective hand-scanner sounds ask for that.

#include "fixes/world/SilentMenusFeature.h"

#include "Helpers/Logging.h"
#include "settings/SettingsVariables.h"

#include <string_view>

namespace SilentMenusFeature {

bool TargetFuncStruct::IsEmptyBSFixedString(RE::BSFixedString* name) {
    if (name == nullptr) {
        return OriginalFunc(name);
    }
    const std::string_view text = name->c_str();
    if (bSilentMenusFeatureLogger && Log::Enabled(Log::Kind::Info)) {
        LOG_INFO("called | a1 [{}]", text);
    }
    if (bSilentMenusFeature) {
        return true;
    }
    if (!bSelectiveHandscannerMenuSounds || !bSelectiveHandscannerMenuSoundsClose) {
        return OriginalFunc(name);
    }
    if (!text.empty() && text == "UIMenuMonocleClose") {
        LOG_INFO("blocking UIMenuMonocleClose");
        return true;
    }
    return OriginalFunc(name);
}

} // namespace SilentMenusFeature
