#!/usr/bin/env bash
# The game in a browser.
#
#   tools/web.sh build [OUTDIR]     builds the browser client (default build/web): static files
#                                   with index.html that any web server can serve
#   tools/web.sh test [BUILD]      builds the page and plays it in headless Chromium against the
#                                   game server of a desktop build (default build/debug)
#   tools/web.sh serve [PORT] [--bind ADDRESS]
#                                   builds, starts the local servers as tools/play.sh does (those
#                                   not already listening on their ports), and
#                                   serves the page on 127.0.0.1:PORT (default 8080); --bind
#                                   0.0.0.0 lets a phone on the same network open it
#
# Installs Debian's emscripten (and the fonts the page packs) when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build() {
  local out="${1:-build/web}"
  install_packages emscripten cmake ninja-build nlohmann-json3-dev libstb-dev fonts-dejavu-core
  # emscripten's JavaScript tools use Debian's node modules (acorn) whichever node runs them.
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:${NODE_PATH}}"
  # emscripten writes into its cache of system libraries; a user who may not write the
  # package's own works on a copy of it.
  if [ -z "${EM_CACHE:-}" ] && [ ! -w /usr/share/emscripten/cache ]; then
    export EM_CACHE="${XDG_CACHE_HOME:-${HOME}/.cache}/brightstake-emscripten"
    if [ ! -d "${EM_CACHE}/sysroot" ]; then
      mkdir -p "${EM_CACHE}"
      cp -a /usr/share/emscripten/cache/. "${EM_CACHE}/"
    fi
  fi
  cmake --preset web >/dev/null
  cmake --build --preset web -j "${BRIGHTSTAKE_JOBS:-$(nproc)}"
  mkdir -p "${out}"
  local files=(index.html login.html web_page.css brightstake.js brightstake.wasm brightstake.data)
  for f in "${files[@]}"; do cp -f "build/emscripten/web/${f}" "${out}/${f}"; done
  local bytes gz
  bytes=$(cat "${files[@]/#/${out}/}" | wc -c)
  gz=$(for f in "${files[@]}"; do gzip -9c "${out}/${f}"; done | wc -c)
  echo "web.sh: the page is in ${out}: $((bytes / 1024)) KiB, $((gz / 1024)) KiB compressed"
}

serve() {
  local port=8080 bind=127.0.0.1
  while [ $# -gt 0 ]; do
    case "$1" in
      --bind) bind="$2"; shift 2 ;;
      --bind=*) bind="${1#--bind=}"; shift ;;
      *) port="$1"; shift ;;
    esac
  done
  build build/web
  # The servers of the release build (built here), or of another build: BRIGHTSTAKE_SERVERS_BUILD.
  local servers="${BRIGHTSTAKE_SERVERS_BUILD:-build/release}"
  if [ "${servers}" = build/release ]; then
    tools/setup.sh
    cmake --preset release >/dev/null
    cmake --build --preset release -j "${BRIGHTSTAKE_JOBS:-$(nproc)}" --target brightstake-game brightstake-backend brightstake-speech brightstake-social
  fi
  # The address the page's player reaches this machine by: loopback, or this machine's own
  # address on the network when the page is served to other devices.
  local host=127.0.0.1
  if [ "${bind}" != 127.0.0.1 ] && [ "${bind}" != localhost ]; then
    if [ "${bind}" = 0.0.0.0 ]; then host=$(hostname -I 2>/dev/null | awk '{print $1}'); else host="${bind}"; fi
    host="${host:-127.0.0.1}"
  fi
  local origin="http://${host}:${port}"
  pids=()
  trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT
  listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
  local game_port="${BRIGHTSTAKE_GAME_PORT:-5566}" backend_port="${BRIGHTSTAKE_BACKEND_PORT:-8000}"
  local speech_port="${BRIGHTSTAKE_SPEECH_PORT:-8091}"
  local server_bind=()
  [ "${bind}" != 127.0.0.1 ] && server_bind=(--bind "${bind}")
  local speech_host=()
  [ "${bind}" != 127.0.0.1 ] && speech_host=(--host "${bind}")
  if ! listening "${speech_port}"; then
    ${servers}/servers/speech/brightstake-speech --port "${speech_port}" "${speech_host[@]}" --allow-origin "${origin}" >/dev/null 2>&1 &
    pids+=($!)
  fi
  if ! listening "${game_port}"; then
    mkdir -p "${BRIGHTSTAKE_GAME_DATA:-game-data}"
    ${servers}/servers/game/brightstake-game --port "${game_port}" "${server_bind[@]}" --allow-origin "${origin}" \
      --data-dir "${BRIGHTSTAKE_GAME_DATA:-game-data}" >>game-server.log 2>&1 &
    pids+=($!)
  fi
  local social_port="${BRIGHTSTAKE_SOCIAL_PORT:-8010}"
  if ! listening "${social_port}"; then
    ${servers}/servers/social/brightstake-social --port "${social_port}" "${server_bind[@]}" >/dev/null 2>&1 &
    pids+=($!)
  fi
  local backend_data="${BRIGHTSTAKE_BACKEND_DATA:-${XDG_DATA_HOME:-${HOME}/.local/share}/brightstake/backend}"
  mkdir -p "${backend_data}"
  if ! listening "${backend_port}"; then
    ${servers}/servers/backend/brightstake-backend --port "${backend_port}" "${server_bind[@]}" --allow-origin "${origin}" \
      --data-dir "${backend_data}" --graph-url "http://127.0.0.1:${social_port}" >/dev/null 2>&1 &
    pids+=($!)
  fi
  local query="game=ws://${host}:${game_port}&backend=http://${host}:${backend_port}&speech=http://${host}:${speech_port}"
  # The social stand-in approves logins whose redirect comes back to this machine only: the
  # login is offered to pages opened on the machine itself.
  [ "${host}" = 127.0.0.1 ] && query="${query}&social=http://${host}:${social_port}"
  echo "web.sh: open ${origin}/?${query}"
  python3 tools/web_serve.py --bind "${bind}" --port "${port}" --dir build/web
}

run_tests() {
  local desktop="${1:-build/debug}"
  build build/web
  install_packages chromium python3
  BRIGHTSTAKE_WEB_DIR=build/web BRIGHTSTAKE_BINARY_DIR="${desktop}" python3 tests/web/test_web.py -v
}

case "${1:-}" in
  build) shift; build "$@" ;;
  test) shift; run_tests "$@" ;;
  serve) shift; serve "$@" ;;
  *) echo "usage: tools/web.sh build [OUTDIR] | test [BUILD] | serve [PORT] [--bind ADDRESS]" >&2; exit 2 ;;
esac
