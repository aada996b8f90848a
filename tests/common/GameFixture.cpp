/*
 * Gives a test its own folder, boots the simulated game in it, loads the linked plugin through the
 * host and reads back the log. SetUp has to come first: the folder it stores in gameDir_ is where
 * files are written, the game boots and the log is looked for. Settings meant for loading must be
 * written before LoadPlugin. Log queries read the file anew on each call and reduce its lines to
 * level and message.
 */
#include "GameFixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace ktest {

#if defined(_WIN32)
namespace {
constexpr const char* kSharedGameDir = "KORRELIND_TEST_GAME_DIR";
}
#endif

host::PluginModule LinkedPlugin() {
    host::PluginModule m;
    m.name = "linked";
    m.version = &SFSEPlugin_Version;
    m.load = &SFSEPlugin_Load;
    return m;
}

void GameFixture::SetUp() {
    previousDir_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "korrelind-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place and needs a writable, terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
#if defined(_WIN32)
    // A death test runs the test again in a new process (there is no fork);
    // that process works in the folder of the one that started it, which
    // reads back the log written there.
    if (const char* started = std::getenv(kSharedGameDir); started != nullptr && *started != '\0') {
        gameDir_ = started;
        sharedDir_ = true;
    } else {
        // Test processes run side by side: each takes a folder that did not exist.
        std::random_device random;
        bool created = false;
        for (int attempt = 0; attempt < 100 && !created; ++attempt) {
            gameDir_ = std::filesystem::temp_directory_path() / ("korrelind-test-" + std::to_string(random()));
            std::error_code ec;
            // False without an error when the folder already exists, so the loop tries another
            // name.
            created = std::filesystem::create_directory(gameDir_, ec);
        }
        ASSERT_TRUE(created) << gameDir_.string();
        _putenv((std::string(kSharedGameDir) + "=" + gameDir_.string()).c_str());
    }
#else
    ASSERT_NE(mkdtemp(buffer.data()), nullptr);
    gameDir_ = buffer.data();
#endif
    std::filesystem::create_directories(gameDir_ / "Data" / "SFSE" / "Plugins");
    std::filesystem::current_path(gameDir_);
    kwin::SetMessageBoxEcho(false);
}

void GameFixture::TearDown() {
    std::error_code ec;
    // Leaves the folder first, since Windows won't remove a current directory.
    std::filesystem::current_path(previousDir_, ec);
    if (sharedDir_) {
        return;
    }
#if defined(_WIN32)
    // An empty value removes the variable, so a later test in this process makes its own folder.
    _putenv((std::string(kSharedGameDir) + "=").c_str());
#endif
    if (std::getenv("KORRELIND_KEEP_TEST_DIRS") == nullptr) {
        std::filesystem::remove_all(gameDir_, ec);
    }
}

void GameFixture::WriteGameFile(const std::string& relative, const std::string& content) {
    const auto path = gameDir_ / relative;
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps line ends as given.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

void GameFixture::WriteSettings(const std::string& fileName, const std::string& content) {
    WriteGameFile("Data/SFSE/Plugins/" + fileName, content);
}

void GameFixture::BootGame(game::BootOptions options) {
    // A second call ignores its options. A test that needs its own must call this before
    // LoadPlugin, which boots with the defaults.
    if (game::Booted()) {
        return;
    }
    options.gameDir = gameDir_;
    game::Boot(options);
}

host::LoadReport GameFixture::LoadPlugin(const host::Options& options) {
    BootGame();
    host::Configure(options);
    return host::Load(LinkedPlugin());
}

std::filesystem::path GameFixture::LogPath() const {
    return gameDir_ / "Documents" / "My Games" / "Starfield" / "SFSE" / "Logs" /
           "Korrelind - SFSE Plugin by Tobrenwald.log";
}

std::string GameFixture::LogText() const {
    // A log that doesn't exist yet reads as empty text.
    std::ifstream in(LogPath(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> ParseLogMessages(const std::string& text) {
    // [date time] [name] [level] [file:line] message
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Lines end in "\r\n" on Windows.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::size_t at = 0;
        std::string fields[4];
        bool ok = true;
        for (auto& field : fields) {
            const auto open = line.find('[', at);
            const auto close = line.find("] ", open);
            // Each field must start exactly where the last one ended: "[t] [n] [info] [a.cpp:7]
            // ready" gives "[info] ready". Lines without the four fields are dropped.
            if (open != at || close == std::string::npos) {
                ok = false;
                break;
            }
            field = line.substr(open + 1, close - open - 1);
            at = close + 2;
        }
        if (ok) {
            out.push_back("[" + fields[2] + "] " + line.substr(at));
        }
    }
    return out;
}

std::vector<std::string> GameFixture::LogMessages() const {
    return ParseLogMessages(LogText());
}

bool GameFixture::LogHas(const std::string& message) const {
    for (const auto& m : LogMessages()) {
        if (m == message) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> GameFixture::LogMessagesSince(std::size_t* seen) const {
    const auto all = LogMessages();
    // The smaller value keeps the start inside the list: *seen 5 with 3 messages gives none.
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(*seen, all.size())), all.end());
    *seen = all.size();
    return fresh;
}

} // namespace ktest
