#!/usr/bin/env bash
# Plays one scripted offline round in a real window under Xvfb with real X input events, and
# checks screenshots of the home screen and of the table before and after the roll.
# Usage: tools/ui-check.sh [build-dir]   (screenshots land in <build-dir>/ui-check/)
# UI_CHECK_SIZE=1920x1080 runs the same check in a larger window.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/debug}"
client="$build/src/app/brightstake"
shotcheck="$build/tools/shotcheck/brightstake-shotcheck"
size="${UI_CHECK_SIZE:-1280x720}"
width="${size%x*}"
height="${size#*x}"
out="$build/ui-check"
rm -rf "$out"
mkdir -p "$out/shots" "$out/data"

display_number=97
while [ -e "/tmp/.X11-unix/X${display_number}" ] || [ -e "/tmp/.X${display_number}-lock" ]; do
  display_number=$((display_number + 1))
done
export DISPLAY=":${display_number}"
Xvfb "$DISPLAY" -screen 0 "${width}x${height}x24" -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
client_pid=""
cleanup() {
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# Software rendering on a small machine: no multisampling or shadows, so frames stay quick.
BRIGHTSTAKE_RENDER_SAMPLES=1 BRIGHTSTAKE_RENDER_SHADOW_MAP=0 \
BRIGHTSTAKE_WINDOW_SHOT_DIR="$out/shots" BRIGHTSTAKE_WINDOW_BUTTON_MAP="$out/buttons.json" \
  "$client" --data-dir "$out/data" --width "$width" --height "$height" --seed 5 >"$out/client.log" 2>&1 &
client_pid=$!

fail() { echo "ui-check: $*" >&2; tail -n 20 "$out/client.log" >&2 || true; exit 1; }

# Waits until the button map names the button; prints "x y" of its centre.
button() {
  local name="$1" tries="${2:-300}"
  for _ in $(seq "$tries"); do
    if [ -f "$out/buttons.json" ]; then
      local at
      at=$(python3 - "$out/buttons.json" "$name" <<'PY'
import json, sys
try:
    rects = json.load(open(sys.argv[1]))
except Exception:
    sys.exit(0)
r = rects.get(sys.argv[2])
if r:
    print(int(r[0] + r[2] / 2), int(r[1] + r[3] / 2))
PY
)
      if [ -n "$at" ]; then echo "$at"; return 0; fi
    fi
    kill -0 "$client_pid" 2>/dev/null || fail "the client ended early"
    sleep 0.2
  done
  return 1
}

click() {
  local at
  at=$(button "$1") || fail "no button \"$1\" on the screen"
  # shellcheck disable=SC2086
  xdotool mousemove $at sleep 0.1 mousedown 1 sleep 0.1 mouseup 1
}

shots=0
shot() {
  shots=$((shots + 1))
  xdotool key F12
  for _ in $(seq 50); do [ -f "$out/shots/shot-$shots.png" ] && break; sleep 0.1; done
  [ -f "$out/shots/shot-$shots.png" ] || fail "no screenshot $shots"
  cp "$out/shots/shot-$shots.png" "$out/$1.png"
}

# The home screen (the no-server notice first).
if button OK 120 >/dev/null; then click OK; fi
button offlinemode >/dev/null || fail "the home screen did not come"
sleep 1
shot home

# The home panels: each opens over the home screen (the middle of the window changes) and closes.
panels=()
panel() {  # shot name, opening button, closing button, [a button inside to press first]
  click "$2"
  sleep 1
  if [ -n "${4:-}" ]; then click "$4"; sleep 1; fi
  shot "panel-$1"
  panels+=("$1")
  click "$3"
  sleep 0.8
}
panel bonus bouns bonusback
panel freechips-wheel freechips freechipsclose
panel freechips-mystery freechips freechipsclose toggle
panel dailytasks rewards dailytaskback
panel achievements rewards dailytaskback achievementstab
panel badges rewards dailytaskback badgestab
panel settings settings settingsback
panel rules rules rulesback
for p in "${panels[@]}"; do
  changed=$("$shotcheck" diff "$out/home.png" "$out/panel-$p.png" 0.2 0.2 0.6 0.6)
  echo "ui-check: panel $p changes $changed % of the middle"
  python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > 20 else 1)" "$changed" || fail "the $p panel did not show"
done

click offlinemode
click table0
button roll 300 >/dev/null || fail "the table did not open"
sleep 3
shot table-empty

click lowChip
# The pass line is a spot on the felt, not a button: its centre comes from the layout.
at=$(button passline) || fail "the pass line is not on the screen"
# shellcheck disable=SC2086
xdotool mousemove $at sleep 0.1 mousedown 1 sleep 0.1 mouseup 1
sleep 1.5
shot table-before

click roll
# The throw, the settlement and the pause before the next round.
sleep 20
shot table-after

# The table fills the middle of the window, between the header and the chip bar.
felt=$("$shotcheck" felt "$out/table-before.png" 0.05 0.22 0.9 0.56)
# The chip on the pass line: the spot around the line's centre changed once the chip landed.
chip=$("$shotcheck" diff "$out/table-empty.png" "$out/table-before.png" 0.3 0.62 0.3 0.14)
# The seat panel in the bottom-left corner shows the balance: the bet and the roll changed it.
balance=$("$shotcheck" diff "$out/table-empty.png" "$out/table-after.png" 0.05 0.84 0.2 0.08)
# The roll itself: dice faces, the puck, the result labels.
rolled=$("$shotcheck" diff "$out/table-before.png" "$out/table-after.png" 0 0 1 1)
echo "ui-check: felt share $felt, chip $chip, balance change $balance, roll change $rolled"
python3 - "$felt" "$chip" "$balance" "$rolled" <<'PY' || fail "the screenshots do not show a played round"
import sys
felt, chip, balance, rolled = map(float, sys.argv[1:])
sys.exit(0 if felt > 0.45 and chip > 0.5 and balance > 0.5 and rolled > 0.2 else 1)
PY
echo "ui-check: passed (screenshots in $out)"
