// The game's save files, written as the game writes them.

#include "SaveFiles.h"

#include "Game.h"
#include "WinServices.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace game::saves {

namespace {

// Builds a save file in memory and writes it under the user's Saves folder, and also writes
// Plugins.txt. SaveData lays out filler and plugin names, MakeSave cuts that data into deflated
// chunks, and SaveFile::Bytes puts header, size table and chunks in order. SaveGame runs these
// steps and sets the creations mark before Bytes, which copies the mark into the header. A failure
// in zlib, the folder lookup or a write ends the process through Fatal.
void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

void Put64(std::string& out, std::uint64_t v) {
    Put32(out, static_cast<std::uint32_t>(v));
    Put32(out, static_cast<std::uint32_t>(v >> 32));
}

// Adds exactly four bytes: longer text is cut and shorter text is filled with zeros, so the fields
// after it keep their offsets.
void PutChars(std::string& out, const std::string& chars) {
    std::string four = chars.substr(0, 4);
    four.resize(4, '\0');
    out += four;
}

[[noreturn]] void Fatal(const char* what) {
    std::fprintf(stderr, "simulated game: %s\n", what);
    std::abort();
}

// Deflates input into out with the given flush; the stream stays open unless
// the flush finishes it.
void Deflate(z_stream& stream, const std::string& input, int flush, std::string& out) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    char buffer[16384];
    int result = Z_OK;
    // A full buffer means more output may be waiting, so the loop goes round again; with Z_FINISH
    // it also runs until Z_STREAM_END. Z_BUF_ERROR is not fatal, as it only says that a further
    // call had nothing to do.
    do {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof(buffer);
        result = deflate(&stream, flush);
        if (result == Z_STREAM_ERROR) {
            Fatal("deflate failed");
        }
        out.append(buffer, sizeof(buffer) - stream.avail_out);
    } while (stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
}

std::string ShellFolder(int folder) {
    char path[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) {
        Fatal("the game's folders are not set up");
    }
    return path;
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ec;
    // The error code is not looked at, because a folder that is still missing makes the stream
    // below fail, which ends in Fatal.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        Fatal("cannot write a game file");
    }
}

// Must match the order in Bytes: the fields before the mark take 4 + 4 + 4 * 8 + 2 * 4 + 2 * 8 =
// 64 bytes.
constexpr std::size_t kCreationsMarkOffset = 0x40;

// The game's own masters: any other plugin is a creation.
bool IsCreation(const std::string& plugin) {
    static const char* const kOwn[] = {"Starfield.esm", "Constellation.esm", "OldMars.esm",
                                       "BlueprintShips-Starfield.esm", "ShatteredSpace.esm"};
    if (plugin.rfind("SFBGS", 0) == 0) {
        return false;
    }
    return std::none_of(std::begin(kOwn), std::end(kOwn), [&](const char* own) { return plugin == own; });
}

} // namespace

std::string SaveFile::Bytes() const {
    std::string out;
    PutChars(out, magic);
    Put32(out, versionUnpacked);
    Put64(out, 0);
    Put64(out, unknown0);
    // The header takes 72 bytes and each chunk size four. With three chunks the table ends at 84,
    // and a padding of 16 moves the data to (84 + 15) / 16 * 16 = 96. A padding of 0 or 1 leaves
    // it at 84, and a nonzero compressedDataOffset overrides both.
    const std::uint64_t tableEnd = 72 + 4 * chunkSizes.size();
    const std::uint64_t pad = static_cast<std::uint32_t>(paddingSize);
    const std::uint64_t offset =
        compressedDataOffset != 0 ? compressedDataOffset : (pad > 1 ? (tableEnd + pad - 1) / pad * pad : tableEnd);
    Put64(out, offset);
    Put64(out, uncompressedDataSize);
    Put32(out, version1);
    Put32(out, unknown1);
    Put64(out, sizeUncompressedChunks);
    Put64(out, paddingSize);
    Put32(out, creationsMark);
    PutChars(out, compressionType);
    for (auto size : chunkSizes) {
        Put32(out, size);
    }
    // Zeros fill the gap up to the offset only when it is under 1 MiB. With a larger gap, or an
    // offset inside the table, the header keeps the given number and the chunks follow the table
    // directly.
    if (offset > out.size() && offset - out.size() < (1u << 20)) {
        out.resize(static_cast<std::size_t>(offset), '\0');
    }
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        out += chunks[i];
        const bool last = i + 1 == chunks.size();
        if (pad > 1 && (!last || padLastChunk)) {
            out.resize((out.size() + pad - 1) / pad * pad, '\0');
        }
    }
    return out;
}

SaveFile MakeSave(const std::string& data, std::uint64_t chunkSize, Streams streams, std::uint64_t padding) {
    if (chunkSize == 0) {
        Fatal("a save's chunks hold at least one byte");
    }
    SaveFile save;
    save.uncompressedDataSize = data.size();
    save.sizeUncompressedChunks = chunkSize;
    save.paddingSize = padding;
    z_stream shared{};
    if (streams == Streams::OneAcrossAllChunks && deflateInit(&shared, Z_DEFAULT_COMPRESSION) != Z_OK) {
        Fatal("deflateInit failed");
    }
    for (std::size_t at = 0; at < data.size(); at += chunkSize) {
        const std::string piece = data.substr(at, chunkSize);
        std::string chunk;
        if (streams == Streams::OnePerChunk) {
            chunk = Compress(piece);
        } else {
            const bool last = at + chunkSize >= data.size();
            // Z_FULL_FLUSH ends a piece on a byte boundary while the stream stays open, and
            // Z_FINISH closes it on the last. For 10 bytes in chunks of 4 the pieces start at 0, 4
            // and 8, and only 8 + 4 >= 10 marks the last.
            Deflate(shared, piece, last ? Z_FINISH : Z_FULL_FLUSH, chunk);
        }
        save.chunkSizes.push_back(static_cast<std::uint32_t>(chunk.size()));
        save.chunks.push_back(std::move(chunk));
    }
    if (streams == Streams::OneAcrossAllChunks) {
        deflateEnd(&shared);
    }
    return save;
}

std::string Filler(std::size_t count, std::uint32_t seed) {
    std::string bytes;
    bytes.reserve(count);
    // Unsigned arithmetic wraps, so the same count and seed give the same bytes on every run.
    std::uint32_t state = seed * 2654435761u + 12345u;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        const auto r = static_cast<std::uint8_t>(state >> 16);
        // Half the bytes below 32, half from 126 up: never text.
        bytes.push_back(static_cast<char>(r < 128 ? r % 32 : 126 + r % 130));
    }
    return bytes;
}

std::string SaveData(const std::vector<std::string>& plugins, std::size_t fillerBytes) {
    std::string data = Filler(fillerBytes);
    data.push_back(static_cast<char>(plugins.size() & 0xFF));
    for (const auto& name : plugins) {
        // The name length takes two bytes, low byte first: the 13 characters of Starfield.esm give
        // 13, 0.
        data.push_back(static_cast<char>(name.size() & 0xFF));
        data.push_back(static_cast<char>((name.size() >> 8) & 0xFF));
        data += name;
    }
    data += Filler(64, 2);
    return data;
}

std::string Compress(const std::string& data) {
    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) {
        Fatal("deflateInit failed");
    }
    std::string out;
    Deflate(stream, data, Z_FINISH, out);
    deflateEnd(&stream);
    return out;
}

std::filesystem::path SaveFolder() {
    return std::filesystem::path(ShellFolder(CSIDL_PERSONAL)) / "My Games" / "Starfield" / "Saves";
}

std::filesystem::path WriteSave(const std::string& fileName, const std::string& bytes) {
    const auto path = SaveFolder() / fileName;
    WriteBytes(path, bytes);
    return path;
}

std::filesystem::path SaveGame(const std::string& fileName, const std::vector<std::string>& plugins) {
    SaveFile save = MakeSave(SaveData(plugins), 0x40000, Streams::OnePerChunk);
    const bool creations = std::any_of(plugins.begin(), plugins.end(), IsCreation);
    using Fn = std::uint8_t (*)(std::uint8_t);
    // The mark follows the answer of the function at this address, not the plugin list directly,
    // so a change to that answer changes the file.
    save.creationsMark = reinterpret_cast<Fn>(Address(kAreCreationsInstalledId))(creations ? 1 : 0) != 0 ? 1 : 0;
    return WriteSave(fileName, save.Bytes());
}

bool CarriesCreationsMark(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    char mark[4] = {};
    in.seekg(static_cast<std::streamoff>(kCreationsMarkOffset));
    // A missing file, or one shorter than 68 bytes, fails the read and answers false.
    return in.read(mark, sizeof(mark)) && (mark[0] != 0 || mark[1] != 0 || mark[2] != 0 || mark[3] != 0);
}

std::filesystem::path PluginsTxtPath() {
    return std::filesystem::path(ShellFolder(CSIDL_LOCAL_APPDATA)) / "Starfield" / "Plugins.txt";
}

void WritePluginsTxt(const std::string& content) {
    WriteBytes(PluginsTxtPath(), content);
}

} // namespace game::saves
