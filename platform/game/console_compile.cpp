// The console's compiler of a command's words into the game's parameter
// block. It touches nothing else of the game, so it builds on its own as well.

#include "Console.h"

#include "RE/TESForm.h"

namespace game::console {

namespace {

void Put16(std::vector<std::uint8_t>& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

} // namespace

std::vector<std::uint8_t> Compile(const std::vector<std::string>& words, const RE::TESObjectREFR* reference) {
    std::vector<std::uint8_t> body;
    Put16(body, words.size());
    for (const auto& w : words) {
        Put16(body, w.size());
        body.insert(body.end(), w.begin(), w.end());
    }
    std::vector<std::uint8_t> block;
    if (reference != nullptr) {
        const auto formID = reinterpret_cast<const RE::TESForm*>(reference)->formID;
        block = {kReferenceMarker, 0};
        Put16(block, body.size());
        for (int i = 0; i < 4; ++i) {
            block.push_back(static_cast<std::uint8_t>((formID >> (8 * i)) & 0xFF));
        }
    } else {
        block = {0, 0};
        Put16(block, body.size());
    }
    block.insert(block.end(), body.begin(), body.end());
    return block;
}

} // namespace game::console
