// What the plugin's game-object cache finds in the game: the singletons'
// pointers, the game values and settings it keeps the addresses of, the forms
// it looks up by form ID and the functions it keeps the addresses of. The areas
// that build the real player, interface, process lists and so on set these up
// first; at the last boot phase every one still missing gets a plain stand-in,
// so that the cache finds something wherever the game would have it.

#include "Forms.h"
#include "Game.h"

#include <cstdint>

namespace {

constexpr std::uint64_t kSingletonPointers[] = {
    878339, // interface
    865059, // player character
    878338, // process lists
    879425, // equipment manager
    881027, // main
    825890, // data handler
    878341, // crowd manager
    878432, // planet content manager
    856389, // workshop item keyword
    878523, // player camera
};

constexpr std::uint64_t kGameValues[] = {865892, 872673, 830293, 858788, 866636, 866633,
                                         866630, 866627, 843837, 865901, 842931, 842929};
constexpr std::uint64_t kGameSettings[] = {876881, 876500, 865598, 865616};
constexpr std::uint64_t kHandscannerSettings = 889586;
constexpr std::size_t kHandscannerSettingsSize = 0xF00;

constexpr std::uint8_t kKeywordType = 4;

struct CachedForm {
    std::uint32_t formID;
    std::uint8_t formType;
};
constexpr CachedForm kForms[] = {
    {0x0029FE18, kKeywordType}, // CantMoveClutterToCargoKeyword
    {0x0006FB66, kKeywordType}, // ElementalBlastAllowedResource
    {0x002491F6, 0},            // OutpostCargoLinkFaction
    {0x0023C7C1, kKeywordType}, // ArmorTypeSpacesuitHelmet
    {0x0023C7C0, kKeywordType}, // ArmorTypeSpacesuitBody
    {0x0023C7BF, kKeywordType}, // ArmorTypeSpacesuitBackpack
    {0x00194ABF, 0},            // ActorShouldShowSpacesuit
    {0x00024021, 0},            // BoostPackAV
    {0x00016503, kKeywordType}, // LocTypeSurface
    {0x00004A56, 0},            // ActionReload
    {0x00004A59, 0},            // ActionMelee
    {0x000638EB, kKeywordType}, // HarvestTypeMineral
    {0x000D755D, kKeywordType}, // AnimFaceArchetypeNeutral
    {0x0025E194, kKeywordType}, // ActorTypeHuman
    {0x00061E37, 0},            // DontLoopEmotions
    {0x0012BC08, 0},            // InventoryMenuImod
    {0x000174A2, 0},            // SQ_PlayerShip
    {0x00249FB3, kKeywordType}, // SpaceshipKeyword
    {0x00023C01, 0},            // CurrentCompanionFaction
    {0x0003BD86, 0},            // CurrentFollowerFaction
    {0x0010C414, kKeywordType}, // WeaponTypeMine
    {0x0004A0A6, kKeywordType}, // WeaponTypeThrown
    {0x000D755E, kKeywordType}, // AnimFaceArchetypePlayer
};

// The game functions whose addresses the cache keeps; areas that give one a
// behaviour define it, the rest record their calls.
constexpr std::uint64_t kCachedFunctions[] = {1536928, 171601,  170275,  170280, 106562, 172731,
                                              1537024, 2157110, 2157670, 151042, 108732, 170452};

constexpr std::size_t kStandInSize = 0x2000;

void FillMissing() {
    for (const auto id : kSingletonPointers) {
        auto*& held = *game::At<void*>(id);
        if (held != nullptr) {
            continue;
        }
        if (id == 856389) {
            auto* keyword = static_cast<RE::TESForm*>(game::ArenaAllocate(sizeof(RE::TESForm)));
            keyword->formType = kKeywordType;
            held = keyword;
        } else {
            held = game::ArenaAllocate(kStandInSize);
        }
    }
    for (const auto& form : kForms) {
        if (game::forms::Find(form.formID) == nullptr) {
            game::forms::Create(form.formID, form.formType);
        }
    }
}

} // namespace

GAME_AREA(CacheObjects) {
    for (const auto id : kSingletonPointers) {
        game::DefineObject(id, sizeof(void*));
    }
    for (const auto id : kGameValues) {
        game::DefineObject(id, sizeof(double));
    }
    for (const auto id : kGameSettings) {
        game::DefineObject(id, 0x18);
    }
    game::DefineObject(kHandscannerSettings, kHandscannerSettingsSize);
    for (const auto id : kCachedFunctions) {
        game::DefineRecorder(id);
    }
    game::OnBoot(&FillMissing, 100);
}
