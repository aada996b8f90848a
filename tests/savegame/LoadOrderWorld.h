#pragma once

// A small load order in the simulated game: plugin files with their fields,
// forms defined and overridden by them, all in the game's form map.

#include "FormMap.h"
#include "Game.h"
#include "World.h"

#include "RE/TESFile.h"

#include <string>
#include <vector>

namespace ktest {

// A plugin file as the data handler keeps one.
inline RE::TESPackedFile* MakeFile(const std::string& name, std::uint8_t compileIndex = 0, std::uint8_t mediumIndex = 0,
                                   std::uint16_t smallIndex = 0, std::uint32_t flags = 0,
                                   const std::string& author = "", const std::vector<RE::TESPackedFile*>& masters = {},
                                   float version = 1.0f, std::uint32_t records = 0) {
    auto* file = game::world::CreateFile(name);
    file->compileIndex = compileIndex;
    file->mediumFileIndex = mediumIndex;
    file->smallFileIndex = smallIndex;
    file->flags = flags;
    author.copy(file->author, sizeof(file->author) - 1);
    file->masterCount = static_cast<std::uint32_t>(masters.size());
    file->masters = game::world::ArenaArray(masters);
    file->version = version;
    file->recordCount = records;
    return file;
}

// A form of the plugin files source (first) and last (override), seen by the
// game under the mod-index word.
inline RE::TESForm* MakeForm(std::uint32_t formID, std::uint8_t type, std::uint16_t modIndex, RE::TESPackedFile* source,
                             RE::TESPackedFile* last, std::size_t size = 0) {
    auto* form = size != 0 ? game::world::CreateForm(formID, type, size) : game::world::CreateForm(formID, type);
    form->modIndex = modIndex;
    game::world::SetFormFiles(form, source, last);
    return form;
}

// Takes and releases of the form map's lock so far.
inline std::pair<int, int> FormMapLockCalls() {
    const auto lock = game::Arg(game::formmap::Lock());
    int takes = 0;
    int releases = 0;
    for (const auto& call : game::History(RE::kGameLockTakeId)) {
        takes += call.args.at(0) == lock ? 1 : 0;
    }
    for (const auto& call : game::History(RE::kGameLockReleaseId)) {
        releases += call.args.at(0) == lock ? 1 : 0;
    }
    return {takes, releases};
}

} // namespace ktest
