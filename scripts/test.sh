#!/usr/bin/env bash
# Sets up and builds, then runs every test suite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh" default
# A preset's jobs would win over CTEST_PARALLEL_LEVEL, so the default is given here.
ctest --preset default -j "${CTEST_PARALLEL_LEVEL:-8}"
