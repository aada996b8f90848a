/*
 * Walks a loaded PE image from its DOS header through the NT headers to the import directory, then
 * through each DLL's descriptor, swapping matching function pointers in place. All addresses in
 * the headers are offsets from the module's base, so the image must already be mapped and bound.
 * Zero comes back both for an image that can't be walked and for one where nothing was rewritten.
 */
#include "ImportTable.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstring>

namespace kwin {

// names and answers are parallel arrays of at least count entries: a match on names[i] stores
// answers[i].
int RewriteImports(void* module, const char* const* names, void* const* answers, std::size_t count) {
    auto* base = static_cast<unsigned char*>(module);
    if (base == nullptr) {
        return 0;
    }
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) {
        return 0;
    }
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) {
        return 0;
    }
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) {
        return 0;
    }
    // The system's own function, by name: the caller's import of it may be
    // one of those redirected already.
    using Protect = BOOL(WINAPI*)(LPVOID, SIZE_T, DWORD, PDWORD);
    const auto protect = reinterpret_cast<Protect>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "VirtualProtect")));
    if (protect == nullptr) {
        return 0;
    }
    int rewritten = 0;
    for (auto* import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         import->Name != 0; ++import) {
        // The names stand in the lookup table; the address table holds what the loader bound.
        if (import->OriginalFirstThunk == 0) {
            // Without a lookup table there are no names left to compare, since binding overwrote
            // the address table with pointers.
            continue;
        }
        const auto* lookup = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + import->OriginalFirstThunk);
        auto* bound = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
        // Both tables run in step, so the third lookup entry names the function whose pointer is
        // the third bound entry.
        for (; lookup->u1.AddressOfData != 0; ++lookup, ++bound) {
            if (IMAGE_SNAP_BY_ORDINAL(lookup->u1.Ordinal)) {
                continue;
            }
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + lookup->u1.AddressOfData);
            const char* name = reinterpret_cast<const char*>(byName->Name);
            for (std::size_t i = 0; i < count; ++i) {
                if (std::strcmp(name, names[i]) != 0) {
                    continue;
                }
                DWORD old = 0;
                // An entry whose page can't be made writable keeps its old pointer and isn't
                // counted.
                if (protect(&bound->u1.Function, sizeof(bound->u1.Function), PAGE_READWRITE, &old)) {
                    bound->u1.Function = reinterpret_cast<ULONG_PTR>(answers[i]);
                    DWORD ignored = 0;
                    protect(&bound->u1.Function, sizeof(bound->u1.Function), old, &ignored);
                    ++rewritten;
                }
                // The first match wins; a later duplicate in names has no effect.
                break;
            }
        }
    }
    return rewritten;
}

} // namespace kwin
