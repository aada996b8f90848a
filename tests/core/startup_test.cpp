/*
 * Checks the plugin's version record field by field at fixed byte offsets, without starting the
 * game, then loads the plugin once and expects the banner in the log and one registered listener.
 */
#include "GameFixture.h"

#include "SFSE/SFSE.h"

#include <cstring>

namespace {

using ktest::GameFixture;

TEST(VersionRecord, FieldsAtTheirOffsetsAsTheHostReadsThem) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&SFSEPlugin_Version);
    auto u32 = [&](std::size_t offset) {
        std::uint32_t v;
        // Copying avoids reading an integer through a pointer of another type.
        std::memcpy(&v, bytes + offset, 4);
        return v;
    };
    EXPECT_EQ(sizeof(SFSEPlugin_Version), 604u);
    EXPECT_EQ(u32(0), 1u);
    EXPECT_EQ(u32(4), 0x08050000u);
    const char name[] = "Korrelind - SFSE Plugin by Tobrenwald";
    EXPECT_EQ(std::memcmp(bytes + 8, name, sizeof(name)), 0);
    // sizeof(name) counts the terminating null, so the loop starts right after it and covers the
    // rest of the 256-byte field.
    for (std::size_t i = 8 + sizeof(name); i < 264; ++i) {
        ASSERT_EQ(bytes[i], 0) << "name padding at " << i;
    }
    const char author[] = "Tobrenwald";
    EXPECT_EQ(std::memcmp(bytes + 264, author, sizeof(author)), 0);
    for (std::size_t i = 264 + sizeof(author); i < 520; ++i) {
        ASSERT_EQ(bytes[i], 0) << "author padding at " << i;
    }
    EXPECT_EQ(u32(520), 0u);
    EXPECT_EQ(u32(524), 8u);
    EXPECT_EQ(u32(528), 0x010E04A0u);
    // Sixteen four-byte slots from 528 to 591; the first is filled, the others must be zero.
    for (std::size_t i = 1; i < 16; ++i) {
        EXPECT_EQ(u32(528 + 4 * i), 0u);
    }
    EXPECT_EQ(u32(592), 0x00020100u);
    EXPECT_EQ(u32(596), 0u);
    EXPECT_EQ(u32(600), 0u);
}

TEST_F(GameFixture, LoadWritesTheBannerAndTheHostKeepsThePlugin) {
    const auto report = LoadPlugin();
    EXPECT_EQ(report.outcome, host::Outcome::Loaded);
    EXPECT_TRUE(LogHas("[info] [SFSEPlugin_Load] Korrelind - SFSE Plugin by Tobrenwald v8.5")) << LogText();
    EXPECT_EQ(host::ListenerCount(), 1);
}

} // namespace
