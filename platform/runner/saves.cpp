// The runner's saves, load order and reports.

#include "Saves.h"

#include "Console.h"
#include "FormMap.h"
#include "Game.h"
#include "SaveFiles.h"
#include "SaveLoad.h"
#include "World.h"

#include "RE/TESFile.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace runner {

namespace {

namespace saves = game::saves;
namespace sl = game::saveload;

// The name carries no extension; ".sfs" is added where the file is written. The plugins are the
// list handed to SaveGame for that save.
struct DefaultSave {
    const char* name;
    std::vector<std::string> plugins;
};

// The saves differ in how their plugins relate to the set-up here. RemovedMod.esm appears neither
// in kPluginsTxt nor in SetUpLoadOrder. inactivemod.esm is listed in kPluginsTxt without a star
// and with other capitals, so matching it takes a comparison that ignores case.
const DefaultSave kDefaultSaves[] = {
    {"OfficialMasters", {"Starfield.esm", "Constellation.esm", "ShatteredSpace.esm"}},
    {"MissingPlugin", {"Starfield.esm", "Small.esm", "RemovedMod.esm"}},
    {"InactivePlugin", {"Starfield.esm", "Medium.esm", "inactivemod.esm"}},
};

// A leading star marks a plugin as active, and a line starting with # is a comment.
// InactiveMod.esm has no star, so it is known but not active.
const char* kPluginsTxt = "# This file is used by Starfield to keep track of your downloaded content.\n"
                          "*Small.esm\n*Medium.esm\n*Override.esm\nInactiveMod.esm\n";

// The count and the array both come from the same vector, which keeps them in step. Masters are
// pointers, so they must be created before the files that name them.
RE::TESPackedFile* File(const std::string& name, std::uint8_t compileIndex, std::uint32_t flags,
                        const std::vector<RE::TESPackedFile*>& masters) {
    auto* file = game::world::CreateFile(name);
    file->compileIndex = compileIndex;
    file->flags = flags;
    file->masterCount = static_cast<std::uint32_t>(masters.size());
    file->masters = game::world::ArenaArray(masters);
    file->version = 1.0f;
    return file;
}

// The source is the file that defines the form and the last is the one that overrides it latest;
// they are equal when nothing overrides it. A form made without any file passes null for both.
RE::TESForm* Form(std::uint32_t formID, std::uint8_t type, std::uint16_t modIndex, RE::TESPackedFile* source,
                  RE::TESPackedFile* last) {
    auto* form = game::world::CreateForm(formID, type);
    form->modIndex = modIndex;
    game::world::SetFormFiles(form, source, last);
    return form;
}

// Files are built masters first, since later ones point to them. Starfield.esm's recordCount of 3
// matches the three forms below that have it as their source.
void SetUpLoadOrder() {
    auto* starfield = File("Starfield.esm", 0x00, 0x81, {});
    starfield->recordCount = 3;
    auto* constellation = File("Constellation.esm", 0x01, 0x81, {starfield});
    auto* small = File("Small.esm", 0xFE, 0x181, {starfield});
    small->smallFileIndex = 0x001;
    auto* medium = File("Medium.esm", 0xFD, 0x481, {starfield});
    medium->mediumFileIndex = 0x02;
    auto* override = File("Override.esm", 0x02, 0x1, {starfield, constellation});
    // The ID prefix follows the source file, while modIndex follows the last file. 0x01000801
    // comes from Constellation.esm (index 01) but has modIndex 2 because Override.esm changes it.
    // 0xFE001800 is built from FE, small index 001 and local ID 800; 0xFD020800 from FD, medium
    // index 02 and local ID 0800.
    game::formmap::SetForms({
        Form(0x00000010, RE::kARMO, 0, starfield, starfield),
        Form(0x00000011, RE::kKYWD, 0, starfield, starfield),
        Form(0x00000012, RE::kARMO, 2, starfield, override),
        Form(0x01000800, RE::kKYWD, 1, constellation, constellation),
        Form(0x01000801, RE::kARMO, 2, constellation, override),
        Form(0xFE001800, RE::kKYWD, 3, small, small),
        Form(0xFD020800, RE::kARMO, 4, medium, medium),
        Form(0xFF000001, RE::kKYWD, 0, nullptr, nullptr),
    });
    // One past the highest modIndex used above, which is 4. A file added to this set-up needs this
    // counter and the file counts below changed with it: 3 + 1 + 1 makes the same five files.
    game::formmap::SetModIndexCounter(5);
    auto* handler = game::world::DataHandler();
    handler->fileCount1 = 3;
    handler->fileCount2 = 1;
    handler->fileCount3 = 1;
}

// Indents the continuation lines of a box text under its first line. The replacement is five
// characters long and begins with a newline itself, so the search resumes at + 5; resuming at the
// same place would find that newline again and never end. In "a\nb" the break is found at 1 and
// the search goes on at 6, where "b" now stands.
std::string Plain(const std::string& text) {
    std::string out = text;
    for (std::size_t at = out.find('\n'); at != std::string::npos; at = out.find('\n', at + 5)) {
        out.replace(at, 1, "\n    ");
    }
    return out;
}

// Lets users give a save with or without its extension: "Old.sfs" and "Old" both give "Old". The
// size test guards the subtraction and leaves a bare ".sfs" as it is. The match is case-sensitive,
// so "Old.SFS" stays whole.
std::string SaveBaseName(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".sfs") == 0 ? name.substr(0, name.size() - 4) : name;
}

} // namespace

// Returns an empty string when the save exists, otherwise a message ready to print. With the
// error_code overload, a folder that can't be read counts as a missing save instead of throwing.
std::string MissingSave(const std::string& name) {
    const std::string file = SaveBaseName(name) + ".sfs";
    std::error_code ec;
    if (std::filesystem::is_regular_file(saves::SaveFolder() / file, ec)) {
        return {};
    }
    std::string names;
    for (const auto& save : kDefaultSaves) {
        names += (names.empty() ? "" : ", ") + std::string(save.name);
    }
    return "no save " + file + " in " + saves::SaveFolder().string() + " (the default saves: " + names + ")";
}

// The load order is set up in memory on each call, but files on disk are written just where they
// are absent, so saves and a Plugins.txt already there are kept. When all three default saves
// exist, nothing is counted and the text says "the folder's own saves".
std::string SetUpSaveGames() {
    SetUpLoadOrder();
    int written = 0;
    std::error_code ec;
    for (const auto& save : kDefaultSaves) {
        const std::string file = std::string(save.name) + ".sfs";
        if (!std::filesystem::exists(saves::SaveFolder() / file, ec)) {
            saves::SaveGame(file, save.plugins);
            ++written;
        }
    }
    std::string text = written != 0 ? "wrote " + std::to_string(written) + " default saves" : "the folder's own saves";
    if (!std::filesystem::exists(saves::PluginsTxtPath(), ec)) {
        saves::WritePluginsTxt(kPluginsTxt);
        text += " and Plugins.txt";
    }
    return text;
}

// Walks through the load menu: list, find, select, start, then answer the box if one opens. An
// unknown name ends it early, but a refused selection does not: StartLoad still runs, and the
// outcome is judged by what was loaded.
void SelectSave(const std::string& name) {
    std::cout << "\n== load menu ==\n";
    const std::string wanted = SaveBaseName(name);
    std::cout << "  saves:";
    for (auto* entry : sl::ListSaveFolder()) {
        std::cout << " " << (entry->fileName != nullptr ? entry->fileName : "(unnamed)");
    }
    std::cout << "\n";
    auto* entry = sl::FindEntry(wanted);
    if (entry == nullptr) {
        std::cout << "  no save " << wanted << ".sfs in the save folder\n";
        return;
    }
    std::cout << "  the player selects " << wanted << ": the game "
              << (sl::Select(entry) ? "selected it" : "refused the selection") << "\n";
    // Taken before StartLoad because a load without a box may happen inside that call. If the list
    // had 2 entries and has 3 afterwards, the last is the save just loaded; without growth nothing
    // was loaded.
    const std::size_t loadedBefore = sl::LoadedSaves().size();
    sl::StartLoad();
    const auto box = sl::ConfirmBox();
    if (box.open) {
        std::cout << "  the game shows its confirmation box:\n    " << Plain(box.text) << "\n";
        std::cout << "  the player answers yes\n";
        sl::AnswerBox(true);
    } else {
        std::cout << "  no box: the game loads the save at once\n";
    }
    const auto loaded = sl::LoadedSaves();
    if (loaded.size() > loadedBefore) {
        std::cout << "  the game loaded " << loaded.back() << "\n";
    } else {
        std::cout << "  nothing was loaded\n";
    }
}

// Gathers two kinds of report: console lines that begin with the prefix, and .txt files lying
// directly in the SFSE folder, not in its subfolders. The closing hint is printed when neither
// kind turned up.
void PrintReports(const std::filesystem::path& gameDir) {
    std::cout << "\n== reports ==\n";
    bool any = false;
    for (const auto& line : game::console::Lines()) {
        if (line.rfind("Korrelind: ", 0) == 0) {
            std::cout << "  console: " << line << "\n";
            any = true;
        }
    }
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // With ec passed, a missing folder yields an end iterator, so the loop is skipped without an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(gameDir / "Data" / "SFSE", ec)) {
        if (entry.path().extension() == ".txt") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no set order; sorting keeps the output the same from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::cout << "  file Data/SFSE/" << file.filename().string() << ":\n";
        // Binary mode leaves line ends as they are in the file, so the loop below treats "\r\n"
        // the same on each system.
        std::ifstream in(file, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            // Each line once with this system's line end, whatever the file's.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            std::cout << "    " << line << "\n";
        }
        any = true;
    }
    if (!any) {
        std::cout << "  none (bDeepScanLoadOrderOnGameDataLoad and bDumpPluginFormDataOnGameDataLoad ask for them)\n";
    }
}

} // namespace runner
