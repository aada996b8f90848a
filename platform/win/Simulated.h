#pragma once

// What the Windows services answer for the simulated process rather than as
// the system would: the game's module, the folders of the game folder, the
// failures a test asks for and the record of message boxes. Shared by both
// builds' services, so a test sets them up the same way on both.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kwin::sim {

// The game's module; known is false until the game set one.
void* MainModule(bool& known);
// Counts a call of VirtualProtect at address; false when a test asked it to fail.
bool AdmitVirtualProtect(const void* address);
// Records a message box and echoes it to standard error unless silenced.
void ReportMessageBox(const char* caption, const char* text, unsigned int style);
// The folder (a CSIDL value, created when it carries CSIDL_FLAG_CREATE) the
// game chose, or false when it chose none; an empty path makes the query fail.
bool ChosenFolder(int folder, std::string& path);

// Threads: false when a test asked the next CreateThread to fail.
bool AdmitCreateThread();
// A thread was created with these arguments and handed out as handle.
void ReportThreadCreated(std::size_t stackSize, const void* start, std::uint32_t flags, void* handle);
void ReportThreadEnded();
// Counts the closing of a handle CreateThread handed out; false for any other
// handle (and for one closed before).
bool ReportHandleClosed(void* handle);
// Waits the milliseconds on the game's clock; false when the game set none.
bool SleepOnGameClock(std::uint32_t milliseconds);

} // namespace kwin::sim
