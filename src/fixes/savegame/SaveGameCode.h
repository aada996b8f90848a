#pragma once

// The game's save files and plugin list, read far enough to tell which plugins
// a save relies on and which plugins the player has installed. A save file is
// outside input: no length, count or offset in it is trusted.

#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace SaveGameCode {

// A header claiming more decompressed data than this is refused: no save the
// game writes comes near it, and the reader never lets a file make it hold more.
inline constexpr std::uint64_t kMaxUncompressedDataSize = 1ULL << 30; // 1 GiB

inline constexpr std::size_t kHeaderSize = 72;

// The game's plugin list is a few kilobytes; what lies beyond this is not read.
inline constexpr std::size_t kMaxPluginsTxtSize = 4u << 20; // 4 MiB
// No plugin file name is longer; a longer name is logged cut.
inline constexpr std::size_t kMaxPluginNameLength = 260;

struct StarfieldSaveGameHeader {
    std::array<char, 4> sMagicBytes{};        // 0x00 "BCPS"
    std::uint32_t versionUnpacked = 0;        // 0x04
    std::array<std::uint8_t, 8> unused{};     // 0x08
    std::uint64_t unknown0 = 0;               // 0x10
    std::uint64_t compressedDataOffset = 0;   // 0x18
    std::uint64_t uncompressedDataSize = 0;   // 0x20
    std::uint32_t version1 = 0;               // 0x28
    std::uint32_t unknown1 = 0;               // 0x2C
    std::uint64_t sizeUncompressedChunks = 0; // 0x30
    std::uint64_t paddingSize = 0;            // 0x38 only the low 32 bits count
    std::uint32_t unknown2 = 0;               // 0x40
    std::array<char, 4> compressionType{};    // 0x44 "ZIP "
};

// A save as read: its header, its chunk table, its decompressed data and the
// plugin names found in that data.
struct StarfieldSaveGame {
    StarfieldSaveGameHeader header;
    std::int32_t iChunkCount = 0;
    std::vector<std::uint32_t> compressedChunkSizes;
    // Each stored size rounded up to the padding, in 64 bits (32 would wrap).
    std::vector<std::uint64_t> compressedChunkSizesWithPadding;
    std::string rawStringData;
    std::vector<std::string> PluginNames;
};

// The save folder as the game keeps it ("...\My Games\Starfield\Saves\"), or
// empty text when the Documents folder cannot be had.
std::string GetSaveGamePath();

// Reads the save sSaveGameName (file name with extension) of the save folder
// into the record. False after an error line when the file is not a save the
// reader understands; never throws.
bool GetReadSaveGame(const std::string& sSaveGameName, StarfieldSaveGame* SaveGame);

// The names of the game's plugin list, in file order: the active ones, the
// inactive ones, or both interleaved. Empty when the list cannot be read; then
// readable (when given) is set false, unless the list is simply missing, which
// reads as a list of no plugins. Never blocks on a file that is no regular one.
std::vector<std::string> GetPluginsTxtPlugins(bool active, bool inactive, bool* readable = nullptr);

// A name as the log shows it: one longer than a plugin file name can be is cut
// there, with its length.
std::string LoggedName(std::string_view name);

} // namespace SaveGameCode

// The regular files directly in the folder (a path in the game's form) whose
// extension is the given one. A missing folder gives an empty list; a name this
// system cannot spell is left out. Never throws.
std::vector<std::string> GetFilesWithExtension(const std::string& folder, const std::string& extension);

// One zlib stream over the chunks of a save. A chunk that follows a finished or
// failed stream starts a fresh one, since the game may compress each chunk on
// its own; a stream still going on continues into the next chunk. It inflates
// straight into the output, which grows only as data comes out of the stream.
class ZlibInflater {
  public:
    // The output grows by 16 KB at first, by up to this much once it is large.
    static constexpr std::size_t kBufferSize = 16384;
    static constexpr std::size_t kGrowth = 256u * 1024u;

    ZlibInflater();
    ~ZlibInflater();
    ZlibInflater(const ZlibInflater&) = delete;
    ZlibInflater& operator=(const ZlibInflater&) = delete;

    // Inflates the input, appending at most limit bytes to output. False when
    // the input is no zlib stream (or a damaged one); throws std::bad_alloc
    // when zlib reports its stream as broken.
    bool Decompress(const std::uint8_t* input, std::size_t size, std::string& output,
                    std::size_t limit = std::numeric_limits<std::size_t>::max());
    std::string Decompress(const std::string& input);

  private:
    z_stream stream_{};
    // The stream ended or failed in the last call: the next input starts anew.
    bool streamDone_ = false;
};
