// The post-data-load work where the game does not give what it is asked for:
// a command table the address library leads to nothing, and an event source
// the game does not hand out.

#include "RuntimeFixture.h"

#include "Console.h"
#include "Events.h"
#include "KWinControl.h"

#include "../kit/AddressLibraryFormat.h"

#include <gmock/gmock.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using game::console::Table;
using ::testing::ExitedWithCode;
using ::testing::Not;

class Unprovided : public ktest::Runtime {
  protected:
    // Points the address library's entry for id at address 0, before the
    // plugin first reads the library.
    void LeadToNothing(std::uint64_t id) {
        BootGame();
        const auto path = gameDir_ / "Data" / "SFSE" / "Plugins" / kvlb::kFileName;
        std::vector<char> bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        bool found = false;
        for (std::size_t at = kvlb::kHeaderSize; at + kvlb::kEntrySize <= bytes.size(); at += kvlb::kEntrySize) {
            std::uint64_t entryId = 0;
            std::memcpy(&entryId, bytes.data() + at, sizeof(entryId));
            if (entryId == id) {
                const std::uint64_t offset = 0 - static_cast<std::uint64_t>(game::Image().base);
                std::memcpy(bytes.data() + at + 8, &offset, sizeof(offset));
                found = true;
            }
        }
        ASSERT_TRUE(found) << id;
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    }
};

struct NullTable {
    const char* name;
    std::uint64_t id;
    const char* gate;
    const char* table;   // the function that gives the table
    const char* missing; // the takeover's error line
};

std::ostream& operator<<(std::ostream& out, const NullTable& t) {
    return out << t.name;
}

class NullCommandTable : public Unprovided, public ::testing::WithParamInterface<NullTable> {};

// No entry can be found in a table that is not there: the command its setting
// promises is missing, and the game ends as for any missing entry.
TEST_P(NullCommandTable, FindsNothingAndEndsTheGameWithoutABox) {
    const auto& t = GetParam();
    LeadToNothing(t.id);
    Load({{t.gate, "1"}});
    EXPECT_EXIT(
        {
            kwin::SetMessageBoxEcho(true);
            DataLoaded();
        },
        ExitedWithCode(0), Not(::testing::HasSubstr("[message box]")));
    EXPECT_TRUE(LogHas(std::string("[error] [") + t.table + "] found command is nullptr"));
    EXPECT_TRUE(LogHas(std::string("[error] [HandleOnPostDataLoad] ") + t.missing));
    EXPECT_FALSE(LogHas("[info] [HandleOnPostDataLoad] installation complete"));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, NullCommandTable,
    ::testing::Values(NullTable{"Script", 841467, "bFixDuplicateAllItems", "GetFirstScriptCommand",
                                "DuplicateAllItems command couldn't be patched and DuplicateAllItems fix is active, "
                                "shutting down"},
                      NullTable{"Console", 841465, "bAddCommandSetTempRef", "GetFirstConsoleCommand",
                                "SetTemporaryReference command couldn't be registered and RegisterSetTempRef feature "
                                "is active, shutting down"}),
    [](const auto& info) { return std::string(info.param.name); });

// An event source the game does not hand out gets no sink and no line; the
// registrations around it go on.
TEST_F(Unprovided, EventSourceTheGameDoesNotHandOutIsNotRegisteredOn) {
    constexpr std::uint64_t kEquipSourceGetter = 107161;
    constexpr std::uint64_t kLocationSourceGetter = 107090;
    Load();
    game::SetFail(kEquipSourceGetter);
    DataLoaded();
    EXPECT_GT(game::Calls(kEquipSourceGetter), 0);
    EXPECT_TRUE(game::events::OtherSinks(game::events::Source(kEquipSourceGetter)).empty());
    EXPECT_FALSE(LogHas("[info] [HandleOnPostDataLoad] registered for TESEquipEvent"));
    for (const auto& call : game::History(RE::kAddEventSinkId)) {
        EXPECT_NE(call.args.at(0), 0u);
    }
    EXPECT_EQ(game::events::OtherSinks(game::events::Source(kLocationSourceGetter)).size(), 1u);
    EXPECT_TRUE(LogHas("[info] [HandleOnPostDataLoad] registered for BGSLocationLoadedEvent"));
    EXPECT_TRUE(LogHas("[info] [HandleOnPostDataLoad] installation complete"));
}

} // namespace
