// Any argument texts (any bytes, up to 65,535 each) compiled as the game's
// console compiles them, with and without a reference: the block must read
// back into the same texts, and the commands' reading of them (words,
// booleans, decimal and hexadecimal numbers) must never crash or read past
// the block.

#include "Console.h"

#include "Helpers/Commands.h"
#include "Helpers/Text.h"
#include "RE/TESForm.h"
#include "settings/SettingsVariables.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Input: a flag byte (bit 0: with a reference), then texts, each a 16-bit
// little-endian length (cut to what is left) and its bytes.
std::vector<std::string> Texts(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> texts;
    std::size_t at = 1;
    while (at + 2 <= size && texts.size() < 64) {
        std::size_t length = data[at] | (data[at + 1] << 8);
        at += 2;
        if (length > size - at) {
            length = size - at;
        }
        texts.emplace_back(reinterpret_cast<const char*>(data + at), length);
        at += length;
    }
    return texts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    bLogging = false;
    bDebugLogging = false;
    const auto texts = Texts(data, size);
    RE::TESForm reference{};
    reference.formID = 0x0001C000;
    const bool withReference = (data[0] & 1) != 0;
    // The block lives in storage of exactly its size, so that a read past it
    // is seen.
    const auto compiled =
        game::console::Compile(texts, withReference ? reinterpret_cast<const RE::TESObjectREFR*>(&reference) : nullptr);
    auto* block = static_cast<char*>(std::malloc(compiled.size()));
    std::copy(compiled.begin(), compiled.end(), block);

    if (ParseConsoleCommandArguments(block) != texts) {
        std::abort();
    }
    for (const auto& word : GetConsoleCommandArgumentWords(block)) {
        bool flag = false;
        std::int32_t number = 0;
        (void)StringToBool(word, &flag);
        (void)StringToInt(word, &number);
        (void)GetHexFormIDAsUInt(word);
        if (word.empty()) {
            std::abort();
        }
    }
    std::free(block);
    return 0;
}
