/*
 * Switches the settings gates, loads the plugin into the booted game and tells which code sites
 * the load changed. UseGates prepares the settings, Boot stores the bytes of the install sites,
 * and Changed compares the current bytes with that snapshot by index. The snapshot has to be taken
 * before LoadPlugin, so Load boots first when there is none. The address functions decode x86-64
 * calls and jumps to find where a site leads.
 */
#include "InstallSupport.h"

#include "settings/SettingsVariables.h"

#include <cstring>

namespace installtest {

std::set<std::string> AllOn() {
    std::set<std::string> on;
    for (const auto& gate : Gates()) {
        if (std::string(gate.key) != kCompatibilityMode) {
            on.insert(gate.key);
        }
    }
    return on;
}

namespace {
// Matches jmp [rip+0], which is FF 25 and four zero bytes, with its 8-byte absolute target
// following at offset 6. It takes at most eight hops, so jumps that form a loop still end.
std::uintptr_t FollowJumps(std::uintptr_t address) {
    for (int hops = 0; hops < 8; ++hops) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(address);
        const std::uint8_t jump[6] = {0xFF, 0x25, 0, 0, 0, 0};
        if (std::memcmp(p, jump, sizeof(jump)) != 0) {
            break;
        }
        std::memcpy(&address, p + 6, sizeof(address));
    }
    return address;
}

// The displacement is signed and counts from the next instruction: a call at 0x1000 with
// displacement 0x20 leads to 0x1005 + 0x20 = 0x1025.
std::uintptr_t Relative(std::uintptr_t displacementAt, std::uintptr_t next) {
    std::int32_t displacement;
    std::memcpy(&displacement, reinterpret_cast<const void*>(displacementAt), sizeof(displacement));
    return next + static_cast<std::intptr_t>(displacement);
}
} // namespace

std::uintptr_t FinalTarget(std::uintptr_t site) {
    // 0xE8 opens a five-byte relative call; a result of 0 tells the caller that the site holds
    // something else.
    if (*reinterpret_cast<const std::uint8_t*>(site) != 0xE8) {
        return 0;
    }
    return FollowJumps(Relative(site + 1, site + 5));
}

// Reads a seven-byte instruction with its displacement in the last four bytes. The opcode is not
// checked, so site must point at such an instruction.
std::uintptr_t FinalNativeTarget(std::uintptr_t site) {
    return FollowJumps(Relative(site + 3, site + 7));
}

std::uintptr_t SiteAddress(const game::sites::InstallSite& site) {
    if (site.kind == game::sites::Kind::VTable) {
        return reinterpret_cast<std::uintptr_t>(game::VTable(site.id)) + site.offset;
    }
    return game::Address(site.id, site.offset);
}

std::vector<std::uint8_t> SiteBytes(const game::sites::InstallSite& site) {
    return game::ReadImage(SiteAddress(site), site.length);
}

std::vector<std::vector<std::uint8_t>> Snapshot() {
    std::vector<std::vector<std::uint8_t>> bytes;
    for (const auto& site : game::sites::InstallSites()) {
        bytes.push_back(SiteBytes(site));
    }
    return bytes;
}

std::string At(std::uint64_t id, std::uint32_t offset) {
    return GetAddressAsHex(game::Address(id, offset), true);
}

void InstallFixture::UseGates(const std::set<std::string>& on) {
    std::string text = "[Settings]\n";
    for (const auto& gate : Gates()) {
        const bool value = on.count(gate.key) != 0;
        *gate.variable = value;
        text += std::string(gate.key) + "=" + (value ? "1" : "0") + "\n";
    }
    WriteSettings("Korrelind.ini", text);
}

void InstallFixture::Boot() {
    BootGame();
    before_ = Snapshot();
}

host::LoadReport InstallFixture::Load(const host::Options& options) {
    if (before_.empty()) {
        Boot();
    }
    return LoadPlugin(options);
}

std::vector<std::string> InstallFixture::PassLines(const std::string& first) const {
    std::vector<std::string> lines;
    bool in = false;
    for (const auto& line : LogMessages()) {
        in = in || line.find(first) != std::string::npos;
        if (in && line.find("Plugin load error") == std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

bool InstallFixture::Changed(const game::sites::InstallSite& site) const {
    const auto& sites = game::sites::InstallSites();
    for (std::size_t i = 0; i < sites.size(); ++i) {
        // Sites are matched by address, so pass an element of InstallSites() itself; a copy, such
        // as those ChangedSites returns, gives false.
        if (&sites[i] == &site) {
            return SiteBytes(site) != before_.at(i);
        }
    }
    return false;
}

std::vector<game::sites::InstallSite> InstallFixture::ChangedSites() const {
    std::vector<game::sites::InstallSite> changed;
    for (const auto& site : game::sites::InstallSites()) {
        if (Changed(site)) {
            changed.push_back(site);
        }
    }
    return changed;
}

} // namespace installtest
