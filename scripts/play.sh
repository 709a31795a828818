#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game and starts it. Extra arguments go to
# the game (see tankbattle --help).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" game
exec "$root/build/app/tankbattle" "$@"
