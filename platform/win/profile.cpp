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
// spaces) stands in for a missing file, section or key, and for a file whose
// full path is too long; the result is cut to the buffer and always ends with
// a zero; a file in UTF-16 that starts with its byte-order mark is read as
// text, each character beyond one byte standing as '?'.
//
// What this one adds for its own sake: only a regular file is opened (a pipe,
// a device or a folder reads as no file, and never waits), no file is read
// beyond kReadLimit bytes, and a file is read and parsed once and kept while
// it stays the same file with the same size and time stamps, so that a
// reading of many keys costs one look at the file per key and one read, and
// allocates nothing per key.

#include "WinServices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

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

// By table: every key of every lookup is lowered, and a table costs no
// comparison per byte.
constexpr std::array<char, 256> kLowered = [] {
    std::array<char, 256> table{};
    for (int i = 0; i < 256; ++i) {
        table[static_cast<std::size_t>(i)] = static_cast<char>(i >= 'A' && i <= 'Z' ? i - 'A' + 'a' : i);
    }
    return table;
}();

char Lower(char c) {
    return kLowered[static_cast<unsigned char>(c)];
}

// The system's reader opens no file whose full path (the working folder and
// the path, with "." and ".." taken out) has MAX_PATH characters or more.
bool FullPathFits(const std::string& native) {
    std::error_code error;
    const auto full = std::filesystem::absolute(std::filesystem::path(native), error);
    return !error && full.lexically_normal().string().size() < MAX_PATH;
}

// A settings file is a few kilobytes; what lies beyond this is not read.
constexpr std::size_t kReadLimit = 4u << 20;
// A file whose last modification is this recent may change again with the
// same size and time stamps (file systems keep coarse times): it is read
// again at each call until its modification time is older. The modification
// time decides, not the change time, so that a writer that sets an old time
// stamp (a file left as the player left it) has its file kept at once.
constexpr std::chrono::seconds kSettleTime{2};

// UTF-16 text with its byte-order mark as one byte per character.
std::string NarrowUtf16(std::string_view bytes, bool bigEndian) {
    std::string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        const unsigned unit = bigEndian ? (first << 8 | second) : (second << 8 | first);
        // The low half of a surrogate pair adds nothing: the high half stood for the character.
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            continue;
        }
        text.push_back(unit < 0x100 ? static_cast<char>(unit) : '?');
    }
    return text;
}

std::string Lowered(std::string_view s) {
    std::string lowered(s);
    for (char& c : lowered) {
        c = Lower(c);
    }
    return lowered;
}

// A file's lines by section and key (lower-cased), as the reader finds them:
// only the first section of a name, the first line of a key in it; a key line
// without '=' has no value and hides later lines of that key.
using Index = std::unordered_map<std::string, std::optional<std::string>>;

// Into a buffer of the thread's own, so that a lookup allocates nothing.
const std::string& IndexKey(std::string_view section, std::string_view key) {
    thread_local std::string indexKey;
    indexKey.assign(section).append(1, '\n').append(key);
    for (char& c : indexKey) {
        c = Lower(c);
    }
    return indexKey;
}

Index Parse(std::string_view content) {
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    std::string wide;
    if (content.substr(0, 2) == "\xFF\xFE" || content.substr(0, 2) == "\xFE\xFF") {
        wide = NarrowUtf16(content, content[0] == '\xFE');
        content = wide;
    } else if (content.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
        content.remove_prefix(kUtf8Mark.size());
    }
    Index index;
    std::unordered_map<std::string, bool> sectionsSeen;
    // Lines before the first header belong to the section without a name.
    std::string section;
    bool inSection = true;
    sectionsSeen[section] = true;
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
                // Later sections of the same name are never searched.
                section = Lowered(line.substr(1, close - 1));
                inSection = sectionsSeen.emplace(section, true).second;
                continue;
            }
        }
        if (!inSection) {
            continue;
        }
        const std::size_t equals = line.find('=');
        const std::string key = section + '\n' + Lowered(Trim(line.substr(0, equals)));
        if (index.count(key) != 0) {
            continue;
        }
        index.emplace(key, equals == std::string_view::npos
                               ? std::nullopt
                               : std::optional<std::string>(Trim(line.substr(equals + 1))));
    }
    return index;
}

// What tells that a file is still the one that was read.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const Identity&) const = default;
};

std::int64_t Ns(const timespec& t) {
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

Identity IdentityOf(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, Ns(info.st_mtim), Ns(info.st_ctim)};
}

struct Parsed {
    Identity identity;
    bool settled = false;
    std::shared_ptr<const Index> index;
};

std::mutex& CacheMutex() {
    static std::mutex mutex;
    return mutex;
}
std::map<std::string, Parsed>& Cache() {
    static std::map<std::string, Parsed> cache;
    return cache;
}

// Up to kReadLimit bytes; a line the limit cuts in two is left out whole.
std::optional<std::string> ReadUpToLimit(int fd) {
    std::string content;
    char chunk[16384];
    while (content.size() < kReadLimit) {
        const std::size_t want = std::min(sizeof(chunk), kReadLimit - content.size());
        const ssize_t got = ::read(fd, chunk, want);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (got == 0) {
            return content;
        }
        content.append(chunk, static_cast<std::size_t>(got));
    }
    const std::size_t lastBreak = content.find_last_of("\r\n");
    content.resize(lastBreak == std::string::npos ? 0 : lastBreak + 1);
    return content;
}

// The file's lines, or nothing when there is no regular file to read there.
std::shared_ptr<const Index> ReadIndex(const char* windowsPath) {
    // A buffer of the thread's own: a lookup allocates nothing.
    thread_local std::string native;
    WinServices::AssignNativePathText(windowsPath, native);
    // One look at the file tells whether its parse still holds.
    struct stat info {};
    if (::stat(native.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return nullptr;
    }
    {
        std::lock_guard lock(CacheMutex());
        const auto it = Cache().find(native);
        if (it != Cache().end() && it->second.settled && it->second.identity == IdentityOf(info)) {
            return it->second.index;
        }
    }
    // The full path's length is worked out when the file is read, and holds
    // while the parse is kept: from another working folder a relative path
    // that leads to another file finds another identity, and is read and
    // measured again. Only the same file reached through another name (a hard
    // link, a bind mount) from a folder of another length keeps the answer.
    if (!FullPathFits(native)) {
        return nullptr;
    }
    // Non-blocking, so that opening a pipe put there since does not wait for its writer.
    const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return nullptr;
    }
    const Identity identity = IdentityOf(info);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto content = ReadUpToLimit(fd);
    if (!content) {
        return nullptr;
    }
    auto index = std::make_shared<const Index>(Parse(*content));
    const std::int64_t settleNs = std::chrono::nanoseconds(kSettleTime).count();
    const bool settled = identity.modifiedNs + settleNs < Ns(now);
    std::lock_guard lock(CacheMutex());
    Cache()[native] = Parsed{identity, settled, index};
    return index;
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
    if (const auto index = fileName != nullptr ? ReadIndex(fileName) : nullptr) {
        const auto it = index->find(IndexKey(Trim(appName), Trim(keyName)));
        if (it != index->end() && it->second) {
            return CopyOut(StripQuotes(*it->second), returnedString, size);
        }
    }
    return CopyOut(DefaultText(defaultValue), returnedString, size);
}
