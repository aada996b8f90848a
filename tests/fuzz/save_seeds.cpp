// Writes the save reader's seed corpus with the simulated game's save writer:
// the layouts the game uses and the damaged files the reader must refuse.
//
//   save_seeds FOLDER

#include "SaveFiles.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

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
    return 0;
}
