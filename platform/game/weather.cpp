// The rain's default-object form, whose wetness the game applies to the world.

#include "Game.h"
#include "World.h"

namespace {

constexpr std::uint32_t kWeatherRainDFOBFormID = 0x0005B85F;
constexpr std::uint8_t kDefaultObjectType = 0x6B;

struct DefaultObject {
    RE::TESForm form;         // 0x00
    std::uint8_t pad38[0x10]; // 0x38
    std::uint64_t object;     // 0x48 the rain's wetness
};
static_assert(offsetof(DefaultObject, object) == 0x48);

void CreateWeatherForm() {
    auto* dfob = game::world::CreateForm<DefaultObject>(kWeatherRainDFOBFormID, kDefaultObjectType);
    dfob->object = 0x57E7;
}

} // namespace

GAME_AREA(Weather) {
    game::OnBoot(&CreateWeatherForm);
}
