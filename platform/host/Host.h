#pragma once

// The script-extender host as the plugin meets it: it reads the plugin's
// version record, calls its load entry with the load interface, keeps the
// listeners it registers and delivers messages to them.

#include "SFSE/SFSE.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct Options {
    bool offerMessaging = true;
    bool refuseListener = false;
    bool offerTrampoline = true;
    // Bytes the branch pool can still give; 0 makes every request fail.
    std::size_t branchPoolBytes = 64 * 1024;
    std::uint32_t runtimeVersion = SFSE::RUNTIME_SF_1_14_74;
    std::uint32_t sfseVersion = SFSE::PackVersion(0, 3, 1, 0);
};

// A plugin module: its two exports.
struct PluginModule {
    std::string name;
    const SFSE::PluginVersionData* version = nullptr;
    bool (*load)(const SFSE::LoadInterface*) = nullptr;
    std::string error; // why the module could not be opened
};

// Opens a plugin's shared library by path, as the host's loader does.
PluginModule OpenPlugin(const std::string& path);

enum class Outcome {
    Loaded,         // the load entry returned true: the host keeps the plugin
    LoadFailed,     // the load entry returned false: dropped
    Incompatible,   // the version record refused it before load: dropped
    MissingExports, // not a plugin
};

struct LoadReport {
    Outcome outcome = Outcome::MissingExports;
    std::string reason;
};

void Configure(const Options& options);
LoadReport Load(const PluginModule& plugin);

// The version record as the host reads it, field by field, or why it refuses it.
std::string CheckVersionRecord(const SFSE::PluginVersionData& record, std::uint32_t runtimeVersion);

// Messages from "SFSE" to the listeners registered for it; returns how many got it.
int SendMessage(std::uint32_t type, void* data = nullptr, std::uint32_t dataLen = 0);
int ListenerCount();
// The bytes handed out from the image's branch pool so far.
std::size_t BranchPoolUsed();

const char* OutcomeText(Outcome outcome);

} // namespace host
