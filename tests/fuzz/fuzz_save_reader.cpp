// Any bytes as a save file: the reader must give true or false without
// crashing, hanging, reading past a buffer or holding more than the header's
// size of decompressed data (itself under the reader's limit).
//
// An input that ends in "s_d!" also finds the reader's marker file taken by a
// folder of that name, which the reader must refuse before any chunk.

#include "FuzzGameFolder.h"

#include "fixes/savegame/SaveGameCode.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

fuzzfolder::InputFile saveFile;
std::filesystem::path marker;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzfolder::SetUp("save");
    saveFile.Open(fuzzfolder::Root() / "Documents" / "My Games" / "Starfield" / "Saves" / "fuzz.sfs");
    marker = fuzzfolder::Root() / "s_d.txt";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    saveFile.Write(data, size);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const bool markerTaken = input.size() >= 4 && input.substr(input.size() - 4) == "s_d!";
    std::error_code ec;
    if (markerTaken) {
        std::filesystem::remove(marker, ec);
        std::filesystem::create_directory(marker, ec);
    }
    SaveGameCode::StarfieldSaveGame save;
    const bool read = SaveGameCode::GetReadSaveGame("fuzz.sfs", &save);
    if (read && (markerTaken || save.rawStringData.size() > save.header.uncompressedDataSize ||
                 save.header.uncompressedDataSize > SaveGameCode::kMaxUncompressedDataSize)) {
        std::abort();
    }
    if (markerTaken) {
        std::filesystem::remove(marker, ec);
    }
    return 0;
}
