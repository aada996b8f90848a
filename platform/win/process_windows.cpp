// Linked into the executables only (never into the plugin's DLL, whose exports
// are the host's two names): the process's one set of simulated answers, which
// the Windows services of every module in the process look up by this name.

#include "KWinControl.h"

extern "C" __declspec(dllexport) const void* KWinProcessServices() {
    return kwin::detail::OwnServices();
}
