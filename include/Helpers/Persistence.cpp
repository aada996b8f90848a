#include "Helpers/Persistence.h"

#include "Helpers/Logging.h"
#include "core/CodePatching.h"

#include "Classes/GameContacts.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace {
constexpr std::uint64_t kPersistenceNativeId = 110478;
constexpr std::ptrdiff_t kSiteOffset = 0x8F;
constexpr std::size_t kSiteSize = 5;
const std::vector<std::uint8_t> kNoOperations(kSiteSize, 0x90);

// Two calls from different game threads would otherwise read each other's
// no-operation bytes and keep them as the ones to restore.
std::mutex g_sequenceMutex;
// The game's own bytes, as last found at the site.
std::vector<std::uint8_t> g_gameBytes;
} // namespace

bool ForcePersistent(RE::TESObjectREFR* theRef, bool bFlag01, bool bFlag02) {
    (void)bFlag01;
    (void)bFlag02;
    if (theRef == nullptr) {
        return false;
    }
    const std::lock_guard lock(g_sequenceMutex);
    const std::uint64_t site = GameAddress<kPersistenceNativeId>() + kSiteOffset;
    const std::vector<std::uint8_t> found = ReadBytes(site, static_cast<std::int32_t>(kSiteSize));
    // No-operation bytes found here were left by a restore that failed: they
    // are not the game's, and the game's bytes kept from before go back instead.
    std::vector<std::uint8_t> kept = found;
    if (found.size() == kSiteSize) {
        if (found != kNoOperations) {
            g_gameBytes = found;
        } else if (g_gameBytes.size() == kSiteSize) {
            kept = g_gameBytes;
        }
        if (!WriteBytes(kNoOperations, site)) {
            LOG_ERROR("write bytes error (01)");
        }
    } else {
        LOG_ERROR("read bytes error (01)");
    }
    using Fn = void (*)(void*, std::uint32_t, RE::TESObjectREFR*);
    REL::Relocation<Fn>{GameAddress<kPersistenceNativeId>()}(nullptr, 0, theRef);
    if (kept.size() == kSiteSize) {
        if (!WriteBytes(kept, site)) {
            LOG_ERROR("write bytes error (02)");
        }
    } else {
        LOG_ERROR("read bytes error (02)");
    }
    return true;
}
