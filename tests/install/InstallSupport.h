#pragma once

// What the tests of the install pass share: the settings that gate its blocks,
// the code sites it changes, and following a call through the game's code.

#include "GameFixture.h"
#include "InstallGates.h"
#include "InstallSites.h"

#include "Helpers/Descriptions.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace installtest {

// Every gate but the compatibility mode, which holds one hook back.
std::set<std::string> AllOn();

// The address the call at site finally reaches: through the call, then through
// every absolute jump on the way (the trampoline's stubs, the game's entries).
std::uintptr_t FinalTarget(std::uintptr_t site);
// The same for a native registration: where the registered address leads.
std::uintptr_t FinalNativeTarget(std::uintptr_t site);

std::uintptr_t SiteAddress(const game::sites::InstallSite& site);
std::vector<std::uint8_t> SiteBytes(const game::sites::InstallSite& site);
std::vector<std::vector<std::uint8_t>> Snapshot();

// "Starfield.exe + 0x..." of id + offset, as the pass's lines give it.
std::string At(std::uint64_t id, std::uint32_t offset);

class InstallFixture : public ktest::GameFixture {
  protected:
    // The gates in on are on, every other gate off: in the settings file and,
    // for a pass that reads no file, in the variables.
    void UseGates(const std::set<std::string>& on);
    // Boots the game and keeps the bytes of every install site before load.
    void Boot();
    host::LoadReport Load(const host::Options& options = {});
    // The pass's lines, whole ("[level] [function] text"), from the first that
    // holds first to the last line.
    std::vector<std::string> PassLines(const std::string& first) const;
    // Install sites whose bytes differ from before the load.
    std::vector<game::sites::InstallSite> ChangedSites() const;
    bool Changed(const game::sites::InstallSite& site) const;

    std::vector<std::vector<std::uint8_t>> before_;
};

} // namespace installtest
