// The profile reader that the settings files are read with: the table of
// results it shares with the system's own function, and input that must never
// crash it, hang it or make it write past the buffer.

#include "ProfileCases.h"

#include "WinServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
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

} // namespace
