// The code sites of the plugin's install pass, with the bytes the game has
// there: relative calls to the game functions they reach, the script engine's
// native registrations, and the instructions the byte patches expect.

#include "Game.h"
#include "InstallSites.h"

#include "RE/TESObjectREFR.h"

#include <cstring>

namespace game::sites {

namespace {

// A chosen result is an integer, so a float travels as its bit pattern in the low 32 bits:
// 0x3F800000 comes back as 1.0, whereas the integer 1 would give a tiny number, not 1.0. memcpy
// reads the bits without breaking the aliasing rules.
float FloatResult(std::uint64_t id, float fallback) {
    const auto chosen = ChosenResult(id);
    if (!chosen) {
        return fallback;
    }
    const auto bits = static_cast<std::uint32_t>(*chosen);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The game functions behind hooked calls whose arguments or results are not
// all integers: they record what they got and answer as the game would.

// A reference's scale as the game answers it: its 3D's when built, else the
// stored percentage.
float ScaleOf(const RE::TESObjectREFR* ref) {
    if (ref == nullptr) {
        return 0.0f;
    }
    // Both pointers are tested because a reference can be loaded before its 3D exists. While the
    // 3D is there it wins, even if the stored percentage differs.
    if (ref->loadedData != nullptr && ref->loadedData->data3D != nullptr) {
        return ref->loadedData->data3D->scale;
    }
    // A stored 150 answers 1.5.
    return static_cast<float>(ref->refScale) / 100.0f;
}

// Records the call first, so it shows up whether or not a result was chosen. Without a choice, the
// answer follows the reference's current state, and a null reference gives 0.
float GameGetScale(RE::TESObjectREFR* reference) {
    Record(kGetScale, {Arg(reference)});
    return FloatResult(kGetScale, ScaleOf(reference));
}

// The same answer as GameGetScale under the script native's signature. It has an ID of its own, so
// its calls and chosen results stay apart from those of the plain function.
float GameGetScaleNative(void* vm, std::uint64_t stackId, RE::TESObjectREFR* reference) {
    Record(kGetScaleNative, {Arg(vm), stackId, Arg(reference)});
    return FloatResult(kGetScaleNative, ScaleOf(reference));
}

// The reference takes the scale into its stored percentage and its 3D.
std::uint64_t GameSetScaleNative(void* vm, std::uint64_t stackId, RE::TESObjectREFR* reference, float scale) {
    Record(kSetScaleNative, {Arg(vm), stackId, Arg(reference), Arg(scale)});
    // 655.35 is the largest value the field can hold: 65535 as a 16-bit percentage. A scale out of
    // range, or a NaN, which fails both comparisons, changes neither the percentage nor the 3D.
    if (reference != nullptr && scale >= 0.0f && scale <= 655.35f) {
        // Adding 0.5 before the cast rounds to nearest. A scale of 0.337 is stored as 34 while the
        // 3D gets exactly 0.337, so ScaleOf answers 0.337 with 3D and 0.34 without.
        reference->refScale = static_cast<std::uint16_t>(scale * 100.0f + 0.5f);
        if (reference->loadedData != nullptr && reference->loadedData->data3D != nullptr) {
            reference->loadedData->data3D->scale = scale;
        }
    }
    // A chosen result replaces the return value alone; the scale has been applied by this point.
    return ChosenResult(kSetScaleNative).value_or(0);
}

// The two slots of the actor's table: each records itself and then does the
// game's work, which the game also offers as a function of its own.
std::uint64_t ModifyAnimationUpdateData(void* actor, std::uint64_t updateData) {
    Record(kModifyAnimationUpdateDataSlotImpl, {Arg(actor), updateData});
    using Func = std::uint64_t (*)(void*, std::uint64_t);
    // Called by address, so the call shows up twice: under the slot's ID and under the function's.
    // That tells a call through the table from one made straight to the function.
    return reinterpret_cast<Func>(Address(151042))(actor, updateData);
}

std::uint64_t GetDesiredSpacesuitVisibility(void* actor) {
    Record(kGetDesiredSpacesuitVisibilitySlotImpl, {Arg(actor)});
    using Func = std::uint64_t (*)(void*);
    // Like the slot above, it passes on what the function at this ID returns.
    return reinterpret_cast<Func>(Address(1536928))(actor);
}

} // namespace

// Lays out what InstallSites() lists: each row there starts at a site defined here or lies within
// one, or names a slot of the actor's table. When an ID or offset changes here, change its row as
// well.
GAME_AREA(InstallSites) {
    DefineFunction(kGetScale, &GameGetScale);
    DefineFunction(kGetScaleNative, &GameGetScaleNative);
    DefineFunction(kSetScaleNative, &GameSetScaleNative);

    // A native site is the instruction that loads a function's address when the engine registers
    // it, not a call. Its rows in the table are seven bytes long, against five for a call.
    DefineNativeSite(172037, 0x2EEB, kIsInDialogueWithPlayerNative);
    DefineNativeSite(170311, 0x2CEA, kUnequipAllNative);
    // The patched bytes stand 0x1A after the call in both halves of this function: 0x4DF after
    // 0x4C5, and 0x6C1 after 0x6A7.
    DefineBytes(153799, 0x4DF, {0xC5, 0xFA, 0x11, 0x41, 0x3C});
    DefineBytes(153799, 0x6C1, {0xC5, 0xFA, 0x11, 0x41, 0x3C});
    DefineCallSite(153799, 0x4C5, kUpdateNodeScale1stP);
    DefineCallSite(153799, 0x6A7, kUpdateNodeScale3rdP);
    DefineCallSite(108846, 0xA8, kGetScale);
    DefineNativeSite(172037, 0x2451, kGetScaleNative);
    DefineNativeSite(172037, 0x477E, kSetScaleNative);
    // Several sites may reach one function. Each has its own entry, because redirecting one call
    // leaves the other callers as they were.
    DefineCallSite(1721639, 0xB7, kCanBePhotoModeActor);
    DefineCallSite(1721640, 0x13, kCanBePhotoModeActor);
    DefineCallSite(1536857, 0xB2, kCanBePhotoModeActor);
    // This call goes through a pointer and takes six bytes on x86-64, one more than a direct call.
    // The table therefore has two rows for it: five bytes at 0x1C1C and the remaining one at
    // 0x1C21.
    DefineIndirectCallSite(152677, 0x1C1C, kSheatheWeapon, kSheatheWeaponPointer);
    DefineCallSite(1536857, 0x1B, kApplyPhotoModeActorExpressionOverride);
    DefineCallSite(1536857, 0x3D, kApplyPhotoModeActorExpressionOverride);
    DefineCallSite(1536857, 0xBE, kApplyPhotoModeActorExpressionOverride);
    DefineCallSite(151076, 0x156, kShouldHidePlayerSpacesuit);
    DefineCallSite(153804, 0x83, kHideSpacesuit);
    DefineCallSite(138791, 0x169, kInventoryMenuActor);
    DefineBytes(146831, 0x1A0, {0x40, 0x8A, 0xC7});
    DefineBytes(153381, 0x95D, {0x41, 0x0F, 0xB6, 0xC5});
    DefineCallSite(142780, 0x1B, kShipFastTravel);
    DefineCallSite(142956, 0x84, kShipFastTravel);
    // These three bytes run straight into the call at 0x7C, and the table treats the two as one
    // stretch: eight bytes from 0x79. Keep them adjacent.
    DefineBytes(153443, 0x79, {0x48, 0x8B, 0xCF});
    DefineCallSite(153443, 0x7C, kFastTravelEncumbranceTest);
    DefineCallSite(166327, 0xBC9, kConsoleLogPrint);
    DefineBytes(152677, 0x1AD2, {0x76, 0x24});
    DefineCallSite(196953, 0x156, kDumpPapyrusStacks);
    DefineCallSite(84771, 0x1C2, kCalculateLocationLevel);
    DefineCallSite(84808, 0x21D, kCalculateLocationLevel);
    DefineCallSite(106675, 0xA3, kSayHello);
    DefineCallSite(106675, 0x103, kSayHello);
    DefineBytes(102975, 0x78, {0x40, 0x8A, 0xC7});
    DefineCallSite(1721326, 0x30B, kCanItemBePlacedInContainer);
    DefineBytes(85994, 0x4E, {0xB0, 0x01});
    DefineCallSite(154167, 0x116, kActorHighProcessNearPlayer);
    DefineCallSite(128489, 0x120, kActorHighProcessNearPlayer);
    // Six bytes again, split in the table into five at 0x3B3 and one at 0x3B8.
    DefineIndirectCallSite(151140, 0x3B3, kIsDead, kIsDeadPointer);
    DefineCallSite(152566, 0x41, kActorHighProcessUpdate);
    DefineCallSite(138064, 0x29, kHighlightAllScannableObjects);
    DefineCallSite(138074, 0x15, kHighlightsAndAllowsScanningObject);
    DefineCallSite(137854, 0x3F2, kStartMonocleMenuObjectHighlight);
    DefineCallSite(139661, 0xF2, kMonocleMenuWeaponTest);
    DefineCallSite(139661, 0xC2, kMonocleMenuWeaponTest);
    DefineCallSite(139661, 0x15E, kMonocleMenuWeaponTest);
    // The table names just the last of these five bytes, at 0x87; the four before it give it its
    // context.
    DefineBytes(139661, 0x83, {0x41, 0x83, 0x7F, 0x20, 0x01});
    DefineCallSite(139624, 0x65, kMonocleMenuWeaponTest2);
    DefineCallSite(153785, 0x53, kMonocleMenuWeaponTest3);
    DefineCallSite(153811, 0x32, kChangeWeaponState);
    DefineCallSite(153811, 0x5F, kChangeWeaponState);
    DefineBytes(197894, 0x217, {0x81, 0xFA, 0x80, 0x00, 0x00, 0x00, 0x76, 0x2E});
    DefineCallSite(167343, 0x32, kIsEmptyBSFixedString);
    DefineCallSite(134211, 0x2D6, kFillLocalEnvironmentData);
    DefineCallSite(167046, 0xC2, kSetMessageBoxMenuFlags);
    DefineBytes(85097, 0x83, {0x8A, 0xC3});
    DefineCallSite(167308, 0xEB, kHandleSaveSelectedCheckSaveGame);
    DefineCallSite(167308, 0xBF, kPreCheckSaveSelected);
    DefineCallSite(1869664, 0x12D, kInitiateVanillaSaveLoadCallback);
    DefineCallSite(1869664, 0x10B, kInitiateVanillaSaveLoadCallback);
    DefineCallSite(1869664, 0x154, kInitiateModSaveLoadCallback);
    DefineCallSite(147924, 0xA9, kFillConfirmFailedPreLoadChecksText);
    DefineCallSite(173895, 0x26, kShipCargoCapacity);
    // For this function the table's rows cover three bytes each, although six, six and five are
    // laid out here. A row's length is thus not always the length of its definition.
    DefineBytes(173763, 0x9F6, {0x41, 0xBE, 0x01, 0x00, 0x00, 0x00});
    DefineBytes(173763, 0x751, {0x41, 0xBE, 0x03, 0x00, 0x00, 0x00});
    DefineBytes(173763, 0x6E6, {0xB8, 0x02, 0x00, 0x00, 0x00});
    DefineCallSite(151259, 0x78, kResetFacialExpressionToSpeaking);
    DefineCallSite(146839, 0x11D, kSayDialogue);
    DefineBytes(146839, 0xF2, {0x41, 0xFF, 0xD0});
    DefineCallSite(84811, 0x180, kGameFadeOutFadeIn);
    DefineCallSite(84731, 0x24A, kGameFadeOutFadeIn);
    DefineCallSite(166621, 0x150, kInvokeInitFade);
    DefineCallSite(166633, 0x5E, kInvokeUpdateFade);
    DefineCallSite(139571, 0x1C, kFastTravel);
    DefineCallSite(143146, 0xAB, kFastTravel);
    DefineCallSite(139552, 0x281, kCreateMessageBoxTextMonocleMenu);
    DefineCallSite(139552, 0x58, kLookupFastTravelTargetRefMonocleMenu);
    DefineCallSite(143343, 0x110, kCreateMessageBoxTextSurfaceMapMenu);
    DefineCallSite(143343, 0xA9, kLookupFastTravelTargetRefSurfaceMapMenu);
    DefineCallSite(141379, 0xA5, kFaderMenuFade);
    DefineCallSite(141379, 0xB8, kFaderMenuFade);
    DefineCallSite(109559, 0x2A4, kLogConsoleCall);
    DefineCallSite(149003, 0x2A, kEvaluateEyeTracking);
    DefineCallSite(138106, 0xE5, kIsScannable);
    // Eleven bytes are laid out, from 0xB9C to 0xBA6, while the table's row covers the first
    // seven, up to 0xBA2.
    DefineBytes(156152, 0xB9C, {0x45, 0x33, 0xED, 0x84, 0xC0, 0x0F, 0x84, 0x20, 0x00, 0x00, 0x00});
    DefineCallSite(156152, 0xBC5, kCanBreakUpDeposit);
    DefineCallSite(166168, 0xBB2, kActorCollision);
    DefineCallSite(143180, 0x198, kPlanetTemperatureKeyword);
    DefineCallSite(143180, 0x1B2, kFillPlanetTemperatureText);

    // The size is a count of slots, hence the + 1: a last slot of index 5 needs six entries. This
    // slot must remain the highest one set, or the table has to grow with it.
    DefineVTable(kActorVTable, kGetDesiredSpacesuitVisibilitySlot + 1);
    SetVSlot(kActorVTable, kModifyAnimationUpdateDataSlot, &ModifyAnimationUpdateData);
    SetVSlot(kActorVTable, kGetDesiredSpacesuitVisibilitySlot, &GetDesiredSpacesuitVisibility);
    // The two slot functions above end in calls to these IDs, so both need something to answer
    // there.
    DefineRecorder(151042);
    DefineRecorder(1536928);
}

// The list is built on the first call, which C++ makes safe between threads, and lives until the
// program ends, so callers may keep the reference.
const std::vector<InstallSite>& InstallSites() {
    // A row ends with the offset and the length in bytes. Call rows are five long, native rows
    // seven and table rows eight, the size of a pointer. That is also why a slot is multiplied by
    // 8: slot 3 would start at byte 24.
    static const std::vector<InstallSite> sites = {
        {1, Kind::Native, 172037, 0x2EEB, 7},
        {2, Kind::Native, 170311, 0x2CEA, 7},
        {3, Kind::Bytes, 153799, 0x4DF, 5},
        {3, Kind::Bytes, 153799, 0x6C1, 5},
        {3, Kind::Call, 153799, 0x4C5, 5},
        {3, Kind::Call, 153799, 0x6A7, 5},
        {3, Kind::Call, 108846, 0xA8, 5},
        {3, Kind::Native, 172037, 0x2451, 7},
        {3, Kind::Native, 172037, 0x477E, 7},
        {4, Kind::Call, 1721639, 0xB7, 5},
        {4, Kind::Call, 1721640, 0x13, 5},
        {4, Kind::Call, 1536857, 0xB2, 5},
        {4, Kind::Call, 152677, 0x1C1C, 5},
        {4, Kind::WriteOnly, 152677, 0x1C21, 1},
        {4, Kind::Call, 1536857, 0x1B, 5},
        {4, Kind::Call, 1536857, 0x3D, 5},
        {4, Kind::Call, 1536857, 0xBE, 5},
        {5, Kind::Call, 151076, 0x156, 5},
        {5, Kind::Call, 153804, 0x83, 5},
        {6, Kind::Call, 138791, 0x169, 5},
        {7, Kind::Bytes, 146831, 0x1A0, 3},
        {7, Kind::Bytes, 153381, 0x95D, 4},
        {7, Kind::Call, 142780, 0x1B, 5},
        {7, Kind::Call, 142956, 0x84, 5},
        {7, Kind::Bytes, 153443, 0x79, 8},
        {8, Kind::Call, 166327, 0xBC9, 5},
        {9, Kind::Check, 152677, 0x1AD2, 2},
        {10, Kind::Call, 196953, 0x156, 5},
        {11, Kind::VTable, kActorVTable, kGetDesiredSpacesuitVisibilitySlot * 8, 8},
        {12, Kind::Call, 84771, 0x1C2, 5},
        {12, Kind::Call, 84808, 0x21D, 5},
        {13, Kind::Call, 106675, 0xA3, 5},
        {13, Kind::Call, 106675, 0x103, 5},
        {14, Kind::Bytes, 102975, 0x78, 3},
        {15, Kind::Check, 85994, 0x4E, 2},
        {15, Kind::Call, 1721326, 0x30B, 5},
        {16, Kind::Call, 154167, 0x116, 5},
        {16, Kind::Call, 128489, 0x120, 5},
        {16, Kind::Call, 151140, 0x3B3, 5},
        {16, Kind::WriteOnly, 151140, 0x3B8, 1},
        {16, Kind::Call, 152566, 0x41, 5},
        {16, Kind::WriteOnly, 138064, 0x29, 5},
        {16, Kind::Call, 138074, 0x15, 5},
        {16, Kind::Call, 137854, 0x3F2, 5},
        {17, Kind::WriteOnly, 139661, 0xF2, 5},
        {17, Kind::WriteOnly, 139661, 0xC2, 5},
        {17, Kind::WriteOnly, 139661, 0x15E, 5},
        {17, Kind::WriteOnly, 139661, 0x87, 1},
        {17, Kind::WriteOnly, 139624, 0x65, 5},
        {17, Kind::WriteOnly, 153785, 0x53, 5},
        {18, Kind::WriteOnly, 153811, 0x32, 5},
        {18, Kind::WriteOnly, 153811, 0x5F, 5},
        {19, Kind::Bytes, 197894, 0x217, 8},
        {20, Kind::Call, 167343, 0x32, 5},
        {21, Kind::WriteOnly, 134211, 0x2D6, 5},
        {22, Kind::Call, 167046, 0xC2, 5},
        {23, Kind::Bytes, 85097, 0x83, 2},
        {24, Kind::Call, 167308, 0xEB, 5},
        {24, Kind::Call, 167308, 0xBF, 5},
        {24, Kind::Call, 1869664, 0x12D, 5},
        {24, Kind::Call, 1869664, 0x10B, 5},
        {24, Kind::Call, 1869664, 0x154, 5},
        {24, Kind::Call, 147924, 0xA9, 5},
        {25, Kind::WriteOnly, 173895, 0x26, 5},
        {26, Kind::Bytes, 173763, 0x9F6, 3},
        {26, Kind::Bytes, 173763, 0x751, 3},
        {26, Kind::Bytes, 173763, 0x6E6, 3},
        {27, Kind::Call, 151259, 0x78, 5},
        {28, Kind::Call, 146839, 0x11D, 5},
        {28, Kind::Bytes, 146839, 0xF2, 3},
        {29, Kind::Call, 84811, 0x180, 5},
        {29, Kind::Call, 84731, 0x24A, 5},
        {29, Kind::Call, 166621, 0x150, 5},
        {29, Kind::Call, 166633, 0x5E, 5},
        {29, Kind::Call, 139571, 0x1C, 5},
        {29, Kind::Call, 143146, 0xAB, 5},
        {29, Kind::Call, 139552, 0x281, 5},
        {29, Kind::Call, 139552, 0x58, 5},
        {29, Kind::Call, 143343, 0x110, 5},
        {29, Kind::Call, 143343, 0xA9, 5},
        {29, Kind::WriteOnly, 141379, 0xA5, 5},
        {29, Kind::WriteOnly, 141379, 0xB8, 5},
        {30, Kind::Call, 109559, 0x2A4, 5},
        {31, Kind::Call, 149003, 0x2A, 5},
        {32, Kind::Call, 138106, 0xE5, 5},
        {33, Kind::Bytes, 156152, 0xB9C, 7},
        {33, Kind::Call, 156152, 0xBC5, 5},
        {34, Kind::VTable, kActorVTable, kModifyAnimationUpdateDataSlot * 8, 8},
        {35, Kind::Call, 166168, 0xBB2, 5},
        {36, Kind::Call, 143180, 0x198, 5},
        {36, Kind::Call, 143180, 0x1B2, 5},
    };
    return sites;
}

// Returns string literals, so the pointer stays valid and must not be freed.
const char* KindName(Kind kind) {
    // Has no default case, which lets a compiler warn when a new kind gets no name here.
    switch (kind) {
    case Kind::Call:
        return "call";
    case Kind::Native:
        return "native";
    case Kind::VTable:
        return "vtable";
    case Kind::Bytes:
        return "bytes";
    case Kind::WriteOnly:
        return "write only";
    case Kind::Check:
        return "check";
    }
    // Reached just by a value that matches none of the cases.
    return "?";
}

} // namespace game::sites
