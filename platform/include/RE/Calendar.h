#pragma once

// The game's calendar and its global values.

#include "RE/TESForm.h"

namespace RE {

struct TESGlobal : TESForm {
    std::uint8_t pad38[0x10]; // 0x38
    float value;              // 0x48
    std::uint32_t pad4C;      // 0x4C
};
RE_OFFSET(TESGlobal, value, 0x48)

struct Calendar {
    void* pad00;      // 0x00
    TESGlobal* year;  // 0x08 years since 2000
    TESGlobal* month; // 0x10
    TESGlobal* day;   // 0x18
    TESGlobal* hour;  // 0x20 hours of the day, with their fraction
};
RE_OFFSET(Calendar, year, 0x08)
RE_OFFSET(Calendar, month, 0x10)
RE_OFFSET(Calendar, day, 0x18)
RE_OFFSET(Calendar, hour, 0x20)

// The object that knows the current planet's local time.
struct PlanetTimeHolder {
    std::uint8_t pad000[0xEE8]; // 0x000
    float localTimeHours;       // 0xEE8 -1.0 when there is none
    std::uint32_t padEEC;       // 0xEEC
};
RE_OFFSET(PlanetTimeHolder, localTimeHours, 0xEE8)

// The camera object that holds the camera root node.
struct NiAVObject;
struct CameraRootHolder {
    std::uint8_t pad00[0x80]; // 0x00
    NiAVObject* cameraRoot;   // 0x80
    std::uint8_t pad88[0x08]; // 0x88
};
RE_OFFSET(CameraRootHolder, cameraRoot, 0x80)

inline constexpr std::uint64_t kCalendarId = 878435;         // pointer to the calendar
inline constexpr std::uint64_t kPlanetTimeHolderId = 878833; // pointer to that object
inline constexpr std::uint64_t kCameraObjectId = 887308;     // pointer to the camera object

} // namespace RE
