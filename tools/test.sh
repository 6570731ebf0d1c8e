#!/usr/bin/env bash
# Sets up, builds and runs every test. Usage: tools/test.sh [preset]  (debug by default; asan and
# clang-asan for the sanitizers with GCC and with clang, clang for a plain clang build)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
tools/setup.sh
cmake --preset "$preset" >/dev/null
# BRIGHTSTAKE_JOBS holds the build and test down to fewer jobs on a shared machine.
jobs="${BRIGHTSTAKE_JOBS:-$(nproc)}"
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
