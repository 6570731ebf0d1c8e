#!/usr/bin/env bash
# Sets up, builds and starts the game in a window, with the local speech service for the
# dealer's call-outs. Extra arguments go to the client (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

speech_port="${BRIGHTSTAKE_SPEECH_PORT:-8091}"
if ! (exec 3<>"/dev/tcp/127.0.0.1/${speech_port}") 2>/dev/null; then
  build/release/servers/speech/brightstake-speech --port "${speech_port}" >/dev/null 2>&1 &
  speech_pid=$!
  trap 'kill "${speech_pid}" 2>/dev/null || true' EXIT
fi
build/release/src/app/brightstake "$@"
