// Linked into the executables only, never into the plugin's DLL: the program's
// own imports of the services are redirected to the simulation's answers
// before main, so the code linked into the program (the plugin's, in the test
// programs) calls them as the plugin's DLL does once the host has loaded it.

#include "KWinControl.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {
const int g_redirected = kwin::RedirectServices(GetModuleHandleW(nullptr));
} // namespace
