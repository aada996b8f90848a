// The game reads a save's plugin list only when it loads the save, too late to
// warn the player. This reader takes the list from the save file itself.

#include "fixes/savegame/SaveGameCode.h"

#include "Helpers/Logging.h"
#include "fixes/savegame/SaveGameLog.h"
#include "WinServices.h"
#include "settings/SettingsVariables.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <new>
#include <string_view>

// The reader's lines are details a player asks for with a key of its own; its
// parts all write as the reader.
#define SAVE_LOG(kind, ...)                                                                                            \
    do {                                                                                                               \
        if (bSaveGameCodeLogger) {                                                                                     \
            SAVEGAME_LOG_AS(kind, "GetReadSaveGame", __VA_ARGS__);                                                     \
        }                                                                                                              \
    } while (0)
#define SAVE_LOG_INFO(...) SAVE_LOG(::Log::Kind::Info, __VA_ARGS__)
#define SAVE_LOG_ERROR(...) SAVE_LOG(::Log::Kind::Error, __VA_ARGS__)

namespace {

// A Windows shell folder ("personal", "local application data"), created when
// missing; empty text when the system has none.
std::string GetShellFolder(int folder) {
    char path[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, folder | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) {
        return {};
    }
    return std::string(path, ::strnlen(path, MAX_PATH));
}

// Fields of the header in file order; bytes the file does not hold stay zero.
template <class T> void ReadField(std::ifstream& stream, T& field) {
    stream.read(reinterpret_cast<char*>(&field), sizeof(field));
}

void ReadHeader(std::ifstream& stream, SaveGameCode::StarfieldSaveGameHeader& h) {
    ReadField(stream, h.sMagicBytes);
    ReadField(stream, h.versionUnpacked);
    ReadField(stream, h.unused);
    ReadField(stream, h.unknown0);
    ReadField(stream, h.compressedDataOffset);
    ReadField(stream, h.uncompressedDataSize);
    ReadField(stream, h.version1);
    ReadField(stream, h.unknown1);
    ReadField(stream, h.sizeUncompressedChunks);
    ReadField(stream, h.paddingSize);
    ReadField(stream, h.unknown2);
    ReadField(stream, h.compressionType);
}

// The four characters as they stand: a file's magic has no terminating NUL.
std::string_view FourChars(const std::array<char, 4>& chars) {
    return {chars.data(), chars.size()};
}

void LogHeader(const SaveGameCode::StarfieldSaveGame& save, const SaveGameCode::StarfieldSaveGameHeader& h) {
    SAVE_LOG_INFO("sMagicBytes = {}", FourChars(h.sMagicBytes));
    SAVE_LOG_INFO("versionUnpacked = {} (0x{:X})", h.versionUnpacked, h.versionUnpacked);
    SAVE_LOG_INFO("compressedDataOffset = {} (0x{:X})", h.compressedDataOffset, h.compressedDataOffset);
    SAVE_LOG_INFO("unknown0 = {} (0x{:X})", h.unknown0, h.unknown0);
    SAVE_LOG_INFO("uncompressedDataSize = {} (0x{:X})", h.uncompressedDataSize, h.uncompressedDataSize);
    SAVE_LOG_INFO("version1 = {} (0x{:X})", h.version1, h.version1);
    SAVE_LOG_INFO("unknown1 = {} (0x{:X})", h.unknown1, h.unknown1);
    SAVE_LOG_INFO("sizeUncompressedChunks = {} (0x{:X})", h.sizeUncompressedChunks, h.sizeUncompressedChunks);
    SAVE_LOG_INFO("paddingSize = {} (0x{:X})", h.paddingSize, h.paddingSize);
    SAVE_LOG_INFO("unknown2 = {} (0x{:X})", h.unknown2, h.unknown2);
    SAVE_LOG_INFO("compressionType = {}", FourChars(h.compressionType));
    SAVE_LOG_INFO("compressedChunkSizes = {}", save.compressedChunkSizes.size());
    SAVE_LOG_INFO("CompressedChunkSizesWithoutPadding = {}", save.compressedChunkSizesWithPadding.size());
    SAVE_LOG_INFO("iChunkCount = {}", save.iChunkCount);
}

// A stored size rounded up to a multiple of the padding; a padding of 0 stores
// nothing.
std::uint64_t PaddedSize(std::uint32_t size, std::uint32_t pad) {
    if (pad == 0) {
        return 0;
    }
    const std::uint64_t blocks = (static_cast<std::uint64_t>(size) + pad - 1) / pad;
    return blocks * pad;
}

// A byte that can be part of a plugin name (32 to 125 as a signed byte); every
// other byte separates names.
constexpr std::array<bool, 256> kNameBytes = [] {
    std::array<bool, 256> table{};
    for (int b = 32; b <= 125; ++b) {
        table[static_cast<std::size_t>(b)] = true;
    }
    return table;
}();

bool IsNameByte(char c) {
    return kNameBytes[static_cast<unsigned char>(c)];
}

// The end of the first ".esm" in the piece, in any letter case; npos for none.
std::size_t ExtensionEnd(std::string_view piece) {
    for (std::size_t at = piece.find('.'); at != std::string_view::npos && at + 4 <= piece.size();
         at = piece.find('.', at + 1)) {
        if ((piece[at + 1] | 0x20) == 'e' && (piece[at + 2] | 0x20) == 's' && (piece[at + 3] | 0x20) == 'm') {
            return at + 4;
        }
    }
    return std::string_view::npos;
}

// From a position, past every whole 8-byte word that holds separators only:
// the empty pieces between them count for nothing. A word is passed only when
// no byte of it lies in 32 to 127 (126 and 127 are left to the byte loop).
std::uint64_t PrintableBits(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof(word));
    const std::uint64_t bits56 = word & 0x6060606060606060ULL;
    return ((bits56 >> 5) | (bits56 >> 6)) & ~(word >> 7) & 0x0101010101010101ULL;
}

std::size_t SkipSeparatorWords(const std::string& data, std::size_t start) {
    // 32 bytes at a time through the long runs (a loop the compiler turns
    // into vector compares, exact about the name bytes 32 to 125), then word
    // by word.
    while (start + 32 <= data.size()) {
        const auto* at = reinterpret_cast<const unsigned char*>(data.data() + start);
        unsigned char printable = 0;
        for (int k = 0; k < 32; ++k) {
            printable |= static_cast<unsigned char>(static_cast<unsigned char>(at[k] - 32) < 94);
        }
        if (printable != 0) {
            break;
        }
        start += 32;
    }
    while (start + 8 <= data.size() && PrintableBits(data.data() + start) == 0) {
        start += 8;
    }
    return start;
}

// The pieces of the data between separators: those longer than three bytes
// and the one after the last separator are counted; of them the ones that
// hold ".esm" give a name, cut after it and spelled as saved. One pass, with
// no copy of the data (a save's data is mostly separators), taken chunk by
// chunk while the inflated bytes are still in the cache.
struct NameScan {
    static constexpr std::size_t kNoPiece = std::numeric_limits<std::size_t>::max();
    std::size_t at = 0;           // where the scan goes on
    std::size_t piece = kNoPiece; // the start of a piece the data's end cut
    std::size_t pieces = 0;
    std::vector<std::string> names;
};

// Scans the data so far; a piece that reaches its end waits for more data
// unless this is the last call.
void ScanNames(const std::string& data, NameScan& scan, bool last) {
    const std::size_t n = data.size();
    for (;;) {
        if (scan.piece == NameScan::kNoPiece) {
            scan.at = SkipSeparatorWords(data, scan.at);
            scan.piece = scan.at;
        }
        std::size_t end = scan.at;
        while (end < n && IsNameByte(data[end])) {
            ++end;
        }
        scan.at = end;
        const bool atEnd = end == n;
        if (atEnd && !last) {
            return;
        }
        const std::size_t start = scan.piece;
        scan.piece = NameScan::kNoPiece;
        const std::size_t length = end - start;
        if (atEnd || length > 3) {
            ++scan.pieces;
            const std::string_view piece(data.data() + start, length);
            if (const auto cut = ExtensionEnd(piece); length >= 4 && cut != std::string_view::npos) {
                scan.names.emplace_back(piece.substr(0, cut));
            }
        }
        if (atEnd) {
            return;
        }
        scan.at = end + 1;
    }
}

bool ReadChunkTable(std::ifstream& stream, std::uintmax_t fileSize, SaveGameCode::StarfieldSaveGame* save,
                    const SaveGameCode::StarfieldSaveGameHeader& h) {
    if (h.sizeUncompressedChunks == 0) {
        SAVE_LOG_ERROR("sizeUncompressedChunks is 0");
        return false;
    }
    if (h.uncompressedDataSize > SaveGameCode::kMaxUncompressedDataSize) {
        SAVE_LOG_ERROR("uncompressedDataSize [{}] is above the limit of [{}] bytes", h.uncompressedDataSize,
                       SaveGameCode::kMaxUncompressedDataSize);
        return false;
    }
    const std::uint64_t count = h.uncompressedDataSize / h.sizeUncompressedChunks +
                                (h.uncompressedDataSize % h.sizeUncompressedChunks != 0 ? 1 : 0);
    if (count > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        SAVE_LOG_ERROR("iChunkCount [{}] is above INT32_MAX", count);
        return false;
    }
    const std::uint64_t tableEnd = SaveGameCode::kHeaderSize + count * sizeof(std::uint32_t);
    if (tableEnd > fileSize) {
        SAVE_LOG_ERROR("chunk size table of [{}] entries ends at [{}], past the end of the file [{}]", count, tableEnd,
                       fileSize);
        return false;
    }
    if (h.compressedDataOffset < tableEnd || h.compressedDataOffset >= fileSize) {
        SAVE_LOG_ERROR("compressedDataOffset [{}] is outside the chunks' part of the file ([{}] to [{}])",
                       h.compressedDataOffset, tableEnd, fileSize);
        return false;
    }
    save->iChunkCount = static_cast<std::int32_t>(count);
    const auto pad = static_cast<std::uint32_t>(h.paddingSize);
    // Every chunk holds data and lies in the file: a table that says otherwise
    // ends the read here, before its claims cost memory or time. A chunk's
    // padding may run past the end (the game leaves the last chunk unpadded).
    std::uint64_t chunkStart = h.compressedDataOffset;
    constexpr std::size_t kBlock = 4096;
    std::array<std::uint32_t, kBlock> sizes{};
    for (std::uint64_t i = 0; i < count;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, count - i));
        stream.read(reinterpret_cast<char*>(sizes.data()), static_cast<std::streamsize>(n * sizeof(std::uint32_t)));
        if (!stream) {
            SAVE_LOG_ERROR("couldn't read the size of chunk ({})", i + static_cast<std::uint64_t>(stream.gcount()) / 4);
            return false;
        }
        for (std::size_t k = 0; k < n; ++k, ++i) {
            const std::uint32_t size = sizes[k];
            if (size == 0) {
                SAVE_LOG_ERROR("the stored size of chunk ({}) is 0", i);
                return false;
            }
            if (chunkStart + size > fileSize) {
                SAVE_LOG_ERROR("chunk ({}) of [{}] bytes at [{}] ends past the end of the file [{}]", i, size,
                               chunkStart, fileSize);
                return false;
            }
            save->compressedChunkSizes.push_back(size);
            save->compressedChunkSizesWithPadding.push_back(PaddedSize(size, pad));
            chunkStart += save->compressedChunkSizesWithPadding.back();
        }
    }
    return true;
}

// The working-directory marker file the reader insists on before reading any
// chunk (it is created empty and never written).
bool MarkerFileReady() {
    const auto path = WinServices::NativePath(".\\s_d.txt");
    std::ofstream out(path, std::ios::out | std::ios::app | std::ios::binary);
    if (!out.is_open()) {
        SAVE_LOG_ERROR("std::ifstream error: !out.is_open()");
        return false;
    }
    if (out.fail()) {
        SAVE_LOG_ERROR("std::ifstream error: out.fail()");
        return false;
    }
    if (out.bad()) {
        SAVE_LOG_ERROR("std::ifstream error: out.bad()");
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        SAVE_LOG_ERROR("outSave does not exist");
        return false;
    }
    return true;
}

void ReadChunks(std::ifstream& stream, std::uintmax_t fileSize, SaveGameCode::StarfieldSaveGame* save,
                const SaveGameCode::StarfieldSaveGameHeader& h, NameScan& scan) {
    ZlibInflater inflater;
    std::vector<std::uint8_t> buffer;
    const auto wanted = static_cast<std::size_t>(h.uncompressedDataSize);
    for (std::size_t i = 0; i < save->compressedChunkSizes.size(); ++i) {
        const std::uint64_t padded = save->compressedChunkSizesWithPadding[i];
        const auto position = static_cast<std::uint64_t>(stream.tellg());
        const std::uint64_t left = position < fileSize ? fileSize - position : 0;
        const auto toRead = static_cast<std::size_t>(std::min(padded, left));
        SAVE_LOG_INFO("reading compressed chunk at ({}) | ChunkSize [{})", i, padded);
        buffer.resize(toRead);
        stream.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(toRead));
        const auto got = static_cast<std::size_t>(stream.gcount());
        // The stored size is the chunk's stream; what follows it is padding.
        const std::size_t data = std::min<std::size_t>(got, save->compressedChunkSizes[i]);
        SAVE_LOG_INFO("decompressing chunk at ({}) | sData.size [{})", i, data);
        const bool intact =
            inflater.Decompress(buffer.data(), data, save->rawStringData, wanted - save->rawStringData.size());
        SAVE_LOG_INFO("decompressed chunk at ({}) | SaveGame.rawStringData.size [{})", i, save->rawStringData.size());
        ScanNames(save->rawStringData, scan, false);
        // A damaged save is read no further: what came before it is kept.
        if (!intact) {
            SAVE_LOG_INFO("chunk ({}) holds no intact zlib stream: the chunks after it are not read", i);
            break;
        }
        if (got < padded || save->rawStringData.size() >= wanted) {
            break;
        }
    }
}

bool ReadSaveGame(const std::string& sSaveGameName, SaveGameCode::StarfieldSaveGame* SaveGame) {
    SAVE_LOG_INFO("called | sSaveGameName [{}]", sSaveGameName);
    if (sSaveGameName.empty()) {
        SAVE_LOG_ERROR("sSaveGameName is empty");
        return false;
    }
    if (SaveGame == nullptr) {
        SAVE_LOG_ERROR("SaveGame is nullptr");
        return false;
    }
    const std::string folder = SaveGameCode::GetSaveGamePath();
    if (folder.empty()) {
        SAVE_LOG_ERROR("sSaveGamePath is empty");
        return false;
    }
    const std::string sSaveGamePath = folder + sSaveGameName;
    const auto path = WinServices::NativePath(sSaveGamePath);
    std::error_code ec;
    const auto fileSize = std::filesystem::file_size(path, ec);
    if (ec) {
        SAVE_LOG_ERROR("std::filesystem::file_size error for Save Game path [{}]", sSaveGamePath);
        return false;
    }
    if (!std::filesystem::exists(path, ec) || ec) {
        SAVE_LOG_ERROR("std::filesystem::exists error for Save Game path [{}]", sSaveGamePath);
        return false;
    }
    if (!std::filesystem::is_regular_file(path, ec) || ec) {
        SAVE_LOG_ERROR("std::filesystem::is_regular_file for Save Game path [{}]", sSaveGamePath);
        return false;
    }
    std::ifstream stream(path, std::ios::in | std::ios::binary);
    if (!stream.is_open()) {
        SAVE_LOG_ERROR("std::ifstream error: !stream.is_open()");
        return false;
    }
    if (stream.fail()) {
        SAVE_LOG_ERROR("std::ifstream error: stream.fail()");
        return false;
    }
    if (stream.bad()) {
        SAVE_LOG_ERROR("std::ifstream error: stream.bad()");
        return false;
    }
    if (fileSize < SaveGameCode::kHeaderSize) {
        SAVE_LOG_ERROR("the file has [{}] bytes, fewer than a header's [{}]", fileSize, SaveGameCode::kHeaderSize);
        return false;
    }

    SaveGameCode::StarfieldSaveGameHeader header;
    ReadHeader(stream, header);
    if (!stream) {
        SAVE_LOG_ERROR("std::ifstream error: couldn't read the header");
        return false;
    }
    if (FourChars(header.sMagicBytes) != "BCPS") {
        SAVE_LOG_ERROR("MagicBytes is not BCPS | it is [{}]", FourChars(header.sMagicBytes));
        return false;
    }
    if (FourChars(header.compressionType) != "ZIP ") {
        SAVE_LOG_ERROR("sLib is not ZIP  | it is [{}]", FourChars(header.compressionType));
        return false;
    }
    const bool tableRead = ReadChunkTable(stream, fileSize, SaveGame, header);
    LogHeader(*SaveGame, header);
    if (!tableRead) {
        return false;
    }

    stream.clear();
    stream.seekg(static_cast<std::streamoff>(header.compressedDataOffset), std::ios::beg);
    if (!MarkerFileReady()) {
        return false;
    }
    SAVE_LOG_INFO("( tellg: {})", static_cast<std::int64_t>(stream.tellg()));
    NameScan scan;
    ReadChunks(stream, fileSize, SaveGame, header, scan);
    SaveGame->header = header;

    if (SaveGame->rawStringData.empty()) {
        SAVE_LOG_ERROR("SaveGame->rawStringData is empty");
        return false;
    }
    SAVE_LOG_INFO("SaveGame->rawStringData.size [{}]", SaveGame->rawStringData.size());
    // The cleaned text has one byte for each byte of the data.
    SAVE_LOG_INFO("sCleanedBinary.size [{}]", SaveGame->rawStringData.size());
    ScanNames(SaveGame->rawStringData, scan, true);
    auto& names = scan.names;
    if (scan.pieces == 0) {
        SAVE_LOG_ERROR("PluginNames.size == 0");
        return false;
    }
    SAVE_LOG_INFO("PluginNames.size [{}]", scan.pieces);
    for (std::size_t i = 0; i < names.size(); ++i) {
        SAVE_LOG_INFO("saved plugin [{}]  --->  [{}]", i, SaveGameCode::LoggedName(names[i]));
    }
    SaveGame->PluginNames = std::move(names);
    return true;
}

} // namespace

namespace SaveGameCode {

std::string GetSaveGamePath() {
    const std::string documents = GetShellFolder(CSIDL_PERSONAL);
    if (documents.empty()) {
        LOG_ERROR("couldn't get path to CSIDL_MYDOCUMENTS");
        return {};
    }
    return documents + "\\My Games\\Starfield\\Saves\\";
}

// Game code called this: nothing may unwind through it.
bool GetReadSaveGame(const std::string& sSaveGameName, StarfieldSaveGame* SaveGame) {
    try {
        return ReadSaveGame(sSaveGameName, SaveGame);
    } catch (const std::exception& e) {
        SAVE_LOG_ERROR("exception while reading save [{}]: {}", sSaveGameName, e.what());
    } catch (...) {
        SAVE_LOG_ERROR("unknown exception while reading save [{}]", sSaveGameName);
    }
    return false;
}

std::string LoggedName(std::string_view name) {
    if (name.size() <= kMaxPluginNameLength) {
        return std::string(name);
    }
    return fmt::format("{}... (cut, {} characters)", name.substr(0, kMaxPluginNameLength), name.size());
}

std::vector<std::string> GetPluginsTxtPlugins(bool active, bool inactive, bool* readable) {
    std::vector<std::string> plugins;
    bool ignored = true;
    bool& ok = readable != nullptr ? *readable : ignored;
    ok = true;
    const std::string local = GetShellFolder(CSIDL_LOCAL_APPDATA);
    if (local.empty()) {
        LOG_ERROR("couldn't get path to CSIDL_MYDOCUMENTS");
        ok = false;
        return plugins;
    }
    const std::string windowsPath = local + "\\Starfield\\Plugins.txt";
    const auto path = WinServices::NativePath(windowsPath);
    std::error_code ec;
    // A list that is not there is a list of no plugins; a link to nowhere is a
    // list that cannot be read.
    const auto link = std::filesystem::symlink_status(path, ec);
    const bool missing = link.type() == std::filesystem::file_type::not_found;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        LOG_ERROR("std::filesystem::file_size error for path [{}]", windowsPath);
        ok = missing;
        return plugins;
    }
    ok = false;
    if (!std::filesystem::exists(path, ec) || ec) {
        LOG_ERROR("std::filesystem::exists error for path [{}]", windowsPath);
        return plugins;
    }
    // Asked before opening: opening a FIFO would wait for a writer.
    if (!std::filesystem::is_regular_file(path, ec) || ec) {
        LOG_ERROR("std::filesystem::is_regular_file for path [{}]", windowsPath);
        return plugins;
    }
    // Binary on every system, so a line reads the same wherever the list was
    // written; the line's own carriage return is dropped below.
    std::ifstream stream(path, std::ios::in | std::ios::binary);
    if (!stream.is_open()) {
        LOG_ERROR("std::ifstream error: !stream.is_open()");
        return plugins;
    }
    if (stream.bad()) {
        LOG_ERROR("std::ifstream error: stream.bad()");
        return plugins;
    }
    if (stream.fail()) {
        LOG_ERROR("std::ifstream error: stream.fail()");
        return plugins;
    }
    if (size > kMaxPluginsTxtSize) {
        LOG_ERROR("path [{}] holds [{}] bytes: only the first [{}] are read", windowsPath, size, kMaxPluginsTxtSize);
    }
    std::string content(static_cast<std::size_t>(std::min<std::uintmax_t>(size, kMaxPluginsTxtSize)), '\0');
    stream.read(content.data(), static_cast<std::streamsize>(content.size()));
    if (stream.bad()) {
        LOG_ERROR("std::ifstream error: stream.bad()");
        return plugins;
    }
    content.resize(static_cast<std::size_t>(stream.gcount()));
    ok = true;
    std::string_view rest = content;
    // Editors that write a byte-order mark would otherwise turn the first
    // active name into an inactive one.
    if (rest.substr(0, 3) == "\xEF\xBB\xBF") {
        rest.remove_prefix(3);
    }
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        // A list written with Windows line ends keeps one carriage return per line.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line[0] == '*') {
            if (active) {
                plugins.emplace_back(line.substr(1));
            }
        } else if (inactive) {
            plugins.emplace_back(line);
        }
    }
    return plugins;
}

} // namespace SaveGameCode

std::vector<std::string> GetFilesWithExtension(const std::string& folder, const std::string& extension) {
    std::vector<std::string> files;
    std::error_code ec;
    std::filesystem::directory_iterator it(WinServices::NativePath(folder), ec);
    for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        if (!it->is_regular_file(entryError) || entryError) {
            continue;
        }
        try {
            const auto& path = it->path();
            if (path.extension().string() == extension) {
                files.push_back(path.string());
            }
        } catch (...) {
            // A name the narrow code page cannot spell cannot be a save the reader opens.
        }
    }
    return files;
}

ZlibInflater::ZlibInflater() {
    if (inflateInit(&stream_) != Z_OK) {
        throw std::bad_alloc();
    }
}

ZlibInflater::~ZlibInflater() {
    inflateEnd(&stream_);
}

bool ZlibInflater::Decompress(const std::uint8_t* input, std::size_t size, std::string& output, std::size_t limit) {
    if (streamDone_) {
        if (inflateReset(&stream_) != Z_OK) {
            throw std::bad_alloc();
        }
        streamDone_ = false;
    }
    // zlib counts in 32 bits: the input and the room are handed over in parts.
    constexpr std::size_t kMaxPart = std::size_t{1} << 30;
    const std::size_t start = output.size();
    std::size_t used = start;
    std::size_t offset = 0;
    bool intact = true;
    stream_.avail_in = 0;
    while (used - start < limit) {
        if (stream_.avail_in == 0) {
            if (offset == size) {
                break;
            }
            const std::size_t part = std::min(kMaxPart, size - offset);
            stream_.next_in = const_cast<Bytef*>(input + offset);
            stream_.avail_in = static_cast<uInt>(part);
            offset += part;
        }
        if (used == output.size()) {
            // The room comes in steps that grow with what came out, and only
            // as zlib fills it: a stream that gives little costs little,
            // whatever the header claimed.
            const std::size_t left = limit - (used - start);
            const std::size_t step = std::min(std::clamp(used, kBufferSize, kGrowth), left);
            if (used + step > output.capacity()) {
                // Eightfold, not the string's twofold: a large save moves and
                // touches fresh memory fewer times on its way up.
                output.reserve(used + std::min(std::max(7 * used, step), left));
            }
            output.resize(used + step);
        }
        const std::size_t room = std::min(kMaxPart, output.size() - used);
        stream_.next_out = reinterpret_cast<Bytef*>(output.data() + used);
        stream_.avail_out = static_cast<uInt>(room);
        const uInt inBefore = stream_.avail_in;
        // Z_FINISH lets zlib skip its window copy when the stream ends in this
        // room; a stream that goes on is continued as with Z_NO_FLUSH.
        const int result = inflate(&stream_, Z_FINISH);
        const std::size_t produced = room - stream_.avail_out;
        used += produced;
        if (result == Z_STREAM_ERROR) {
            output.resize(used);
            throw std::bad_alloc();
        }
        if (result == Z_STREAM_END || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_NEED_DICT) {
            // The stream has said all it will: the rest of this input is padding or damage.
            streamDone_ = true;
            intact = result == Z_STREAM_END;
            break;
        }
        if (produced == 0 && stream_.avail_in == inBefore) {
            break;
        }
    }
    output.resize(used);
    return intact;
}

std::string ZlibInflater::Decompress(const std::string& input) {
    std::string output;
    Decompress(reinterpret_cast<const std::uint8_t*>(input.data()), input.size(), output);
    return output;
}
