#!/usr/bin/env bash
# The Windows build: installs the cross toolchain and Wine (Debian, as root),
# cross-builds the "windows" preset, checks Korrelind.dll's export and import
# tables and that nothing of the simulation is inside it, and runs the whole
# test suite under Wine in a quiet, self-contained Wine prefix that is thrown
# away afterwards.
#
#   bash scripts/windows.sh          build, check, test
#   bash scripts/windows.sh --build  build and check only
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

packages=(cmake ninja-build g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest
          libspdlog-dev libfmt-dev wine wine64)
source scripts/install-packages.sh
install_packages windows "${packages[@]}"

cmake --preset windows >/dev/null
cmake --build --preset windows

# ---- the DLL's tables: exactly the host's two names out, only Windows' own DLLs in
dll=build/windows/src/Korrelind.dll
table="$(x86_64-w64-mingw32-objdump -p "$dll")"
exports="$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$table" | sed -n 's/^\s*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')"
if [[ "$exports" != "SFSEPlugin_Load SFSEPlugin_Version " ]]; then
    echo "windows: $dll exports [${exports}], not exactly SFSEPlugin_Load and SFSEPlugin_Version" >&2
    exit 1
fi
imports="$(sed -n 's/^\s*DLL Name: //p' <<<"$table" | sort -f | tr '\n' ' ')"
for dll_name in $imports; do
    case "${dll_name,,}" in
    kernel32.dll | user32.dll | shell32.dll | advapi32.dll | msvcrt.dll | ntdll.dll) ;;
    *)
        echo "windows: $dll imports $dll_name, which is not one of Windows' own DLLs (imports: $imports)" >&2
        exit 1
        ;;
    esac
done
# Each imported function as "dll:function", the DLL's name in lower case.
functions="$(awk '/^[[:space:]]*DLL Name: / { dll = tolower($3); next }
                  /^[[:space:]]*(DLL Name:|vma:)/ { next }
                  dll != "" && NF == 3 && $1 ~ /^[0-9a-f]+$/ { print dll ":" $3 }
                  /^$/ { dll = "" }' <<<"$table")"
if ! grep -qx 'user32.dll:MessageBoxA' <<<"$functions"; then
    echo "windows: $dll does not import MessageBoxA from USER32.dll: its boxes would not be the system's" >&2
    exit 1
fi
# ---- nothing of the simulation inside the DLL: no text or symbol of it
simulation="$(strings -a "$dll" | grep -E 'KWIN_|KWinProcessServices|simulated' | sort -u || true)"
if [[ -n "$simulation" ]]; then
    echo "windows: $dll holds text of the simulation:" >&2
    sed 's/^/    /' <<<"$simulation" >&2
    exit 1
fi
services="$(grep -E ':(GetModuleHandleA|VirtualProtect|SHGetFolderPathA|GetPrivateProfileStringA|CreateThread|CloseHandle|Sleep|MessageBoxA|GetKeyState)$' <<<"$functions" | sort | tr '\n' ' ')"
echo "windows: $dll exports ${exports}and imports ${imports}"
echo "windows: the services it calls, from the system: ${services}"

if [[ "${1:-}" == "--build" ]]; then
    exit 0
fi

# ---- Wine: its own prefix and home in a temporary folder, silent, no windows
scratch="$(mktemp -d /tmp/korrelind-wine-XXXXXX)"
export WINEPREFIX="$scratch/prefix" HOME="$scratch/home" WINEDEBUG=-all
# No Mono or Gecko installers at boot (they would ask, and need the network).
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"
wine64=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
[[ -x "$wine64" ]] || wine64="$(command -v wine64 || command -v wine)"
[[ -x "$wineserver" ]] || wineserver="$(command -v wineserver)"

finish() {
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$scratch"
}
trap finish EXIT

echo "windows: booting a Wine prefix in $WINEPREFIX"
# One server for the whole run, rather than one started per test process. The
# prefix boots under it, so the helper processes that Wine keeps running (its
# services) are started here with no terminal, and never hold the output of a
# test, which CTest would otherwise wait on.
mkdir -p "$WINEPREFIX"
"$wineserver" -p </dev/null >/dev/null 2>&1
"$wine64" wineboot --init </dev/null >/dev/null 2>&1
# A crashing program prints its backtrace and ends: no crash dialog.
"$wine64" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1

cd "$root"
# Now and then Wine fails to start a test program at all (it ends at once with
# no output). CTest lists each program's tests by running it before any test
# runs, and one such failure there would end the whole run: list them first,
# again for the programs that failed (the lists that succeeded are kept).
for attempt in 1 2 3; do
    if ctest --preset windows -N >"$scratch/discovery.log" 2>&1; then
        break
    fi
    if ((attempt == 3)); then
        cat "$scratch/discovery.log" >&2
        echo "windows: listing the tests failed three times" >&2
        exit 1
    fi
    echo "windows: listing the tests under Wine failed; listing again"
done
# A test whose program Wine fails to start is run once more. A test that fails
# for a reason of its own fails both times.
ctest --preset windows -j "${CTEST_PARALLEL_LEVEL:-8}" --repeat until-pass:2
