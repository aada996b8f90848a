#include "Helpers/Descriptions.h"

#include "Helpers/Logging.h"
#include "Main/Main.h"

#include <cctype>

namespace {
std::string Upper(std::string text) {
    for (auto& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}
} // namespace

std::string GetAddressAsHex(std::uint64_t address, bool relative) {
    if (address == 0) {
        return {};
    }
    if (relative) {
        const auto offset = static_cast<std::int64_t>(address - static_cast<std::uint64_t>(GameModuleHandle));
        if (offset > 0) {
            return "Starfield.exe + 0x" + Upper(fmt::format("{:x}", offset));
        }
        LOG_ERROR("calculated offset <= 0 --> [{}]", offset);
    }
    return Upper(fmt::format("{:x}", address));
}
