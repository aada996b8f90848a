/*
 * Works on raw addresses inside the running process: reads go straight through the pointer, while
 * a write first makes the pages writable and afterwards puts their protection back. WriteBytes
 * does this as one sequence under a process-wide mutex: LiftProtection records what each page had,
 * the bytes are stored, and RestoreProtection replays the record. WriteBytes compares nothing
 * itself, so a caller that wants the check has to call ReadCompareBytes first and heed its result.
 * The reading functions take no lock.
 */
#include "core/CodePatching.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "WinServices.h"

#include <mutex>

namespace {
// The span whose protection a write lifts, whatever the number of bytes.
constexpr std::size_t kProtectSpan = 200;
// Must be a power of two, because LiftProtection finds the start of a page by masking with kPage -
// 1.
constexpr std::uintptr_t kPage = 0x1000;

// Writes come from the host's thread at load and from game threads at run
// time; two overlapping on one page would restore each other's protection.
std::mutex& WriteMutex() {
    // Created on first use, so a write made during static initialisation would still find a
    // constructed mutex.
    static std::mutex mutex;
    return mutex;
}

// A piece of the span that lies within one page. The start is page-aligned only for pieces after
// the first, and previous is what VirtualProtect reported when the piece was lifted.
struct LiftedPage {
    std::uintptr_t start;
    std::size_t size;
    DWORD previous;
};

// Lifts the span page by page so that each page gets back its own protection:
// a span that runs from code into data must not leave the data executable, nor
// the code writable.
bool LiftProtection(std::uintptr_t address, std::vector<LiftedPage>& lifted) {
    const std::uintptr_t end = address + kProtectSpan;
    for (std::uintptr_t start = address; start < end;) {
        // Cuts the span at page borders. For address 0x1FC0 the end is 0x2088: the first piece
        // runs to 0x2000 with 64 bytes, the second from there to the end with 136, together 200.
        const std::uintptr_t pageEnd = (start & ~(kPage - 1)) + kPage;
        const std::size_t size = static_cast<std::size_t>(std::min(end, pageEnd) - start);
        DWORD previous = 0;
        if (!VirtualProtect(reinterpret_cast<void*>(start), size, PAGE_EXECUTE_READWRITE, &previous)) {
            // The pieces lifted so far stay in the list, so the caller must pass it to
            // RestoreProtection even after a failure.
            return false;
        }
        lifted.push_back({start, size, previous});
        start += size;
    }
    return true;
}

bool RestoreProtection(const std::vector<LiftedPage>& lifted) {
    bool ok = true;
    for (const auto& page : lifted) {
        DWORD ignored = 0;
        // The call stands left of the && so that it runs for every piece, even after one has
        // failed. VirtualProtect needs somewhere to put the old protection, though nobody reads it
        // here.
        ok = VirtualProtect(reinterpret_cast<void*>(page.start), page.size, page.previous, &ignored) && ok;
    }
    return ok;
}
} // namespace

std::string ByteToHexString(std::uint8_t byte) {
    // fmt treats an unsigned byte as a number, not a character: 171 gives "AB" and 5 gives "5".
    std::string text = fmt::format("{:X}", byte);
    if (text.empty()) {
        return "!!!ERROR!!!";
    }
    return text;
}

std::string GetAddressAsHexOrEmpty(std::uint64_t address) {
    if (address == 0) {
        return {};
    }
    return GetAddressAsHex(address, false);
}

// False covers a zero address and an empty list as well as differing bytes. The quiet flag only
// lowers the level of mismatch lines; the other two cases are still logged as errors.
bool ReadCompareBytes(std::vector<std::uint8_t> BytesToCompareWith, std::uint64_t TargetAddress, bool quiet) {
    LOG_DEBUG("scanning bytes starting at address [{}]", GetAddressAsHex(TargetAddress, true));
    if (TargetAddress == 0) {
        LOG_ERROR("TargetAddressBytePtr is nullptr");
        return false;
    }
    if (BytesToCompareWith.empty()) {
        LOG_ERROR("BytesToCompareWith.size == 0");
        return false;
    }
    LOG_DEBUG("sizeof(BytesToCompareWith) is: {}", BytesToCompareWith.size());
    bool mismatch = false;
    const auto* bytePtr = reinterpret_cast<const std::uint8_t*>(TargetAddress);
    for (std::size_t i = 0; i < BytesToCompareWith.size(); ++i, ++bytePtr) {
        LOG_DEBUG("   (TargetAddress) Looping at ({})", i);
        if (bytePtr == nullptr) {
            LOG_ERROR("   (TargetAddress) original Byte ptr at ({}) is nullptr.", i);
            return false;
        }
        const std::uint8_t found = *bytePtr;
        const std::uint8_t expected = BytesToCompareWith[i];
        if (found != expected) {
            // The loop goes on after a mismatch, so the log shows every differing position and not
            // just the first.
            mismatch = true;
            if (quiet) {
                LOG_DEBUG(
                    "   (TargetAddress) original Byte value at ({}) [{}] is not equal to byte to compare with [{}]", i,
                    ByteToHexString(found), ByteToHexString(expected));
            } else {
                LOG_ERROR(
                    "   (TargetAddress) original Byte value at ({}) [{}] is not equal to byte to compare with [{}]", i,
                    ByteToHexString(found), ByteToHexString(expected));
            }
        } else {
            LOG_DEBUG("   (TargetAddress) original Byte value at ({}) [{}] is equal to byte to compare with [{}]", i,
                      ByteToHexString(found), ByteToHexString(expected));
        }
    }
    return !mismatch;
}

bool WriteBytes(std::vector<std::uint8_t> BytesToWrite, std::uint64_t TargetAddress) {
    if (TargetAddress == 0) {
        LOG_ERROR("TargetAddressBytePtr is nullptr");
        return false;
    }
    if (BytesToWrite.empty()) {
        LOG_ERROR("BytesToWrite.size == 0");
        return false;
    }
    // Held until the function returns, so lifting, writing and restoring can't interleave with
    // another write.
    std::lock_guard lock(WriteMutex());
    auto* bytePtr = reinterpret_cast<std::uint8_t*>(TargetAddress);
    LOG_DEBUG("sizeof(BytesToWrite) is: {}", BytesToWrite.size());
    // Reads the first byte before any protection is lifted, so the target has to be readable
    // already.
    LOG_DEBUG("(TargetAddress) bytePtr starting value is [{}]. Proceeding...", ByteToHexString(*bytePtr));
    LOG_DEBUG("VirtualProtect init 01.");
    std::vector<LiftedPage> lifted;
    if (!LiftProtection(TargetAddress, lifted)) {
        RestoreProtection(lifted);
        LOG_ERROR("VirtualProtect error 01.");
        return false;
    }
    LOG_DEBUG("VirtualProtect complete 01. Proceeding...");
    for (std::size_t i = 0; i < BytesToWrite.size(); ++i) {
        LOG_DEBUG("   (TargetAddress) Looping at ({})", i);
        if (bytePtr == nullptr) {
            LOG_ERROR("   (TargetAddress) original Byte ptr at ({}) is nullptr.", i);
            // Once the protection is lifted, each way out has to restore it.
            RestoreProtection(lifted);
            return false;
        }
        const std::uint8_t old = *bytePtr;
        *bytePtr = BytesToWrite[i];
        ++bytePtr;
        LOG_DEBUG("   (TargetAddress) original Byte value at ({}) changed from [{}] to new Byte value [{}]", i,
                  ByteToHexString(old), ByteToHexString(BytesToWrite[i]));
    }
    LOG_DEBUG("VirtualProtect init 02.");
    // The bytes are already in place here, so false from this point means the patch was written
    // but some page kept the lifted protection. A false result therefore doesn't prove that the
    // code is unchanged.
    if (!RestoreProtection(lifted)) {
        LOG_ERROR("VirtualProtect error 02.");
        return false;
    }
    LOG_DEBUG("VirtualProtect complete 02. Proceeding...");
    LOG_DEBUG("patching done.");
    return true;
}

// Gives an empty vector for a zero address, so a caller can tell failure by a result shorter than
// count.
std::vector<std::uint8_t> ReadBytes(std::uint64_t TargetAddress, std::int32_t count) {
    std::vector<std::uint8_t> bytes;
    if (TargetAddress == 0) {
        LOG_ERROR("TargetAddressBytePtr is nullptr");
        return bytes;
    }
    const auto* bytePtr = reinterpret_cast<const std::uint8_t*>(TargetAddress);
    // A count below one reads nothing.
    for (std::int32_t i = 0; i < count; ++i, ++bytePtr) {
        LOG_DEBUG("   (TargetAddress) Looping at ({})", i);
        if (bytePtr == nullptr) {
            LOG_ERROR("   (TargetAddress) original Byte ptr at ({}) is nullptr.", i);
            return bytes;
        }
        bytes.push_back(*bytePtr);
    }
    return bytes;
}
