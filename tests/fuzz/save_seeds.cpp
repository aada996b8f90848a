// Writes the save reader's seed corpus with the simulated game's save writer:
// the layouts the game uses and the damaged files the reader must refuse.
//
//   save_seeds FOLDER

#include "SaveFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using game::saves::Filler;
using game::saves::MakeSave;
using game::saves::SaveData;
using game::saves::Streams;

void Write(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << bytes;
}

void Put64(std::string& bytes, std::size_t at, std::uint64_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof(value));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const std::string data = SaveData({"Starfield.esm", "Constellation.esm", "MyMod.esm"}, 200) + Filler(3000, 5) +
                             std::string("\x09\x00", 2) + "Last.esm";
    Write(folder, "per-chunk", MakeSave(data, 1024, Streams::OnePerChunk).Bytes());
    Write(folder, "one-stream", MakeSave(data, 1024, Streams::OneAcrossAllChunks).Bytes());
    auto unpadded = MakeSave(data, 1024, Streams::OnePerChunk, 64);
    unpadded.padLastChunk = false;
    Write(folder, "last-unpadded", unpadded.Bytes());
    Write(folder, "single-chunk", MakeSave(SaveData({"A.esm"}, 16), 4096, Streams::OnePerChunk, 1).Bytes());
    const std::string good = MakeSave(SaveData({"MyMod.esm"}, 32), 4096, Streams::OnePerChunk).Bytes();
    std::string zeroChunk = good;
    Put64(zeroChunk, 48, 0);
    Write(folder, "chunk-size-zero", zeroChunk);
    std::string farOffset = good;
    Put64(farOffset, 24, 1ULL << 40);
    Write(folder, "far-offset", farOffset);
    Write(folder, "cut-table", good.substr(0, 74));
    Write(folder, "short", good.substr(0, 40));
    std::string magic = good;
    magic[3] = 'X';
    Write(folder, "bcpx", magic);
    std::string overLimit = good;
    Put64(overLimit, 32, (1ULL << 30) + 1);
    Write(folder, "over-the-limit", overLimit);
    // A header whose chunk count (2^30 chunks of one byte) needs a size table
    // of gigabytes.
    std::string countOverflow = good;
    Put64(countOverflow, 32, 1ULL << 30);
    Put64(countOverflow, 48, 1);
    Write(folder, "chunk-count-overflow", countOverflow);
    // Stored sizes of 0, and sizes that together run past the file's end.
    auto table = [](const std::vector<std::uint32_t>& sizes, std::size_t fileSize) {
        game::saves::SaveFile file;
        file.uncompressedDataSize = sizes.size() * 4096;
        file.sizeUncompressedChunks = 4096;
        file.paddingSize = 1;
        file.chunkSizes = sizes;
        std::string bytes = file.Bytes();
        bytes.resize(std::max(bytes.size(), fileSize), '\x5A');
        return bytes;
    };
    Write(folder, "stored-size-zero", table(std::vector<std::uint32_t>(64, 0), 1024));
    Write(folder, "sizes-past-the-end", table(std::vector<std::uint32_t>(64, 200), 4096));
    Write(folder, "garbage-chunks", table(std::vector<std::uint32_t>(16, 500), 8192));
    // The marker file taken by a folder (the target's "s_d!" ending).
    Write(folder, "marker-taken", good + "s_d!");
    Write(folder, "marker-taken-one-stream", MakeSave(data, 1024, Streams::OneAcrossAllChunks).Bytes() + "s_d!");
    return 0;
}
