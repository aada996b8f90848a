/*
 * Resolves places in the game's code by ID and offset, changes the bytes there and reports the
 * outcome for the caller it is given. The checked byte patch compares, writes and then logs,
 * stopping at the first step that fails, so a false return means its success line was not written.
 * The native redirect and the virtual table write also take space from SFSE's trampoline, which
 * must be set up before they run. No state is kept here: old targets go back through reference
 * parameters.
 */
#include "core/InstallKinds.h"

#include "core/CodePatching.h"
#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "REL/Relocation.h"
#include "WinServices.h"

#include <cstring>

namespace InstallKinds {

namespace {
const Bytes kLeaR9 = {0x4C, 0x8D, 0x0D};
constexpr std::uint8_t kNop = 0x90;

bool EndsWith(std::string_view text, std::string_view end) {
    // For a text shorter than the ending the subtraction would wrap and substr would throw, so the
    // size is tested first.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}
} // namespace

std::uintptr_t Site(std::uint64_t id, std::uint32_t offset) {
    return REL::Relocation<std::uintptr_t>{REL::ID(id), static_cast<std::ptrdiff_t>(offset)}.address();
}

std::string SiteText(std::uintptr_t site) {
    return GetAddressAsHex(site, true);
}

std::string WithSite(std::string_view text, std::uintptr_t site) {
    std::string line(text);
    if (EndsWith(text, "[")) {
        line += SiteText(site) + "].";
    } else if (EndsWith(text, ": ")) {
        line += SiteText(site);
    }
    return line;
}

void LogPatched(const Log::Caller& caller, std::string_view line, std::uintptr_t site) {
    if (!line.empty()) {
        LOG_INFO_AS(caller, "{}", WithSite(line, site));
    }
}

// A near call takes five bytes, so of a six-byte instruction the byte at site + 5 is left over;
// without the NOP it would be decoded as the start of the next instruction.
void NopAfterCall(std::uintptr_t site) {
    WriteBytes({kNop}, site + 5);
}

bool NativeRedirect(const Log::Caller& caller, std::uintptr_t site, std::uintptr_t replacement,
                    std::uintptr_t& oldNative, const NativeTexts& texts) {
    if (!ReadCompareBytes(kLeaR9, site)) {
        LOG_ERROR_AS(caller, "{}", texts.mismatch);
        return false;
    }
    // The call writer reads the lea's displacement as a call's, so the target
    // it returns, site + 7 + displacement, is the native the lea loaded.
    oldNative = SFSE::GetTrampoline().write_call<5>(site + 2, replacement);
    if (!texts.patchedAfterBytes) {
        LogPatched(caller, texts.patched, site + 2);
    }
    // The call's opcode now stands over the third byte, 0D. Restoring the three bytes makes the
    // instruction a lea again, whose displacement now leads to the stub.
    if (!WriteBytes(kLeaR9, site)) {
        LOG_ERROR_AS(caller, "{}", texts.bytesError);
        return false;
    }
    LOG_INFO_AS(caller, "{}", texts.bytesDone);
    if (texts.patchedAfterBytes) {
        LogPatched(caller, texts.patched, site + 2);
    }
    return true;
}

bool Patch(const Log::Caller& caller, std::uint64_t id, std::uint32_t offset, const Bytes& expected,
           const Bytes& replacement, std::string_view mismatch, std::string_view writeError, std::string_view done) {
    const std::uintptr_t site = Site(id, offset);
    // Comparing first leaves the site untouched when the game holds other bytes than the
    // replacement was made for.
    if (!ReadCompareBytes(expected, site)) {
        LOG_ERROR_AS(caller, "{}", WithSite(mismatch, site));
        return false;
    }
    if (!WriteBytes(replacement, site)) {
        LOG_ERROR_AS(caller, "{}", WithSite(writeError, site));
        return false;
    }
    LogPatched(caller, done, site);
    return true;
}

bool WriteOnly(const Log::Caller& caller, std::uint64_t id, std::uint32_t offset, const Bytes& replacement,
               std::string_view writeError, std::string_view done) {
    const std::uintptr_t site = Site(id, offset);
    if (!WriteBytes(replacement, site)) {
        LOG_ERROR_AS(caller, "{}", WithSite(writeError, site));
        return false;
    }
    LogPatched(caller, done, site);
    return true;
}

bool Check(const Log::Caller& caller, std::uintptr_t site, const Bytes& expected, std::string_view mismatch) {
    if (!ReadCompareBytes(expected, site)) {
        LOG_ERROR_AS(caller, "{}", WithSite(mismatch, site));
        return false;
    }
    return true;
}

bool WriteVTableSlot(std::uint64_t id, std::size_t slot, std::uintptr_t replacement, std::uintptr_t& oldEntry) {
    // Entries are eight bytes each, so slot 3 lies 24 bytes into the table.
    auto* entry = reinterpret_cast<std::uintptr_t*>(REL::ID(id).address() + slot * sizeof(std::uintptr_t));
    DWORD previous = 0;
    if (!VirtualProtect(entry, sizeof(*entry), PAGE_EXECUTE_READWRITE, &previous)) {
        return false;
    }
    // jmp qword ptr [rip+0], then the replacement's address
    auto* jump = static_cast<std::uint8_t*>(SFSE::GetTrampoline().allocate(14));
    // These six bytes and the eight-byte address fill the 14 allocated; the zero displacement
    // makes the jump read its target from right behind itself.
    const std::uint8_t opcode[6] = {0xFF, 0x25, 0x00, 0x00, 0x00, 0x00};
    std::memcpy(jump, opcode, sizeof(opcode));
    std::memcpy(jump + sizeof(opcode), &replacement, sizeof(replacement));
    // Saved before the table changes, so that the old entry is already known when the first call
    // arrives through the new one.
    oldEntry = *entry;
    *entry = reinterpret_cast<std::uintptr_t>(jump);
    DWORD ignored = 0;
    VirtualProtect(entry, sizeof(*entry), previous, &ignored);
    return true;
}

} // namespace InstallKinds
