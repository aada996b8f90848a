// The profile reader that the settings files are read with: the table of
// results it shares with the system's own function, and input that must never
// crash it, hang it or make it write past the buffer.

#include "ProfileCases.h"

#include "WinServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

// The table's type lives outside this file's namespace; so does its printer.
static void PrintTo(const ProfileCase& c, std::ostream* os) {
    *os << c.name;
}

namespace {

using namespace std::string_literals;

class ProfileFile : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("korrelind-profile-" + std::to_string(std::random_device{}()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    std::string Write(const std::string& content) {
        const auto path = folder_ / "profile.ini";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        return path.string();
    }
    std::string Absent() const { return (folder_ / "absent.ini").string(); }

    std::filesystem::path folder_;
};

class ProfileTable : public ProfileFile, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(ProfileTable, GivesTheValueTheSystemGives) {
    const ProfileCase& c = GetParam();
    const std::string path = c.file != nullptr ? Write(c.file) : Absent();

    // Bytes past the zero must stay as they were.
    std::vector<char> buffer(c.size + 8, '#');
    const DWORD length =
        GetPrivateProfileStringA(c.section, c.key, c.defaultValue, buffer.data(), c.size, path.c_str());

    EXPECT_STREQ(buffer.data(), c.expected);
    EXPECT_EQ(length, std::strlen(c.expected));
    for (std::size_t i = c.size; i < buffer.size(); ++i) {
        ASSERT_EQ(buffer[i], '#') << "written past the buffer at " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileTable, ::testing::ValuesIn(kProfileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- input no settings file should hold ----

// Asks a few keys with a few buffer sizes; the result is always a terminated
// text inside the buffer whose length is what the function returns.
void ExpectSoundResults(const std::string& path) {
    for (const char* key : {"key", "bLogging", "[Settings", ""}) {
        for (const DWORD size : {1u, 2u, 16u, 10000u}) {
            std::vector<char> buffer(size + 8, '#');
            const DWORD length = GetPrivateProfileStringA("Settings", key, "dflt", buffer.data(), size, path.c_str());
            ASSERT_LT(length, size);
            ASSERT_EQ(buffer[length], '\0');
            ASSERT_EQ(std::strlen(buffer.data()), length);
            for (std::size_t i = size; i < buffer.size(); ++i) {
                ASSERT_EQ(buffer[i], '#');
            }
        }
    }
}

TEST_F(ProfileFile, MalformedFilesGiveSoundResults) {
    std::mt19937 random(20240229);
    std::string binary(1 << 16, '\0');
    for (auto& c : binary) {
        c = static_cast<char>(random());
    }
    const std::string longLine = "[Settings]\nkey=" + std::string(100000, 'x');
    const std::vector<std::string> files = {
        binary,
        longLine,
        std::string(100000, 'k') + "=1",
        "[Settings]key=1;key=2 no line end at all",
        "[Settings\nkey=1\n",
        "[\n]\n[]\n[[[\n]]]\n=\n==\n=x\nkey\n",
        "[Settings]\nkey=a\0b\nbLogging=\0\n"s,
        "[Settings]\rkey=1\r\rbLogging=0\r",
        std::string(200000, '['),
        std::string(200000, '\n'),
        "\xEF\xBB\xBF",
        "\xEF\xBB",
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE("file " + std::to_string(i));
        ExpectSoundResults(Write(files[i]));
    }
}

TEST_F(ProfileFile, WhatMalformedLinesMean) {
    struct Case {
        std::string file;
        const char* key;
        const char* expected;
    } cases[] = {
        // Without its bracket a header opens no section.
        {"[Settings\nkey=1\n", "key", "dflt"},
        {"[Settings]\n[Other\nkey=1\n", "key", "1"},
        // A long line is read whole and cut to the buffer.
        {"[Settings]\nkey=" + std::string(100000, 'x') + "\nnext=2\n", "next", "2"},
        // A zero byte ends the value, as it ends the text.
        {"[Settings]\nkey=a\0b\n"s, "key", "a"},
        // Lines may end with a lone CR.
        {"[Settings]\rkey=1\rnext=2\r", "next", "2"},
        // A key without '=' gives nothing, and hides a later line of the key.
        {"[Settings]\nkey\nkey=1\n", "key", "dflt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.substr(0, 40));
        char buffer[64];
        GetPrivateProfileStringA("Settings", c.key, "dflt", buffer, sizeof(buffer), Write(c.file).c_str());
        EXPECT_STREQ(buffer, c.expected);
    }
    char buffer[16];
    EXPECT_EQ(GetPrivateProfileStringA("Settings", "key", "dflt", buffer, sizeof(buffer),
                                       Write("[Settings]\nkey=" + std::string(100000, 'x')).c_str()),
              15u);
    EXPECT_EQ(std::string(buffer), std::string(15, 'x'));
}

TEST_F(ProfileFile, AFolderOrNoBufferIsNoFault) {
    std::filesystem::create_directories(folder_ / "folder.ini");
    char buffer[16] = "untouched";
    EXPECT_EQ(GetPrivateProfileStringA("Settings", "key", "dflt", buffer, sizeof(buffer),
                                       (folder_ / "folder.ini").string().c_str()),
              4u);
    EXPECT_STREQ(buffer, "dflt");

    const std::string path = Write("[Settings]\nkey=value\n");
    EXPECT_EQ(GetPrivateProfileStringA("Settings", "key", "dflt", nullptr, 16, path.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileStringA("Settings", "key", "dflt", buffer, 0, path.c_str()), 0u);
    EXPECT_STREQ(buffer, "dflt");
    EXPECT_EQ(GetPrivateProfileStringA("Settings", "key", nullptr, buffer, sizeof(buffer), Absent().c_str()), 0u);
    EXPECT_STREQ(buffer, "");
}

TEST_F(ProfileFile, NoFileWhoseFullPathReachesMaxPath) {
    // The full path counts, the working folder included; "." is taken out.
    const std::string folder = std::filesystem::absolute(folder_).lexically_normal().string();
    const std::size_t fitting = MAX_PATH - 1 - folder.size() - 1;
    ASSERT_GT(fitting, 4u) << folder;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    struct Case {
        std::size_t nameLength;
        bool relative;
        const char* expected;
    };
    const Case cases[] = {
        {fitting, false, "value"},
        {fitting, true, "value"},
        {fitting + 1, false, "dflt"},
        {fitting + 1, true, "dflt"},
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.nameLength - 4, 'p') + ".ini";
        std::ofstream(folder_ / name, std::ios::binary) << "[Settings]\nkey=value\n";
        const std::string path = c.relative ? ".\\" + name : (folder_ / name).string();
        char buffer[16] = {};
        GetPrivateProfileStringA("Settings", "key", "dflt", buffer, sizeof(buffer), path.c_str());
        EXPECT_STREQ(buffer, c.expected) << "full path of " << folder.size() + 1 + c.nameLength
                                         << (c.relative ? ", relative" : "");
    }
    std::filesystem::current_path(previous);
}

// A parse is kept only while the file stays the one that was read; a file
// written within the last moments may be written again with the same size and
// time stamp, and is read again until it has been still for a while.
TEST_F(ProfileFile, AKeptParseFollowsTheFile) {
    using Clock = std::filesystem::file_time_type::clock;
    const auto old = Clock::now() - std::chrono::hours(1);
    const auto recent = Clock::now();
    struct Case {
        const char* name;
        Clock::time_point firstTime;
        Clock::time_point secondTime;
    } cases[] = {
        {"old, rewritten with another old time", old, old + std::chrono::seconds(1)},
        {"recent, rewritten with the same time", recent, recent},
        {"recent, then old", recent, old},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder_ / "profile.ini";
        const auto writeAt = [&](const char* value, Clock::time_point time) {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << "[Settings]\nkey=" << value << "\n";
            std::filesystem::last_write_time(path, time);
        };
        char buffer[16];
        writeAt("1", c.firstTime);
        for (int i = 0; i < 2; ++i) {
            GetPrivateProfileStringA("Settings", "key", "dflt", buffer, sizeof(buffer), path.string().c_str());
            EXPECT_STREQ(buffer, "1");
        }
        writeAt("2", c.secondTime);
        GetPrivateProfileStringA("Settings", "key", "dflt", buffer, sizeof(buffer), path.string().c_str());
        EXPECT_STREQ(buffer, "2");
    }
}

// A relative path names another file, and another full path, in another
// working folder.
TEST_F(ProfileFile, ARelativePathFollowsTheWorkingFolder) {
    const std::string folder = std::filesystem::absolute(folder_).lexically_normal().string();
    const std::string name = "profile.ini";
    const auto deep = folder_ / std::string(MAX_PATH - folder.size() - name.size() - 2, 'd');
    std::filesystem::create_directories(deep);
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& [where, value] : {std::pair{folder_, "near"}, std::pair{deep, "deep"}}) {
        std::ofstream(where / name, std::ios::binary) << "[Settings]\nkey=" << value << "\n";
        std::filesystem::last_write_time(where / name, old);
    }
    const auto previous = std::filesystem::current_path();
    char buffer[16];
    for (int round = 0; round < 2; ++round) {
        std::filesystem::current_path(folder_);
        GetPrivateProfileStringA("Settings", "key", "dflt", buffer, sizeof(buffer), ".\\profile.ini");
        EXPECT_STREQ(buffer, "near");
        // There the full path has MAX_PATH characters.
        std::filesystem::current_path(deep);
        GetPrivateProfileStringA("Settings", "key", "dflt", buffer, sizeof(buffer), ".\\profile.ini");
        EXPECT_STREQ(buffer, "dflt");
        GetPrivateProfileStringA("Settings", "key", "dflt", buffer, sizeof(buffer), "..\\profile.ini");
        EXPECT_STREQ(buffer, "near");
    }
    std::filesystem::current_path(previous);
}

} // namespace
