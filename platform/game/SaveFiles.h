#pragma once

// The game's save files as it writes them: a "BCPS" header of 72 bytes, a
// table of the chunks' compressed sizes, and the zlib-compressed chunks, each
// padded to the header's alignment. Built at run time for the runner and the
// tests (no save is kept in the source tree); every field can be set to what
// a damaged or hostile file would hold.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace game::saves {

struct SaveFile {
    std::string magic = "BCPS";
    std::uint32_t versionUnpacked = 1;
    std::uint64_t unknown0 = 0;
    // 0 places the chunks right after the size table.
    std::uint64_t compressedDataOffset = 0;
    std::uint64_t uncompressedDataSize = 0;
    std::uint32_t version1 = 122;
    std::uint32_t unknown1 = 0;
    std::uint64_t sizeUncompressedChunks = 0;
    std::uint64_t paddingSize = 16;
    // The game's mark of a save made in a game with creations (1), at 0x40.
    std::uint32_t creationsMark = 0;
    std::string compressionType = "ZIP ";

    // One stored size per chunk; normally each chunk's compressed length.
    std::vector<std::uint32_t> chunkSizes;
    std::vector<std::string> chunks;
    // The last chunk padded like the others (the game's files end unpadded too).
    bool padLastChunk = true;

    // The file's bytes.
    std::string Bytes() const;
};

// How the decompressed data is cut into chunks.
enum class Streams {
    OnePerChunk,        // every chunk a zlib stream of its own
    OneAcrossAllChunks, // one stream, flushed at each chunk's end and split there
};

// A save holding data, cut into chunks of chunkSize decompressed bytes.
SaveFile MakeSave(const std::string& data, std::uint64_t chunkSize, Streams streams, std::uint64_t padding = 16);

// Decompressed data as the game lays out a save's plugin list: a count, then
// each name after its 16-bit length, among binary records that hold no text;
// fillerBytes of such records come before the list.
std::string SaveData(const std::vector<std::string>& plugins, std::size_t fillerBytes = 256);
// Binary bytes that read as no text (every byte below 32 or above 125).
std::string Filler(std::size_t count, std::uint32_t seed = 1);

// The game saves: it writes the save file name (with its extension) holding
// the plugin list, marked when the game's creations test (85097) says the
// game has creations installed (a plugin beyond the game's own masters).
inline constexpr std::uint64_t kAreCreationsInstalledId = 85097;
std::filesystem::path SaveGame(const std::string& fileName, const std::vector<std::string>& plugins);
// Whether the save file's header carries the creations mark (false for a file
// too short to have one).
bool CarriesCreationsMark(const std::filesystem::path& path);

// zlib-compressed bytes of data (one whole stream).
std::string Compress(const std::string& data);

// The folder the game keeps its saves in: Documents\My Games\Starfield\Saves.
std::filesystem::path SaveFolder();
// Writes the bytes as the save file name (with its extension) into the save folder.
std::filesystem::path WriteSave(const std::string& fileName, const std::string& bytes);
// The game's plugin list, Plugins.txt in the local application-data folder.
std::filesystem::path PluginsTxtPath();
void WritePluginsTxt(const std::string& content);

} // namespace game::saves
