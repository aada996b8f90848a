#pragma once

// With seamless fast travel the player cannot tell which targets will still load.
// The feature marks a distant target in the fast-travel confirmation.

#include <chrono>
#include <cstdint>

namespace LoadingScreenOptions::SeamlessFastTravelFromHandscannerAndSurfaceMapMenuInLoadedArea::
    LoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation {

// When the last distant target was chosen; the clock's epoch until the first.
extern std::chrono::steady_clock::time_point DistantFastTravelRequestTime;

void HandleFastTravelCallback(std::uint32_t targetMapMarkerRefHandle, bool bCalledFromMonocleMenu);
std::int64_t GetMillisecondsSinceDistantFastTravelRequest();

struct TargetFuncStruct {
    static std::uint64_t CreateMessageBoxTextMonocleMenu(unsigned long* target, const char* text);
    static std::uint64_t LookupFastTravelTargetRefMonocleMenu(std::uint64_t a1, std::uint32_t targetRefHandle,
                                                              std::uint64_t a3);
    static std::uint64_t CreateMessageBoxTextSurfaceMapMenu(std::uint64_t a1, std::uint64_t a2, const char* text,
                                                            std::uint64_t a4, std::uint32_t a5);
    static std::uint64_t LookupFastTravelTargetRefSurfaceMapMenu(std::uint64_t a1, std::uint32_t* handle);
    static inline decltype(&CreateMessageBoxTextMonocleMenu) OriginalFuncCreateMessageBoxTextMonocleMenu = nullptr;
    static inline decltype(&LookupFastTravelTargetRefMonocleMenu) OriginalFuncLookupFastTravelTargetRefMonocleMenu =
        nullptr;
    static inline decltype(&CreateMessageBoxTextSurfaceMapMenu) OriginalFuncCreateMessageBoxTextSurfaceMapMenu =
        nullptr;
    static inline decltype(&LookupFastTravelTargetRefSurfaceMapMenu)
        OriginalFuncLookupFastTravelTargetRefSurfaceMapMenu = nullptr;
};
} // namespace
  // LoadingScreenOptions::SeamlessFastTravelFromHandscannerAndSurfaceMapMenuInLoadedArea::LoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation
