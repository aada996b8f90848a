// With seamless fast travel the player cannot tell which targets will still load.
// The feature marks a distant target in the fast-travel confirmation.

#include "fixes/menus/SeamlessFastTravelNotifyAboutDistantLocation.h"

namespace LoadingScreenOptions::SeamlessFastTravelFromHandscannerAndSurfaceMapMenuInLoadedArea::
    LoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation {

std::uint32_t* TargetFuncStruct::CreateMessageBoxTextMonocleMenu(std::uint32_t* text, const char* body) {
    return OriginalFuncCreateMessageBoxTextMonocleMenu(text, body);
}

void TargetFuncStruct::LookupFastTravelTargetRefMonocleMenu(std::uint64_t a1, std::uint32_t targetRefHandle,
                                                            std::uint64_t a3) {
    OriginalFuncLookupFastTravelTargetRefMonocleMenu(a1, targetRefHandle, a3);
}

std::uint64_t TargetFuncStruct::CreateMessageBoxTextSurfaceMapMenu(std::uint64_t a1, std::uint64_t a2, const char* text,
                                                                   std::uint64_t a4, std::uint32_t a5) {
    return OriginalFuncCreateMessageBoxTextSurfaceMapMenu(a1, a2, text, a4, a5);
}

std::uint64_t TargetFuncStruct::LookupFastTravelTargetRefSurfaceMapMenu(std::uint64_t a1, std::uint32_t* handle) {
    return OriginalFuncLookupFastTravelTargetRefSurfaceMapMenu(a1, handle);
}

} // namespace
  // LoadingScreenOptions::SeamlessFastTravelFromHandscannerAndSurfaceMapMenuInLoadedArea::LoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation
