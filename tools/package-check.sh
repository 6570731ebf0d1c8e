#!/usr/bin/env bash
# Builds the Debian packages in the release build (reusing what is already built there), unpacks
# them into an empty root and plays from there with the checkout hidden: an offline autoplay, and
# an online one against the unpacked game server, each checked to have found its assets.
# Usage: tools/package-check.sh [build-dir]   (default build/release; the packages land in
# <build-dir>/packages)
set -euo pipefail
cd "$(dirname "$0")/.."
src="$PWD"
build="${1:-build/release}"
jobs="${BRIGHTSTAKE_JOBS:-$(nproc)}"

if [ "$build" = build/release ]; then cmake --preset release >/dev/null; fi
# Only what the packages hold is built: the tests are not.
cmake --build "$build" -j "$jobs" --target brightstake brightstake-game brightstake-backend brightstake-speech
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/packages/*.deb)
for name in brightstake brightstake-game brightstake-backend brightstake-speech; do
  ls "$build/packages/${name}_"*.deb >/dev/null || { echo "package-check: no package $name" >&2; exit 1; }
done

work="$(mktemp -d)"
game_pid=""
renamed=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$renamed" ] && mv "$src.hidden" "$src"
  rm -rf "$work"
}
trap cleanup EXIT
root="$work/root"
mkdir -p "$root"
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$root"; done
for unit in game backend speech; do
  [ -f "$root/lib/systemd/system/brightstake-$unit.service" ] || { echo "package-check: no unit for $unit" >&2; exit 1; }
  grep -q '^User=brightstake$' "$root/lib/systemd/system/brightstake-$unit.service"
  grep -q '^Restart=on-failure$' "$root/lib/systemd/system/brightstake-$unit.service"
done
[ -d "$root/etc/brightstake" ] && [ -f "$root/usr/share/brightstake/fonts/DejaVuSans.ttf" ]

# Everything below runs from the empty root's point of view with the checkout out of reach: an
# empty file system mounted over it in a private namespace, or, where namespaces are not
# allowed, the checkout renamed until the check ends.
# hidden_exec becomes the command (for a server started in the background, whose pid is then
# the server's own); hidden runs one to its end.
if unshare -rm true 2>/dev/null; then
  hidden_exec() { exec unshare -rm sh -c 'mount -t tmpfs none "$0" && cd / && exec "$@"' "$src" "$@"; }
else
  mv "$src" "$src.hidden"
  renamed=1
  hidden_exec() { cd / && exec "$@"; }
fi
hidden() { (hidden_exec "$@"); }

# Nothing the client read may be missing: its log says so when an asset is.
check_log() {
  if grep -E 'not loaded|cannot open' "$1" >&2; then
    echo "package-check: the unpacked client missed its assets ($1)" >&2
    exit 1
  fi
}

offline="$work/offline.json"
hidden "$root/usr/bin/brightstake" --autoplay 2 --seed 7 --data-dir "$work/offline" >"$offline" 2>"$work/offline.log" \
  || { cat "$work/offline.log" >&2; exit 1; }
check_log "$work/offline.log"
grep -q '"money_adds_up":true' "$offline"

# The online autoplay, against the unpacked game server on fast rounds.
mkfifo "$work/port"
hidden_exec "$root/usr/bin/brightstake-game" --config "$root/etc/brightstake/game.json" --port 0 --data-dir "$work/game" \
  --betting-seconds 2 --clock-tick-seconds 0.25 --roll-seconds 0.1 --result-seconds 0.2 \
  >"$work/port" 2>"$work/game.log" &
game_pid=$!
read -r port <"$work/port"
printf 'game.host=127.0.0.1\ngame.port=%s\n' "$port" >"$work/settings.conf"
online="$work/online.json"
hidden "$root/usr/bin/brightstake" --headless --online --autoplay 2 --seed 7 --data-dir "$work/online" \
  --settings "$work/settings.conf" >"$online" 2>"$work/online.log" || { cat "$work/online.log" >&2; exit 1; }
check_log "$work/online.log"
grep -q '"money_adds_up":true' "$online"
kill -TERM "$game_pid"
wait "$game_pid" || { echo "package-check: the game server did not stop cleanly" >&2; cat "$work/game.log" >&2; exit 1; }
game_pid=""
echo "package-check: ${#debs[@]} packages; offline and online autoplays from the unpacked root passed"
