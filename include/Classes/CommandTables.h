#pragma once

// Where the game keeps its two command tables and how far each one reaches.

#include <cstddef>
#include <cstdint>

namespace CommandTables {

inline constexpr std::uint64_t kFirstConsoleCommandId = 841465;
inline constexpr std::uint64_t kFirstScriptCommandId = 841467;

// The opcodes of a table start at its base; the first opcode at or past the
// limit lies beyond the table.
inline constexpr std::uint32_t kConsoleOpcodeBase = 0x100;
inline constexpr std::uint32_t kConsoleOpcodeLimit = 0x345;
inline constexpr std::uint32_t kScriptOpcodeBase = 0x1000;
inline constexpr std::uint32_t kScriptOpcodeLimit = 0x13C0;

inline constexpr std::size_t kConsoleCommandCount = kConsoleOpcodeLimit - kConsoleOpcodeBase;
inline constexpr std::size_t kScriptCommandCount = kScriptOpcodeLimit - kScriptOpcodeBase;

} // namespace CommandTables
