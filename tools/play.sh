#!/usr/bin/env bash
# Sets up, builds and starts the game in a window, with the local speech service for the
# dealer's call-outs and the local game server for the online tables (each started only when
# nothing answers on its port yet). Extra arguments go to the client (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

speech_port="${BRIGHTSTAKE_SPEECH_PORT:-8091}"
if ! listening "${speech_port}"; then
  build/release/servers/speech/brightstake-speech --port "${speech_port}" >/dev/null 2>&1 &
  pids+=($!)
fi

# The client's game.host / game.port default to this server on 127.0.0.1:5566.
game_port="${BRIGHTSTAKE_GAME_PORT:-5566}"
game_server=build/release/servers/game/brightstake-game
if ! listening "${game_port}" && [ -x "${game_server}" ]; then
  mkdir -p "${BRIGHTSTAKE_GAME_DATA:-game-data}"
  "${game_server}" --port "${game_port}" --data-dir "${BRIGHTSTAKE_GAME_DATA:-game-data}" >>game-server.log 2>&1 &
  pids+=($!)
fi
build/release/src/app/brightstake "$@"
