#!/usr/bin/env bash
# Installs what the build needs on a Debian machine (as root, with apt-get),
# then configures and builds the given preset (default: "default").
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"

packages=(cmake ninja-build g++ pkg-config libspdlog-dev libfmt-dev zlib1g-dev
          libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev)
source scripts/install-packages.sh
install_packages setup "${packages[@]}"

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
