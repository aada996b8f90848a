#!/usr/bin/env bash
# Sets up and builds, then runs every test suite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh" default
ctest --preset default
