#!/usr/bin/env bash
# Sets up, builds and runs every test, the browser build's included. Usage: tools/test.sh [preset]
# (debug by default; asan and clang-asan for the sanitizers with GCC and with clang, clang for a
# plain clang build; the browser tests run with the debug build)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
tools/setup.sh
cmake --preset "$preset" >/dev/null
# BRIGHTSTAKE_JOBS holds the build and test down to fewer jobs on a shared machine.
jobs="${BRIGHTSTAKE_JOBS:-$(nproc)}"
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
# The browser build's tests play the page in headless Chromium against this build's game server
# (the debug build only; BRIGHTSTAKE_SKIP_WEB=1 leaves them out).
if [ "$preset" = debug ] && [ -z "${BRIGHTSTAKE_SKIP_WEB:-}" ]; then
  tools/web.sh test "build/$preset"
fi
