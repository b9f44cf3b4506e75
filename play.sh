#!/usr/bin/env bash
# Sets everything up and runs Skyhook. Extra arguments go to the game (see README).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/tools/setup.sh" --quiet release skyhook  # quiet: `./play.sh --help | head` shows the help
exec "$root/build/release/skyhook" "$@"
