#!/usr/bin/env bash
# Sets up and builds, then runs the plugin in the simulated game.
# Arguments go to the runner (see --help).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh" default >&2
exec "$root/build/default/platform/korrelind-game" "$@"
