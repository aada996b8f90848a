// GetPrivateProfileStringA with the results of the Windows function.

#include "WinServices.h"

#include <cstring>

DWORD GetPrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returnedString, DWORD size,
                               LPCSTR fileName) {
    (void)appName;
    (void)keyName;
    (void)fileName;
    if (returnedString == nullptr || size == 0) {
        return 0;
    }
    const char* value = defaultValue ? defaultValue : "";
    std::size_t n = std::strlen(value);
    if (n >= size) {
        n = size - 1;
    }
    std::memcpy(returnedString, value, n);
    returnedString[n] = '\0';
    return static_cast<DWORD>(n);
}
