#!/usr/bin/env bash
# Sets up, builds and starts the game in a window, with the local services it talks to: the
# speech service for the dealer's call-outs, the game server for the online tables, the backend
# for the account, boards, gifts and chat, and the social stand-in for the login and friends.
# Only the client and these servers are built (no tests, no benchmarks), with
# BRIGHTSTAKE_JOBS parallel jobs (all cores when unset). Each server is started by this script
# on a free port and the client is told where it is; a server that something else runs is never
# used unless asked for: BRIGHTSTAKE_SPEECH_URL, BRIGHTSTAKE_GAME_HOST/BRIGHTSTAKE_GAME_PORT,
# BRIGHTSTAKE_BACKEND_PRODUCTION and BRIGHTSTAKE_SOCIAL_GRAPH name one to use instead of starting
# our own. Extra arguments go to the client (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
jobs="${BRIGHTSTAKE_JOBS:-$(nproc)}"
cmake --preset release >/dev/null
cmake --build --preset release -j "${jobs}" --target brightstake brightstake-speech brightstake-game \
  brightstake-backend brightstake-social

run_dir="$(mktemp -d "${TMPDIR:-/tmp}/brightstake-play.XXXXXX")"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "${run_dir}"
}
trap cleanup EXIT

# start NAME PROGRAM ARGS...: starts one of our servers on a free port (each prints its port as
# the first line) and sets NAME_port; empty when it did not come up (the game plays without it).
start() {
  local name=$1 program=$2 port=""
  shift 2
  printf -v "${name}_port" '%s' ""
  if [[ ! -x "${program}" ]]; then
    echo "play.sh: ${program} is not built; playing without it" >&2
    return 0
  fi
  "${program}" --port 0 "$@" >"${run_dir}/${name}.port" 2>>"${run_dir}/${name}.log" &
  pids+=($!)
  for _ in $(seq 100); do
    port=$(head -n 1 "${run_dir}/${name}.port" 2>/dev/null || true)
    [[ -n "${port}" ]] && break
    sleep 0.1
  done
  [[ -n "${port}" ]] || echo "play.sh: ${program} did not start (see ${run_dir}/${name}.log)" >&2
  printf -v "${name}_port" '%s' "${port}"
}

# A loopback port that nothing listens on: where the client is pointed for a server of ours that
# did not come up, so that it never reaches someone else's on the default port.
unused_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

if [[ -z "${BRIGHTSTAKE_SPEECH_URL:-}" ]]; then
  start speech build/release/servers/speech/brightstake-speech
  export BRIGHTSTAKE_SPEECH_URL="http://127.0.0.1:${speech_port:-$(unused_port)}"
fi

if [[ -z "${BRIGHTSTAKE_GAME_PORT:-}" ]]; then
  game_data="${BRIGHTSTAKE_GAME_DATA:-game-data}"
  mkdir -p "${game_data}"
  start game build/release/servers/game/brightstake-game --data-dir "${game_data}"
  export BRIGHTSTAKE_GAME_HOST=127.0.0.1 BRIGHTSTAKE_GAME_PORT="${game_port:-$(unused_port)}"
fi

if [[ -z "${BRIGHTSTAKE_SOCIAL_GRAPH:-}" ]]; then
  start social build/release/servers/social/brightstake-social
  social="http://127.0.0.1:${social_port:-$(unused_port)}"
  # The client logs in against the stand-in unless told otherwise.
  export BRIGHTSTAKE_SOCIAL_GRAPH="${social}"
  export BRIGHTSTAKE_SOCIAL_LOGIN_URL="${BRIGHTSTAKE_SOCIAL_LOGIN_URL:-${social}/dialog/oauth}"
  export BRIGHTSTAKE_SOCIAL_TOKEN_URL="${BRIGHTSTAKE_SOCIAL_TOKEN_URL:-${social}/oauth/access_token}"
fi

if [[ -z "${BRIGHTSTAKE_BACKEND_PRODUCTION:-}" ]]; then
  backend_data="${BRIGHTSTAKE_BACKEND_DATA:-${XDG_DATA_HOME:-${HOME}/.local/share}/brightstake/backend}"
  mkdir -p "${backend_data}"
  start backend build/release/servers/backend/brightstake-backend \
    --data-dir "${backend_data}" --graph-url "${BRIGHTSTAKE_SOCIAL_GRAPH}"
  export BRIGHTSTAKE_BACKEND_PRODUCTION="http://127.0.0.1:${backend_port:-$(unused_port)}/"
fi

build/release/src/app/brightstake "$@"
