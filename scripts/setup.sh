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
source scripts/install-packages.sh
install_packages setup "${packages[@]}"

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
