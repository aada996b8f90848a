#pragma once

// The ways the install pass changes the game's code, each written once, so that
// a block of the pass reads like its row of the table: the site, the
// replacement or the bytes, and the block's own log texts.
//
// Texts: a line that ends in "[" gets the site text and "]." appended, a line
// that ends in ": " gets the site text; any other line stands as it is. An
// empty text writes no line. Each writes its lines for the caller it is given
// (LOG_CALLER at the call), so they name the block's function, not the kind.

#include "Helpers/Logging.h"
#include "SFSE/SFSE.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace InstallKinds {

using Bytes = std::vector<std::uint8_t>;

std::uintptr_t Site(std::uint64_t id, std::uint32_t offset);
// "Starfield.exe + 0x" and the site's offset in the module.
std::string SiteText(std::uintptr_t site);
// The text with the site appended as its ending asks.
std::string WithSite(std::string_view text, std::uintptr_t site);

void LogPatched(const Log::Caller& caller, std::string_view line, std::uintptr_t site);

// Call hook: the five-byte call at the site reaches the replacement's stub now;
// the game function it reached before goes into the slot.
template <class F> void Call(std::uintptr_t site, F* replacement, F*& slot) {
    slot = reinterpret_cast<F*>(SFSE::GetTrampoline().write_call<5>(site, replacement));
}
template <class F>
void CallHook(const Log::Caller& caller, std::uint64_t id, std::uint32_t offset, F* replacement, F*& slot,
              std::string_view line = {}) {
    const std::uintptr_t site = Site(id, offset);
    Call(site, replacement, slot);
    LogPatched(caller, line, site);
}
// The hooked instruction is six bytes long: its last byte becomes a NOP, and a
// failure there is of no consequence, since the call before it was written.
void NopAfterCall(std::uintptr_t site);
template <class F>
void SixByteCallHook(const Log::Caller& caller, std::uint64_t id, std::uint32_t offset, F* replacement, F*& slot,
                     std::string_view line) {
    const std::uintptr_t site = Site(id, offset);
    Call(site, replacement, slot);
    LogPatched(caller, line, site);
    NopAfterCall(site);
}

// Native-registration redirect: the lea 4C 8D 0D at the site is compared, the
// call writer goes over its last five bytes (so its old target is the native
// the lea loaded), and the lea's opcode is written back, so that the script
// engine registers the stub. The patched line names site + 2.
struct NativeTexts {
    std::string_view mismatch;
    std::string_view bytesError;
    std::string_view bytesDone;
    std::string_view patched;
    bool patchedAfterBytes = false;
};
bool NativeRedirect(const Log::Caller& caller, std::uintptr_t site, std::uintptr_t replacement,
                    std::uintptr_t& oldNative, const NativeTexts& texts);
template <class F>
bool Native(const Log::Caller& caller, std::uint64_t id, std::uint32_t offset, F* replacement, F*& slot,
            const NativeTexts& texts) {
    std::uintptr_t oldNative = 0;
    const bool ok =
        NativeRedirect(caller, Site(id, offset), reinterpret_cast<std::uintptr_t>(replacement), oldNative, texts);
    if (oldNative != 0) {
        slot = reinterpret_cast<F*>(oldNative);
    }
    return ok;
}

// Byte patch: the expected bytes are compared (every mismatch logged), then
// the new ones written. Errors name the failure; done is the success line.
bool Patch(const Log::Caller& caller, std::uint64_t id, std::uint32_t offset, const Bytes& expected,
           const Bytes& replacement, std::string_view mismatch, std::string_view writeError,
           std::string_view done = {});
// Write only: no comparison.
bool WriteOnly(const Log::Caller& caller, std::uint64_t id, std::uint32_t offset, const Bytes& replacement,
               std::string_view writeError, std::string_view done = {});
// Check: the comparison alone; the fix writes the site itself while the game runs.
bool Check(const Log::Caller& caller, std::uintptr_t site, const Bytes& expected, std::string_view mismatch);

// Writes the address of a jump to replacement into slot of the game's virtual
// table id, under a lifted protection of those 8 bytes, and keeps the old
// entry. False, with nothing written, when the protection cannot be lifted.
bool WriteVTableSlot(std::uint64_t id, std::size_t slot, std::uintptr_t replacement, std::uintptr_t& oldEntry);

} // namespace InstallKinds
