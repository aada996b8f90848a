#!/usr/bin/env bash
# Installs what the build needs on a Debian machine (as root, with apt-get),
# then configures and builds the given preset (default: "default"); further
# arguments name the only targets to build.
#
#   bash scripts/setup.sh default korrelind-game Korrelind
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
shift || true
targets=("$@")

packages=(cmake ninja-build g++ pkg-config libspdlog-dev libfmt-dev zlib1g-dev
          libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev)
# One query for all of them: the installed ones are listed with their status.
installed="$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null | grep " install ok installed$" || true)"
missing=()
for p in "${packages[@]}"; do
    grep -q "^$p " <<<"$installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    if [[ $(id -u) -ne 0 ]]; then
        echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# A build folder that is set up re-configures itself when a CMakeLists.txt
# changes; only a new folder or a changed preset needs the configure step.
build="build/$preset"
if [[ ! -f "$build/CMakeCache.txt" || ! -f "$build/build.ninja" || CMakePresets.json -nt "$build/CMakeCache.txt" ]]; then
    cmake --preset "$preset" >/dev/null
fi
if ((${#targets[@]})); then
    cmake --build --preset "$preset" --target "${targets[@]}"
else
    cmake --build --preset "$preset"
fi
