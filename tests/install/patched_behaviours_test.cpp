// The options that are byte patches alone change what the game does.

#include "InstallSupport.h"

#include <functional>
#include <limits>

namespace {

struct Option {
    const char* gate;
    std::function<std::uint64_t()> play; // the game doing what the option changes
    std::uint64_t vanilla;
    std::uint64_t patched;
};

template <class R, class... A> R Game(std::uint64_t id, A... args) {
    return reinterpret_cast<R (*)(A...)>(game::Address(id))(args...);
}

std::ostream& operator<<(std::ostream& out, const Option& o) {
    return out << o.gate;
}

class ByteOption : public installtest::InstallFixture, public testing::WithParamInterface<Option> {};

TEST_P(ByteOption, ChangesTheGamesBehaviour) {
    const Option& o = GetParam();
    UseGates({o.gate});
    Boot();
    EXPECT_EQ(o.play(), o.vanilla);
    ASSERT_EQ(Load().outcome, host::Outcome::Loaded);
    EXPECT_EQ(o.play(), o.patched);
}

INSTANTIATE_TEST_SUITE_P(
    Options, ByteOption,
    testing::Values(
        // furniture not made for zero gravity
        Option{"bCanUseAnyFurnitureInZeroG", [] { return Game<std::uint8_t>(102975, std::uint8_t{0}); }, 0, 1},
        // script arrays at the game's limit of 128, one past it, and far past
        // any limit: the game takes only the first, the option every size
        Option{"bPapyrusArrayNoLimit",
               [] {
                   std::uint64_t taken = 0;
                   for (const std::uint32_t size : {128u, 129u, 100'000u, std::numeric_limits<std::uint32_t>::max()}) {
                       taken = taken << 1 | std::uint64_t{Game<bool>(197894, std::uint64_t{0}, size)};
                   }
                   return taken;
               },
               0b1000, 0b1111},
        // a save while creations are installed: its mod mark
        Option{"bDisableSaveModMark", [] { return Game<std::uint8_t>(85097, std::uint8_t{1}); }, 1, 0},
        // loot into a ship of capacity 1000
        Option{"bNoSpaceshipLootCargoLimit", [] { return Game<std::uint32_t>(173895, std::uint32_t{1000}); }, 1000,
               std::numeric_limits<std::uint32_t>::max()},
        // a grav-jump route failing each of the three checks: one result code each
        Option{"bNoGravJumpLimit",
               [] {
                   return (std::uint64_t{Game<std::uint32_t>(173763, 1u)} << 16) |
                          (std::uint64_t{Game<std::uint32_t>(173763, 2u)} << 8) | Game<std::uint32_t>(173763, 3u);
               },
               0x010302, 0}),
    [](const auto& info) { return std::string(info.param.gate); });

} // namespace
