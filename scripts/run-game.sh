#!/usr/bin/env bash
# Sets up and builds, then runs the plugin in the simulated game.
# Arguments go to the runner (see --help).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# Only what a session needs: the runner (with the simulated game and the host)
# and the plugin.
bash "$root/scripts/setup.sh" default korrelind-game Korrelind >&2
exec "$root/build/default/platform/korrelind-game" "$@"
