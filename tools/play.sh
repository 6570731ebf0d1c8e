#!/usr/bin/env bash
# Sets up, builds and starts the game (window, local speech service). Extra arguments go to the client.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/src/app/brightstake "$@"
