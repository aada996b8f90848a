// GetPrivateProfileStringA with the results of the Windows function, for the
// files the plugin reads: one key of one section, or the default.
//
// What the Windows reader does and this one does too: section and key names
// match without regard to case; blanks around names and values are dropped;
// one pair of equal quotes around a value is dropped; only a line that starts
// with ';' is a comment (a ';' after a value belongs to it); of two equal keys
// the first wins, and only the first section of a name is searched; a line
// that opens '[' without a closing ']' is no section header; lines end at CR,
// LF or both; a UTF-8 byte-order mark is skipped; the default (less trailing
// spaces) stands in for a missing file, section or key; the result is cut to
// the buffer and always ends with a zero.

#include "WinServices.h"

#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Byte tests by hand rather than <cctype>: file bytes above 0x7F are simply
// not blanks, whatever the locale says.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n' || c == '\x1a';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Nothing when the file cannot be read whole; a folder at the path too.
std::optional<std::string> ReadFile(const char* windowsPath) {
    try {
        std::ifstream in(WinServices::NativePath(windowsPath), std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        std::string content;
        char chunk[16384];
        // istream::read turns a failing read (a folder, a device error) into
        // badbit rather than letting the stream buffer's exception out.
        do {
            in.read(chunk, sizeof(chunk));
            content.append(chunk, static_cast<std::size_t>(in.gcount()));
        } while (in);
        if (in.bad() || !in.eof()) {
            return std::nullopt;
        }
        return content;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The raw value text of the first line naming the key in the first section
// of that name; nothing when the section, the key or its '=' is missing.
std::optional<std::string_view> FindValue(std::string_view content, std::string_view section, std::string_view key) {
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    if (content.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
        content.remove_prefix(kUtf8Mark.size());
    }
    // Lines before the first header belong to the section without a name.
    bool inSection = section.empty();
    bool sectionSeen = inSection;
    std::size_t at = 0;
    while (at < content.size()) {
        std::size_t end = content.find_first_of("\r\n", at);
        if (end == std::string_view::npos) {
            end = content.size();
        }
        const std::string_view line = Trim(content.substr(at, end - at));
        at = content.find_first_not_of("\r\n", end);
        if (at == std::string_view::npos) {
            at = content.size();
        }

        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            const std::size_t close = line.rfind(']');
            if (close != std::string_view::npos) {
                if (inSection) {
                    // Later sections of the same name are never searched.
                    return std::nullopt;
                }
                inSection = !sectionSeen && SameName(line.substr(1, close - 1), section);
                sectionSeen = sectionSeen || inSection;
                continue;
            }
        }
        if (!inSection) {
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!SameName(Trim(line.substr(0, equals)), key)) {
            continue;
        }
        if (equals == std::string_view::npos) {
            return std::nullopt;
        }
        return Trim(line.substr(equals + 1));
    }
    return std::nullopt;
}

std::string_view StripQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::string_view DefaultText(LPCSTR defaultValue) {
    std::string_view text = defaultValue != nullptr ? defaultValue : "";
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

DWORD CopyOut(std::string_view text, LPSTR out, DWORD size) {
    // A zero byte in the file ends the text as it would in the C string.
    text = text.substr(0, text.find('\0'));
    const std::size_t n = text.size() < size ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<DWORD>(n);
}

} // namespace

DWORD GetPrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returnedString, DWORD size,
                               LPCSTR fileName) {
    if (returnedString == nullptr || size == 0) {
        return 0;
    }
    // Listing the names of sections or keys is not served here.
    if (appName == nullptr || keyName == nullptr) {
        returnedString[0] = '\0';
        if (size > 1) {
            returnedString[1] = '\0';
        }
        return 0;
    }
    std::optional<std::string> content;
    if (fileName != nullptr) {
        content = ReadFile(fileName);
    }
    if (content) {
        if (const auto value = FindValue(*content, Trim(appName), Trim(keyName))) {
            return CopyOut(StripQuotes(*value), returnedString, size);
        }
    }
    return CopyOut(DefaultText(defaultValue), returnedString, size);
}
