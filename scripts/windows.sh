#!/usr/bin/env bash
# The Windows build: installs the cross toolchain and Wine (Debian, as root),
# cross-builds the "windows" preset, checks Korrelind.dll's export and import
# tables, and runs the whole test suite under Wine in a quiet, self-contained
# Wine prefix that is thrown away afterwards.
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
echo "windows: $dll exports ${exports}and imports ${imports}"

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
# no output); such a test is run once more. A test that fails for a reason of
# its own fails both times.
ctest --preset windows -j "${CTEST_PARALLEL_LEVEL:-8}" --repeat until-pass:2
