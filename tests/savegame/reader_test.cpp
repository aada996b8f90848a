// The save reader over save files the simulated game writes: every layout the
// game uses, the shapes of its data, and files that lie about themselves.

#include "AllocationSeam.h"
#include "SaveFixture.h"

#include "fixes/savegame/SaveGameCode.h"

#include "KWinControl.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using game::saves::Filler;
using game::saves::MakeSave;
using game::saves::SaveData;
using game::saves::SaveFile;
using game::saves::Streams;
using game::saves::WriteSave;
using SaveGameCode::GetReadSaveGame;
using SaveGameCode::StarfieldSaveGame;

// Several chunks of data whose last plugin name lies only in the last chunk.
std::string ManyChunkData() {
    std::string data = SaveData({"Starfield.esm", "Constellation.esm", "MyMod.esm"}, 300);
    data += Filler(20000, 7);
    // The length of 2 is given because a string built from the bare literal would stop at its zero
    // byte. The filler that follows keeps the name from being the very end of the data.
    data += std::string("\x11\x00", 2) + "LastChunkOnly.esm";
    data += Filler(10, 9);
    return data;
}

const std::vector<std::string> kManyChunkNames = {"Starfield.esm", "Constellation.esm", "MyMod.esm",
                                                  "LastChunkOnly.esm"};

class SaveReader : public ktest::SaveFixture {
  protected:
    // Writes the save first and then skips the log, so that a later NewLines holds what the reader
    // itself said. The save object belongs to the caller, who can inspect what was filled in even
    // when the result is false.
    bool Read(const std::string& fileName, const std::string& bytes, StarfieldSaveGame& save) {
        WriteSave(fileName, bytes);
        SkipLines();
        return GetReadSaveGame(fileName, &save);
    }
};

// One way of storing the same data. chunkSize is the uncompressed size of a chunk, padding the
// multiple its stored size is rounded up to, and padLast tells whether the last chunk is padded as
// well.
struct Layout {
    const char* name;
    Streams streams;
    std::uint64_t chunkSize;
    std::uint64_t padding;
    bool padLast;
};

TEST_F(SaveReader, EveryChunkLayoutGivesTheSameNamesInOrder) {
    const std::string data = ManyChunkData();
    const Layout layouts[] = {
        {"a stream per chunk", Streams::OnePerChunk, 4096, 16, true},
        {"one stream across the chunks", Streams::OneAcrossAllChunks, 4096, 16, true},
        {"a stream per chunk, last chunk unpadded", Streams::OnePerChunk, 4096, 16, false},
        {"one stream, page padding, last chunk unpadded", Streams::OneAcrossAllChunks, 4096, 4096, false},
        {"a padding that is no power of two", Streams::OnePerChunk, 4096, 24, true},
        {"no padding", Streams::OnePerChunk, 4096, 1, true},
        {"a single chunk", Streams::OnePerChunk, 1 << 20, 16, true},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        SaveFile file = MakeSave(data, layout.chunkSize, layout.streams, layout.padding);
        // Set before Bytes() builds the file, as MakeSave has no argument for it.
        file.padLastChunk = layout.padLast;
        // A new object for each layout, so names or sizes left from the previous one cannot
        // satisfy the checks.
        StarfieldSaveGame save;
        ASSERT_TRUE(Read("Layout.sfs", file.Bytes(), save));
        EXPECT_EQ(save.PluginNames, kManyChunkNames);
        // Names alone could match although bytes between them were lost or repeated where chunks
        // join; comparing the whole data rules that out.
        EXPECT_EQ(save.rawStringData, data);
        EXPECT_EQ(save.iChunkCount, static_cast<std::int32_t>(file.chunks.size()));
        EXPECT_EQ(save.compressedChunkSizes, file.chunkSizes);
        EXPECT_EQ(std::string(save.header.sMagicBytes.data(), 4), "BCPS");
        EXPECT_EQ(save.header.uncompressedDataSize, data.size());
    }
}

TEST_F(SaveReader, LogsTheHeaderChunksAndNames) {
    StarfieldSaveGame save;
    SaveFile file = MakeSave(SaveData({"Starfield.esm", "MyMod.esm"}), 4096, Streams::OnePerChunk);
    // The value is logged in decimal and in hexadecimal: 0x1F appears as "31 (0x1F)".
    file.versionUnpacked = 0x1F;
    ASSERT_TRUE(Read("Logged.sfs", file.Bytes(), save));
    const auto lines = NewLines();
    // These lines are compared whole, so the blank after "ZIP" counts: the field has four
    // characters. The data fits into one chunk of 4096, hence the count of 1.
    for (const char* line :
         {"[info] [GetReadSaveGame] called | sSaveGameName [Logged.sfs]", "[info] [GetReadSaveGame] sMagicBytes = BCPS",
          "[info] [GetReadSaveGame] versionUnpacked = 31 (0x1F)", "[info] [GetReadSaveGame] compressionType = ZIP ",
          "[info] [GetReadSaveGame] iChunkCount = 1", "[info] [GetReadSaveGame] compressedChunkSizes = 1",
          "[info] [GetReadSaveGame] saved plugin [0]  --->  [Starfield.esm]",
          "[info] [GetReadSaveGame] saved plugin [1]  --->  [MyMod.esm]"}) {
        EXPECT_TRUE(Has(lines, line)) << line;
    }
    EXPECT_TRUE(HasPart(lines, "[info] [GetReadSaveGame] decompressed chunk at (0) | SaveGame.rawStringData.size ["));

    // The reader's lines need their own key besides the log's.
    bSaveGameCodeLogger = false;
    // The read must still succeed with the key off: it silences the lines and changes nothing
    // else.
    ASSERT_TRUE(Read("Logged.sfs", file.Bytes(), save));
    EXPECT_TRUE(NewLines().empty());
}

TEST_F(SaveReader, NamesAreCutAfterTheirExtensionAsSpelled) {
    std::string data = Filler(100);
    // Case is kept ("Mixed.ESM"), and text that runs on after the extension is dropped, so
    // "Trailing.esmTEXT" becomes "Trailing.esm". "Plain.txt" and "PlayerName" are readable text
    // without the extension and give no name.
    for (const char* piece : {"Mixed.ESM", "Trailing.esmTEXT", "Plain.txt", "x.esm", "PlayerName"}) {
        data += std::string(1, '\x01') + piece;
    }
    // The separator is built apart from the text because a hex escape takes every hex digit that
    // follows: in "\x02after.Esm" it would swallow the "a" and the "f".
    data += std::string(1, '\x02') + "after.Esm";
    StarfieldSaveGame save;
    ASSERT_TRUE(Read("Names.sfs", MakeSave(data, 4096, Streams::OnePerChunk).Bytes(), save));
    EXPECT_EQ(save.PluginNames, (std::vector<std::string>{"Mixed.ESM", "Trailing.esm", "x.esm", "after.Esm"}));

    StarfieldSaveGame none;
    // Data without any plugin name is still a successful read; what makes a read fail is having no
    // data.
    ASSERT_TRUE(
        Read("NoNames.sfs", MakeSave(Filler(500) + "\x01PlayerName", 4096, Streams::OnePerChunk).Bytes(), none));
    EXPECT_TRUE(none.PluginNames.empty());
    EXPECT_FALSE(none.rawStringData.empty());
}

// The scan passes runs of separators a word at a time: a name must be found
// at every alignment after runs of every kind of separator byte, and the
// bytes 126 and 127, which look printable to a word test, still separate.
TEST_F(SaveReader, NamesAreFoundAfterSeparatorRunsAtEveryAlignment) {
    std::string data;
    std::vector<std::string> expected;
    int n = 0;
    // 0x1F is the last byte below the blank and 0x80 the first beyond ASCII, so both edges of the
    // readable range are tried. 0x7F and 0x7E lie at its upper end and 0x00 and 0xFF are the
    // extremes of a byte.
    for (const char separator : {'\x00', '\x1F', '\x7E', '\x7F', '\x80', '\xFF'}) {
        // Runs of up to 17 bytes are longer than two eight-byte words. The growing runs also shift
        // where names begin: M0.esm starts at offset 1, M1.esm at 9, M2.esm at 18 and M3.esm at
        // 28.
        for (std::size_t run = 1; run <= 17; ++run) {
            data += std::string(run, separator);
            const std::string name = "M" + std::to_string(n++) + ".esm";
            data += name;
            expected.push_back(name);
        }
    }
    // The last name touches the end of the data, so it must be found with no separator to close
    // it.
    data += std::string(9, '\x7E') + "End.esm";
    expected.push_back("End.esm");
    StarfieldSaveGame save;
    ASSERT_TRUE(Read("Runs.sfs", MakeSave(data, 4096, Streams::OnePerChunk).Bytes(), save));
    EXPECT_EQ(save.PluginNames, expected);
}

TEST_F(SaveReader, APaddingOfZeroStoresNothingToRead) {
    SaveFile file = MakeSave(SaveData({"MyMod.esm"}), 4096, Streams::OnePerChunk, 0);
    StarfieldSaveGame save;
    EXPECT_FALSE(Read("PadZero.sfs", file.Bytes(), save));
    EXPECT_TRUE(Has(NewLines(), "[error] [GetReadSaveGame] SaveGame->rawStringData is empty"));
    // The braces make one element of value 0, not an empty vector: the chunk is in the table, but
    // its padded size is 0, so no bytes are taken from the file for it.
    EXPECT_EQ(save.compressedChunkSizesWithPadding, std::vector<std::uint64_t>{0});
}

TEST_F(SaveReader, NothingIsReadWithoutTheMarkerFile) {
    // A folder by that name cannot be opened as a file, whoever runs the test.
    std::filesystem::create_directory(gameDir_ / "s_d.txt");
    StarfieldSaveGame save;
    EXPECT_FALSE(Read("Marker.sfs", MakeSave(SaveData({"MyMod.esm"}), 4096, Streams::OnePerChunk).Bytes(), save));
    const auto lines = NewLines();
    EXPECT_TRUE(Has(lines, "[error] [GetReadSaveGame] std::ifstream error: !out.is_open()"));
    // The marker file is opened before the chunks are read, so its failure must leave the data
    // untouched.
    EXPECT_FALSE(HasPart(lines, "reading compressed chunk"));
    EXPECT_TRUE(save.rawStringData.empty());
}

TEST_F(SaveReader, TheMarkerFileIsCreatedEmpty) {
    StarfieldSaveGame save;
    ASSERT_TRUE(Read("Marker.sfs", MakeSave(SaveData({"MyMod.esm"}), 4096, Streams::OnePerChunk).Bytes(), save));
    // Reading a save has a side effect in the game folder: this file is created there and stays
    // behind with no content.
    ASSERT_TRUE(std::filesystem::is_regular_file(gameDir_ / "s_d.txt"));
    EXPECT_EQ(std::filesystem::file_size(gameDir_ / "s_d.txt"), 0u);
}

TEST_F(SaveReader, RefusesWhatItCannotReach) {
    StarfieldSaveGame save;
    EXPECT_FALSE(GetReadSaveGame("", &save));
    // The null check must come before the save is used. Its own log line is looked for below,
    // because the missing file alone would also give false.
    EXPECT_FALSE(GetReadSaveGame("Missing.sfs", nullptr));
    EXPECT_FALSE(GetReadSaveGame("Missing.sfs", &save));
    auto lines = NewLines();
    EXPECT_TRUE(Has(lines, "[error] [GetReadSaveGame] sSaveGameName is empty"));
    EXPECT_TRUE(Has(lines, "[error] [GetReadSaveGame] SaveGame is nullptr"));
    EXPECT_TRUE(HasPart(lines, "[error] [GetReadSaveGame] std::filesystem::file_size error for Save Game path ["));

    std::filesystem::create_directories(game::saves::SaveFolder() / "Folder.sfs");
    EXPECT_FALSE(GetReadSaveGame("Folder.sfs", &save));
    // What asking for the size of a folder gives differs between systems, so the check asks for
    // some line and not for a certain text.
    EXPECT_FALSE(NewLines().empty());

    // With no documents folder the save path is empty, and the reader must stop there instead of
    // trying the bare file name.
    kwin::SetFolders("", "");
    EXPECT_EQ(SaveGameCode::GetSaveGamePath(), "");
    EXPECT_FALSE(GetReadSaveGame("Any.sfs", &save));
    lines = NewLines();
    EXPECT_TRUE(Has(lines, "[error] [GetSaveGamePath] couldn't get path to CSIDL_MYDOCUMENTS"));
    EXPECT_TRUE(Has(lines, "[error] [GetReadSaveGame] sSaveGamePath is empty"));
}

// Overwrites eight bytes in place, in the machine's own byte order. It does not grow the string,
// so at + 8 must not exceed its size. The tests use it on header fields: 24 is the offset of the
// compressed data, 32 the uncompressed size and 48 the chunk size.
void Put64(std::string& bytes, std::size_t at, std::uint64_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof(value));
}

// The line is the beginning or a part of the expected error, not necessarily the whole of it.
struct Hostile {
    const char* name;
    std::string bytes;
    std::string line;
};

// A header and size table as the game writes them, followed by the given
// bytes in place of the chunks.
std::string Table(std::uint64_t dataSize, std::uint64_t chunkSize, const std::vector<std::uint32_t>& sizes,
                  std::size_t fileSize) {
    SaveFile file;
    file.uncompressedDataSize = dataSize;
    file.sizeUncompressedChunks = chunkSize;
    file.paddingSize = 1;
    file.chunkSizes = sizes;
    std::string bytes = file.Bytes();
    // The file is filled up to fileSize but never cut below its header and table, as the larger
    // size wins. The filler byte 0x5A cannot begin a zlib stream, whose first byte has 8 in its
    // low four bits.
    bytes.resize(std::max(bytes.size(), fileSize), '\x5A');
    return bytes;
}

TEST_F(SaveReader, HostileFilesEndAtOnceWithoutLargeAllocations) {
    const std::string good = MakeSave(SaveData({"MyMod.esm"}), 4096, Streams::OnePerChunk).Bytes();
    // Changes one eight-byte field of a copy of the good save, so each such case is wrong in a
    // single place.
    auto with = [&](std::size_t at, std::uint64_t value) {
        std::string bytes = good;
        Put64(bytes, at, value);
        return bytes;
    };
    // A data size of 1,000,000,000 in chunks of 1 byte claims as many table entries of 4 bytes.
    // With the 72 bytes of header the table would end at 4,000,000,072, in a file of 1024 bytes.
    std::string billion = with(32, 1'000'000'000);
    Put64(billion, 48, 1);
    billion.resize(1024, '\0');
    std::string magic = good;
    magic[3] = 'X';
    std::string lz4 = good;
    // The library name is the last field of the header, bytes 68 to 71.
    lz4.replace(68, 4, "LZ4 ");
    // A million chunks that claim to hold nothing.
    const std::string zeroSizes =
        Table(1'000'000ULL * 64, 64, std::vector<std::uint32_t>(1'000'000, 0), 4'000'072 + 1024);
    // Sizes that each fit the file but together run past its end.
    const std::string pastEnd = Table(4096ULL * 1024, 4096, std::vector<std::uint32_t>(1024, 1000), 64 * 1024);
    // Garbage of 1 MB behind a header claiming 1 GiB in chunks of 1 MiB.
    const std::string garbage =
        Table(SaveGameCode::kMaxUncompressedDataSize, 1 << 20, std::vector<std::uint32_t>(1024, 1000), 1 << 20);

    const std::string e = "[error] [GetReadSaveGame] ";
    // In the case that runs past the end, the table of 1024 entries ends at 72 + 4096 = 4168.
    // Chunk 61 starts at 4168 + 61 * 1000 = 65168 and would end at 66168, past 65536, while chunk
    // 60 still fits. The garbage case passes these size checks, since 4168 + 1,024,000 is below 1
    // MiB, and fails because no chunk inflates.
    const std::vector<Hostile> files = {
        {"chunk size 0", with(48, 0), e + "sizeUncompressedChunks is 0"},
        {"a count of a billion in 1 KB", billion,
         e + "chunk size table of [1000000000] entries ends at [4000000072], past the end of the file [1024]"},
        {"offset 2^40", with(24, 1ULL << 40), e + "compressedDataOffset [1099511627776] is outside the chunks' part"},
        {"offset inside the header", with(24, 16), e + "compressedDataOffset [16] is outside the chunks' part"},
        {"cut inside the size table", good.substr(0, 74), e + "chunk size table of [1] entries ends at [76]"},
        {"under 72 bytes", good.substr(0, 40), e + "the file has [40] bytes, fewer than a header's [72]"},
        {"an empty file", std::string(), e + "the file has [0] bytes, fewer than a header's [72]"},
        {"BCPX", magic, e + "MagicBytes is not BCPS | it is [BCPX]"},
        {"not zlib", lz4, e + "sLib is not ZIP  | it is [LZ4 ]"},
        {"more data than the limit", with(32, SaveGameCode::kMaxUncompressedDataSize + 1),
         e + "uncompressedDataSize [1073741825] is above the limit of [1073741824] bytes"},
        {"a million chunks of stored size 0", zeroSizes, e + "the stored size of chunk (0) is 0"},
        {"chunk sizes that sum past the end", pastEnd,
         e + "chunk (61) of [1000] bytes at [65168] ends past the end of the file [65536]"},
        {"1 MB of garbage claiming 1 GiB", garbage, e + "SaveGame->rawStringData is empty"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        StarfieldSaveGame save;
        WriteSave("Hostile.sfs", file.bytes);
        SkipLines();
        const auto start = std::chrono::steady_clock::now();
        // Watching starts after the file is written and ends before the first check, so that the
        // largest allocation counted is the reader's and not the test's.
        ktest::allocations::Watch();
        const bool read = GetReadSaveGame("Hostile.sfs", &save);
        const std::size_t largest = ktest::allocations::Stop();
        EXPECT_FALSE(read);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        // The table of a million entries takes 4,000,000 bytes, so a reader that loaded it in one
        // piece would break this bound.
        EXPECT_LT(largest, 64u * 1024u);
        const auto lines = NewLines();
        EXPECT_TRUE(HasPart(lines, file.line)) << file.line;
        // One error line, and the reader's lines do not grow with the file's claims.
        EXPECT_EQ(
            std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("[error]", 0) == 0; }),
            1);
        // The garbage case has 1024 chunks; one line for each of them would go far beyond this.
        EXPECT_LE(lines.size(), 24u);
        EXPECT_TRUE(save.rawStringData.empty());
        EXPECT_TRUE(save.PluginNames.empty());
    }
}

TEST_F(SaveReader, AChunkSizePastTheFileIsRefusedBeforeAnythingIsRead) {
    SaveFile file = MakeSave(SaveData({"Starfield.esm", "MyMod.esm"}), 1 << 20, Streams::OnePerChunk);
    // Rounded up in 32 bits this size would wrap to 0.
    file.chunkSizes[0] = 0xFFFFFFF1;
    // The size was changed after the chunk was made, so the table claims nearly 4 GiB while the
    // stored bytes stay as few as before.
    const std::string bytes = file.Bytes();
    StarfieldSaveGame save;
    WriteSave("Huge.sfs", bytes);
    SkipLines();
    ktest::allocations::Watch();
    const bool read = GetReadSaveGame("Huge.sfs", &save);
    const std::size_t largest = ktest::allocations::Stop();
    EXPECT_FALSE(read);
    EXPECT_TRUE(HasPart(NewLines(), "[error] [GetReadSaveGame] chunk (0) of [4294967281] bytes at ["));
    EXPECT_FALSE(HasPart(NewLines(), "reading compressed chunk"));
    // A refused size is not left in the save object, so callers cannot mistake it for a checked
    // one.
    EXPECT_TRUE(save.compressedChunkSizes.empty());
    EXPECT_LT(largest, 64u * 1024u);
}

// The limit is a limit, not a refusal of the largest saves: a header at it is
// read, its data capped there.
TEST_F(SaveReader, AHeaderAtTheLimitIsRead) {
    const std::string data = SaveData({"Starfield.esm", "MyMod.esm"});
    SaveFile file = MakeSave(data, 1 << 20, Streams::OnePerChunk);
    file.uncompressedDataSize = SaveGameCode::kMaxUncompressedDataSize;
    // The chunk size is raised together with the data size so that the count stays 1. With chunks
    // of 1 MiB the header would ask for 1024 table entries, and the file has one.
    file.sizeUncompressedChunks = SaveGameCode::kMaxUncompressedDataSize;
    StarfieldSaveGame save;
    ASSERT_TRUE(Read("AtLimit.sfs", file.Bytes(), save));
    EXPECT_EQ(save.PluginNames, (std::vector<std::string>{"Starfield.esm", "MyMod.esm"}));
    // The result has the length of the data really stored, not the size the header claims.
    EXPECT_EQ(save.rawStringData, data);
    EXPECT_EQ(save.iChunkCount, 1);
    EXPECT_EQ(save.header.uncompressedDataSize, SaveGameCode::kMaxUncompressedDataSize);
}

TEST_F(SaveReader, DataBeyondTheHeadersSizeIsNotInflated) {
    // 100 MiB of zeros shrink to a small stream, while the header below admits 64 KiB, so a reader
    // that trusted the stream would inflate 1600 times too much.
    const std::string zeros = game::saves::Compress(std::string(100u << 20, '\0'));
    SaveFile file;
    file.uncompressedDataSize = 64 * 1024;
    file.sizeUncompressedChunks = 64 * 1024;
    file.chunkSizes = {static_cast<std::uint32_t>(zeros.size())};
    file.chunks = {zeros};
    StarfieldSaveGame save;
    // Written directly instead of through Read, because the watch must start between the writing
    // and the reading.
    WriteSave("Bomb.sfs", file.Bytes());
    ktest::allocations::Watch();
    const bool read = GetReadSaveGame("Bomb.sfs", &save);
    const std::size_t largest = ktest::allocations::Stop();
    // Stopping at the header's size counts as success: the data is cut, not refused.
    EXPECT_TRUE(read);
    EXPECT_EQ(save.rawStringData.size(), 64u * 1024u);
    EXPECT_LT(largest, 2 * zeros.size() + 256u * 1024u);
}

TEST_F(SaveReader, AChunkThatIsNoZlibStreamAddsNothing) {
    SaveFile file = MakeSave(SaveData({"MyMod.esm"}), 4096, Streams::OnePerChunk);
    // Two bytes replace two, so the size table and the offsets still fit and the damage lies in
    // the zlib header alone.
    file.chunks[0].replace(0, 2, "\xFF\xFF");
    StarfieldSaveGame save;
    EXPECT_FALSE(Read("Damaged.sfs", file.Bytes(), save));
    EXPECT_TRUE(Has(NewLines(), "[error] [GetReadSaveGame] SaveGame->rawStringData is empty"));
}

TEST_F(SaveReader, AFailedAllocationIsAFalseResultNotAnException) {
    WriteSave("Alloc.sfs", MakeSave(ManyChunkData(), 4096, Streams::OnePerChunk).Bytes());
    // Each number lets that many allocations pass first, which moves the failure deeper into the
    // read. The save has many chunks so that even 40 allocations are not enough to finish it.
    for (long failAfter : {0L, 3L, 12L, 40L}) {
        SCOPED_TRACE(failAfter);
        StarfieldSaveGame save;
        SkipLines();
        bool read = true;
        ktest::allocations::Watch(failAfter);
        EXPECT_NO_THROW(read = GetReadSaveGame("Alloc.sfs", &save));
        // Stopped before the checks, which allocate memory themselves and must not be made to
        // fail.
        ktest::allocations::Stop();
        EXPECT_FALSE(read);
        EXPECT_TRUE(HasPart(NewLines(), "[error] [GetReadSaveGame] exception while reading save [Alloc.sfs]"));
    }
}

TEST_F(SaveReader, TheListingKeepsTheSavesAndSurvivesWhatItCannotList) {
    const auto folder = game::saves::SaveFolder();
    WriteSave("a.sfs", "x");
    WriteSave("b.sfs", "x");
    WriteSave("notes.txt", "x");
    std::filesystem::create_directories(folder / "dir.sfs");
    // A name outside the narrow code page: listed where the system can spell
    // it, left out where it cannot, never a failure.
    {
        std::ofstream out(folder / std::filesystem::path(u8"\u4E2D\u6587.sfs"), std::ios::binary);
        out << "x";
    }
    const std::string windowsFolder = SaveGameCode::GetSaveGamePath();
    std::vector<std::string> files;
    ASSERT_NO_THROW(files = GetFilesWithExtension(windowsFolder, ".sfs"));
    std::vector<std::string> names;
    for (const auto& f : files) {
        // The listing gives whole paths, so they are reduced to file names before comparing.
        names.push_back(std::filesystem::path(f).filename().string());
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "a.sfs"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "b.sfs"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "notes.txt"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "dir.sfs"), names.end());
    // Three at most: the two plain saves, and the one outside the code page where the system can
    // spell it.
    EXPECT_LE(names.size(), 3u);

    // The folder path already ends in a backslash, so the name is simply appended. A folder that
    // does not exist gives an empty list.
    EXPECT_TRUE(GetFilesWithExtension(windowsFolder + "Nowhere\\", ".sfs").empty());
}

} // namespace
