// The compare-then-write primitives against the simulated game's code image.

#include "GameFixture.h"

#include "core/CodePatching.h"
#include "Helpers/Descriptions.h"
#include "Main/Main.h"
#include "settings/SettingsVariables.h"
#include "WinServices.h"

#include <fmt/format.h>

#include <algorithm>
#include <thread>

namespace {

// Both constants feed the GAME_AREA definition and Site(), so the bytes placed in the image and
// the address the tests write to can't drift apart.
constexpr std::uint64_t kPatchFn = 99000100;
constexpr std::uint32_t kSite = 0x40;
// The content tests expect at the site before they write. Several tests repeat parts of it as
// literals, such as 0x8A for the neighbour byte or [C7] in a log line, so a change here has to be
// carried over to them.
const std::vector<std::uint8_t> kSiteBytes = {0x40, 0x8A, 0xC7, 0x48, 0x8B, 0xCF};

GAME_AREA(PatchingTestSites) {
    game::DefineBytes(kPatchFn, kSite, kSiteBytes);
}

// Loads the plugin before each test body and gives the log comparisons a starting point: MarkLog()
// remembers how long the log is, NewMessages() returns what came after.
class Patching : public ktest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test writes to the
        // image without a loaded plugin.
        ASSERT_EQ(LoadPlugin().outcome, host::Outcome::Loaded);
        // Set after loading, so the expected lines don't depend on what start-up left in the
        // flags. Debug logging stays off because tests compare the complete list of new lines, and
        // trace lines would be among them.
        bLogging = true;
        bDebugLogging = false;
    }
    std::uintptr_t Site() const { return game::Address(kPatchFn, kSite); }
    // Messages logged after the plugin's start-up lines.
    std::vector<std::string> NewMessages() const {
        auto all = LogMessages();
        // The min keeps the erase inside the vector if the log is shorter than the mark. With a
        // mark of 5 and 7 lines, the last 2 remain; without a mark startLines_ is 0 and the whole
        // log comes back.
        all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(startLines_, all.size())));
        return all;
    }
    // Belongs directly before the calls under test. It may be called again in the same test to
    // drop the lines of an earlier step.
    void MarkLog() { startLines_ = LogMessages().size(); }
    std::size_t startLines_ = 0;
};

TEST_F(Patching, OneByteLiftsAndRestoresTheProtectionOf200Bytes) {
    // The counter is read as a difference, since loading the plugin may already have raised it.
    const int before = kwin::VirtualProtectCalls();
    ASSERT_TRUE(WriteBytes({0x90}, Site()));
    EXPECT_EQ(*reinterpret_cast<std::uint8_t*>(Site()), 0x90);
    // A one-element vector changes one byte; the neighbour still holds the second entry of
    // kSiteBytes.
    EXPECT_EQ(*reinterpret_cast<std::uint8_t*>(Site() + 1), 0x8A);
    // The span stays on one code page here: one lift, one restore.
    EXPECT_EQ(kwin::VirtualProtectCalls() - before, 2);
    EXPECT_EQ(kwin::QueryProtection(reinterpret_cast<void*>(Site())), PAGE_EXECUTE_READ);
    // Offset 199 is the last byte of a 200-byte span that starts at the site, far beyond the
    // single byte written.
    EXPECT_EQ(kwin::QueryProtection(reinterpret_cast<void*>(Site() + 199)), PAGE_EXECUTE_READ);
}

TEST_F(Patching, EachPageOfTheSpanGetsBackItsOwnProtection) {
    // Code followed by writable data, the write close to the end of the code page.
    auto* block = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, 0x2000, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(block, nullptr);
    DWORD old = 0;
    // Changes the first page alone; the second stays read-write, so the span below covers two
    // different protections.
    ASSERT_TRUE(VirtualProtect(block, 0x1000, PAGE_EXECUTE_READ, &old));
    // Twenty bytes before the page end: both written bytes stay on the code page, while a 200-byte
    // span reaches 180 bytes into the data page.
    const auto target = reinterpret_cast<std::uint64_t>(block + 0x1000 - 20);
    ASSERT_TRUE(WriteBytes({0xC3, 0xC3}, target));
    EXPECT_EQ(block[0x1000 - 20], 0xC3);
    EXPECT_EQ(kwin::QueryProtection(block), PAGE_EXECUTE_READ);
    // Restoring one saved value over the whole span would turn this page execute-read, and the
    // store below would fault.
    EXPECT_EQ(kwin::QueryProtection(block + 0x1000), PAGE_READWRITE);
    // The data page is still writable as the game expects.
    block[0x1000 + 8] = 1;
}

TEST_F(Patching, FailedLiftWritesNothing) {
    MarkLog();
    // The lift is the first VirtualProtect call of a write, so this failure strikes before a byte
    // has changed.
    kwin::FailNextVirtualProtect();
    EXPECT_FALSE(WriteBytes({0x90, 0x90}, Site()));
    EXPECT_EQ(game::ReadImage(Site(), 2), (std::vector<std::uint8_t>{0x40, 0x8A}));
    EXPECT_EQ(NewMessages(), std::vector<std::string>{"[error] [WriteBytes] VirtualProtect error 01."});
}

TEST_F(Patching, FailedRestoreReportsButKeepsTheBytes) {
    MarkLog();
    // Lets one call succeed and fails the next: the lift works, the restore doesn't.
    kwin::FailVirtualProtectAfter(1);
    const std::vector<std::uint8_t> bytes(3, 0x90);
    // False therefore doesn't mean that nothing was written. Here the three bytes are in place and
    // the return value reports the protection that couldn't be put back.
    EXPECT_FALSE(WriteBytes(bytes, Site()));
    EXPECT_EQ(game::ReadImage(Site(), 3), bytes);
    EXPECT_EQ(NewMessages(), std::vector<std::string>{"[error] [WriteBytes] VirtualProtect error 02."});
}

TEST_F(Patching, ZeroAddressAndEmptyVectorTouchNothing) {
    MarkLog();
    const int before = kwin::VirtualProtectCalls();
    EXPECT_FALSE(WriteBytes({0x90}, 0));
    EXPECT_FALSE(WriteBytes({}, Site()));
    EXPECT_FALSE(ReadCompareBytes({0x40}, 0));
    EXPECT_FALSE(ReadCompareBytes({}, Site()));
    EXPECT_TRUE(ReadBytes(0, 4).empty());
    EXPECT_TRUE(ReadBytes(Site(), -1).empty());
    EXPECT_TRUE(ReadBytes(Site(), 0).empty());
    EXPECT_EQ(kwin::VirtualProtectCalls(), before);
    EXPECT_EQ(game::ReadImage(Site(), kSiteBytes.size()), kSiteBytes);
    // Seven calls, five lines: ReadBytes with a size of -1 or 0 returns an empty vector without
    // logging. Both write and compare report an empty vector as an error.
    EXPECT_EQ(NewMessages(), (std::vector<std::string>{
                                 "[error] [WriteBytes] TargetAddressBytePtr is nullptr",
                                 "[error] [WriteBytes] BytesToWrite.size == 0",
                                 "[error] [ReadCompareBytes] TargetAddressBytePtr is nullptr",
                                 "[error] [ReadCompareBytes] BytesToCompareWith.size == 0",
                                 "[error] [ReadBytes] TargetAddressBytePtr is nullptr",
                             }));
}

TEST_F(Patching, EveryMismatchIsComparedAndLogged) {
    MarkLog();
    // First and third bytes differ; the compare does not stop at the first.
    EXPECT_FALSE(ReadCompareBytes({0x41, 0x8A, 0xC8}, Site()));
    // The first bracket is the byte in the image, the second the byte passed in. Index 1 matches
    // (8A) and gets no line.
    EXPECT_EQ(NewMessages(),
              (std::vector<std::string>{
                  "[error] [ReadCompareBytes]    (TargetAddress) original Byte value at (0) [40] is not equal to byte "
                  "to compare with [41]",
                  "[error] [ReadCompareBytes]    (TargetAddress) original Byte value at (2) [C7] is not equal to byte "
                  "to compare with [C8]",
              }));
    // The vector's length sets how much is compared, so the first three of the six site bytes are
    // enough for a match.
    EXPECT_TRUE(ReadCompareBytes(std::vector<std::uint8_t>(kSiteBytes.begin(), kSiteBytes.begin() + 3), Site()));
}

TEST_F(Patching, QuietCompareWritesNoLineWithoutDebugLogging) {
    MarkLog();
    // Both bytes differ here (40 and 8A against 00), which would give two error lines if the third
    // argument weren't true.
    EXPECT_FALSE(ReadCompareBytes({0x00, 0x00}, Site(), true));
    EXPECT_TRUE(ReadCompareBytes({0x40, 0x8A}, Site(), true));
    EXPECT_TRUE(NewMessages().empty());
}

TEST_F(Patching, DebugLinesTraceAWriteInOrder) {
    bDebugLogging = true;
    MarkLog();
    ASSERT_TRUE(WriteBytes({0x90}, Site()));
    // The list is compared as a whole, so it also fixes the order: lift (01), byte loop, restore
    // (02), done.
    EXPECT_EQ(NewMessages(), (std::vector<std::string>{
                                 "[info] [WriteBytes] sizeof(BytesToWrite) is: 1",
                                 "[info] [WriteBytes] (TargetAddress) bytePtr starting value is [40]. Proceeding...",
                                 "[info] [WriteBytes] VirtualProtect init 01.",
                                 "[info] [WriteBytes] VirtualProtect complete 01. Proceeding...",
                                 "[info] [WriteBytes]    (TargetAddress) Looping at (0)",
                                 "[info] [WriteBytes]    (TargetAddress) original Byte value at (0) changed from "
                                 "[40] to new Byte value [90]",
                                 "[info] [WriteBytes] VirtualProtect init 02.",
                                 "[info] [WriteBytes] VirtualProtect complete 02. Proceeding...",
                                 "[info] [WriteBytes] patching done.",
                             }));
    // Drops the write's lines so that front() below is the first line of the compare.
    MarkLog();
    EXPECT_TRUE(ReadCompareBytes({0x90}, Site()));
    const auto lines = NewMessages();
    ASSERT_FALSE(lines.empty());
    const auto offset = Site() - game::Image().base;
    EXPECT_EQ(lines.front(), "[info] [ReadCompareBytes] scanning bytes starting at address [Starfield.exe + 0x" +
                                 fmt::format("{:X}", offset) + "]");
}

TEST_F(Patching, VectorsLongerThan255BytesEnd) {
    // A byte-wide index would wrap at 256 and never finish.
    std::vector<std::uint8_t> expected = game::ReadImage(Site(), 300);
    EXPECT_TRUE(ReadCompareBytes(expected, Site()));
    EXPECT_EQ(ReadBytes(Site(), 300), expected);
}

TEST_F(Patching, ConcurrentWritersNeverLeaveAPageWritable) {
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run.
        writers.emplace_back([this, t] {
            for (int i = 0; i < 200; ++i) {
                // Thread t writes the value t at offset t, so the final bytes are 0, 1, 2, 3
                // however the threads interleave. The targets share a page: if two writes
                // overlapped, one could save the other's lifted protection as the original and
                // restore that last.
                WriteBytes({static_cast<std::uint8_t>(t)}, Site() + static_cast<std::uint64_t>(t));
            }
        });
    }
    // Joining comes before the checks, and destroying a thread that is still joinable would end
    // the process.
    for (auto& w : writers) {
        w.join();
    }
    EXPECT_EQ(kwin::QueryProtection(reinterpret_cast<void*>(Site())), PAGE_EXECUTE_READ);
    EXPECT_EQ(game::ReadImage(Site(), 4), (std::vector<std::uint8_t>{0, 1, 2, 3}));
}

struct HexCase {
    std::uint8_t byte;
    const char* text;
};

TEST(ByteText, UpperCaseWithoutLeadingZero) {
    // 0x0A gives "A" rather than "0A", while 0x10 keeps its zero because that one isn't leading.
    for (const auto& c : {HexCase{0x00, "0"}, HexCase{0x0A, "A"}, HexCase{0x10, "10"}, HexCase{0xFF, "FF"}}) {
        EXPECT_EQ(ByteToHexString(c.byte), c.text);
    }
}

TEST_F(Patching, AddressTexts) {
    const auto base = static_cast<std::uint64_t>(game::Image().base);
    EXPECT_EQ(GetAddressAsHex(0, true), "");
    EXPECT_EQ(GetAddressAsHex(0, false), "");
    EXPECT_EQ(GetAddressAsHexOrEmpty(0), "");
    // With true the image base is subtracted and the rest shown after the module name; with false
    // the absolute address is printed as it is.
    EXPECT_EQ(GetAddressAsHex(base + 0x1A2B, true), "Starfield.exe + 0x1A2B");
    EXPECT_EQ(GetAddressAsHex(0x7ff6abcdef01ULL, false), "7FF6ABCDEF01");
    EXPECT_EQ(GetAddressAsHexOrEmpty(base + 0x10), fmt::format("{:X}", base + 0x10));
    MarkLog();
    // An offset of zero or less has no module-relative form: the call logs an error and falls back
    // to the absolute address. The log shows the offset as signed decimal, so base - 0x10 appears
    // as -16.
    EXPECT_EQ(GetAddressAsHex(base, true), fmt::format("{:X}", base));
    EXPECT_EQ(GetAddressAsHex(base - 0x10, true), fmt::format("{:X}", base - 0x10));
    EXPECT_EQ(NewMessages(), (std::vector<std::string>{
                                 "[error] [GetAddressAsHex] calculated offset <= 0 --> [0]",
                                 "[error] [GetAddressAsHex] calculated offset <= 0 --> [-16]",
                             }));
}

} // namespace
