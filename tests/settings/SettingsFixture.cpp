/*
 * Lets settings tests look only at the log lines written since their last load or reload. Both
 * actions store the log's length as a mark, NewMessages returns what lies beyond it, and NewBlock
 * and BlockValue pick the settings dump out of that. A settings file therefore has to be changed
 * before the action whose output is examined.
 */
#include "SettingsFixture.h"

#include "settings/Settings.h"

#include <filesystem>

namespace ktest {

namespace {
constexpr std::string_view kBlockPrefix = "[info] [ReloadSettings] ";
}

void SettingsFixture::LoadWithSettings() {
    mark_ = LogMessages().size();
    ASSERT_EQ(LoadPlugin().outcome, host::Outcome::Loaded) << LogText();
    // The banner comes before the first reading.
    mark_ += 1;
}

void SettingsFixture::Reload() {
    mark_ = LogMessages().size();
    ReloadSettings();
}

void SettingsFixture::SetSettingsFile(const std::string& fileName, const std::optional<std::string>& content) {
    if (content) {
        WriteSettings(fileName, *content);
    } else {
        std::error_code ec;
        // The error code overload keeps an already absent file from throwing.
        std::filesystem::remove(gameDir_ / "Data" / "SFSE" / "Plugins" / fileName, ec);
    }
}

std::vector<std::string> SettingsFixture::NewMessages() const {
    auto all = LogMessages();
    // The mark can lie past the end, when a load logged nothing and the banner step still added
    // one; the iterator below would then be invalid.
    if (mark_ >= all.size()) {
        return {};
    }
    return {all.begin() + static_cast<std::ptrdiff_t>(mark_), all.end()};
}

std::vector<std::string> SettingsFixture::NewBlock() const {
    std::vector<std::string> block;
    bool inBlock = false;
    for (const auto& message : NewMessages()) {
        if (message.rfind(kBlockPrefix, 0) != 0) {
            continue;
        }
        const std::string text = message.substr(kBlockPrefix.size());
        if (text == "reloaded settings >>>>>") {
            // Starting over at each opening line leaves only the last block.
            block.clear();
            inBlock = true;
        }
        if (inBlock) {
            block.push_back(text);
        }
        if (text == "<<<<< reloaded settings") {
            inBlock = false;
        }
    }
    return block;
}

std::string SettingsFixture::BlockValue(const std::string& key) const {
    const std::string prefix = key + " = ";
    for (const auto& line : NewBlock()) {
        if (line.rfind(prefix, 0) == 0) {
            return line.substr(prefix.size());
        }
    }
    // Differs from the empty string returned for a key logged without a value.
    return "(missing)";
}

std::string SettingsText(const std::vector<std::pair<std::string, std::string>>& keys) {
    std::string text = "[Settings]\n";
    for (const auto& [key, value] : keys) {
        text += key + "=" + value + "\n";
    }
    return text;
}

} // namespace ktest
