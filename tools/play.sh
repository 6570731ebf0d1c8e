#!/usr/bin/env bash
# Sets up, builds and starts the game in a window, with the local services it talks to, each
# started only when nothing answers on its port yet: the speech service for the dealer's
# call-outs, the game server for the online tables, the backend for the account, boards, gifts
# and chat, and the social stand-in for the login and friends. A service that is not built is
# skipped. Extra arguments go to the client (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
# start PORT PROGRAM ARGS...: starts the program unless something listens on the port already;
# fails when the program is not built.
start() {
  local port=$1 program=$2
  shift 2
  if listening "${port}"; then return 0; fi
  if [[ ! -x "${program}" ]]; then
    echo "play.sh: ${program} is not built; playing without it" >&2
    return 1
  fi
  "${program}" --port "${port}" "$@" >/dev/null 2>&1 &
  pids+=($!)
}

speech_port="${BRIGHTSTAKE_SPEECH_PORT:-8091}"
start "${speech_port}" build/release/servers/speech/brightstake-speech || true

# The client's game.host / game.port default to this server on 127.0.0.1:5566.
game_port="${BRIGHTSTAKE_GAME_PORT:-5566}"
game_server=build/release/servers/game/brightstake-game
if ! listening "${game_port}" && [ -x "${game_server}" ]; then
  mkdir -p "${BRIGHTSTAKE_GAME_DATA:-game-data}"
  "${game_server}" --port "${game_port}" --data-dir "${BRIGHTSTAKE_GAME_DATA:-game-data}" >>game-server.log 2>&1 &
  pids+=($!)
fi

social_port="${BRIGHTSTAKE_SOCIAL_PORT:-8010}"
if start "${social_port}" build/release/servers/social/brightstake-social; then
  social="http://127.0.0.1:${social_port}"
  # The client logs in against the stand-in unless told otherwise.
  export BRIGHTSTAKE_SOCIAL_GRAPH="${BRIGHTSTAKE_SOCIAL_GRAPH:-${social}}"
  export BRIGHTSTAKE_SOCIAL_LOGIN_URL="${BRIGHTSTAKE_SOCIAL_LOGIN_URL:-${social}/dialog/oauth}"
  export BRIGHTSTAKE_SOCIAL_TOKEN_URL="${BRIGHTSTAKE_SOCIAL_TOKEN_URL:-${social}/oauth/access_token}"
fi

backend_port="${BRIGHTSTAKE_BACKEND_PORT:-8000}"
backend_data="${BRIGHTSTAKE_BACKEND_DATA:-${XDG_DATA_HOME:-${HOME}/.local/share}/brightstake/backend}"
mkdir -p "${backend_data}"
start "${backend_port}" build/release/servers/backend/brightstake-backend \
  --data-dir "${backend_data}" --graph-url "${BRIGHTSTAKE_SOCIAL_GRAPH:-https://graph.facebook.com}" || true
export BRIGHTSTAKE_BACKEND_PRODUCTION="${BRIGHTSTAKE_BACKEND_PRODUCTION:-http://127.0.0.1:${backend_port}/}"

build/release/src/app/brightstake "$@"
