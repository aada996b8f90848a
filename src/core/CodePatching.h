#pragma once

// Compare-then-write access to the game's code: every byte patch checks the
// bytes it expects before it writes its own.

#include <cstdint>
#include <string>
#include <vector>

// The bytes at TargetAddress against the expected ones; every byte is compared
// and every mismatch logged (as a detail line when quiet).
bool ReadCompareBytes(std::vector<std::uint8_t> BytesToCompareWith, std::uint64_t TargetAddress, bool quiet = false);
// Writes the bytes under a lifted protection of the 200 bytes from TargetAddress.
bool WriteBytes(std::vector<std::uint8_t> BytesToWrite, std::uint64_t TargetAddress);
// Copies count bytes of the game's code, without touching its protection.
std::vector<std::uint8_t> ReadBytes(std::uint64_t TargetAddress, std::int32_t count);

// One byte in upper-case hexadecimal without a leading zero.
std::string ByteToHexString(std::uint8_t byte);
// The plain address text, or empty for 0.
std::string GetAddressAsHexOrEmpty(std::uint64_t address);
