#!/usr/bin/env bash
# Plays one scripted offline round in a real window under Xvfb with real X input events, and
# checks screenshots: the home screen, its exit dialog, the lobby, the table with bets on every
# kind of spot, clear mode, the settled roll with its caption, the payouts page, the next
# round and the betting tools (repeat, clear all). It also reports the client's
# CPU use while nothing on the screen moves.
# It then plays a round at an online table of the game server and logs in with the social
# stand-in to see the gift badge and the gifts panel.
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
  [ -n "${backend_pid:-}" ] && kill "$backend_pid" 2>/dev/null || true
  [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "${social_pid:-}" ] && kill "$social_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# start_server NAME PROGRAM ARGS...: starts a server of ours on a free port (it prints the port
# as its first line); sets NAME_pid and NAME_port, the port empty when it did not come up.
start_server() {
  local name=$1 program=$2 port=""
  shift 2
  "$program" --port 0 "$@" >"$out/$name.port" 2>"$out/$name.log" &
  printf -v "${name}_pid" '%s' "$!"
  for _ in $(seq 100); do
    port=$(head -n 1 "$out/$name.port" 2>/dev/null || true)
    [ -n "$port" ] && break
    sleep 0.1
  done
  printf -v "${name}_port" '%s' "$port"
}

# The social stand-in first (the backend asks it whose login token it is), then the backend
# for the boards, the chat and the gifts, and the game server for the online table; each only
# when it is built.
social="$build/servers/social/brightstake-social"
backend="$build/servers/backend/brightstake-backend"
game="$build/servers/game/brightstake-game"
social_port="" backend_port="" game_port=""
[ -x "$social" ] && start_server social "$social"
if [ -x "$backend" ]; then
  mkdir -p "$out/backend"
  graph=()
  [ -n "$social_port" ] && graph=(--graph-url "http://127.0.0.1:$social_port")
  start_server backend "$backend" --data-dir "$out/backend" "${graph[@]}"
fi
# A short round, so the online check sees a whole one quickly: the betting window is the
# server's own setting.
[ -x "$game" ] && start_server game "$game" --betting-seconds 8 --roll-seconds 5 --result-seconds 6
settings=()
if [ -n "$backend_port" ]; then
  printf 'backend.production = http://127.0.0.1:%s/\nnetwork.online = 1\n' "$backend_port" >"$out/client.conf"
  if [ -n "$game_port" ]; then
    printf 'game.host = 127.0.0.1\ngame.port = %s\n' "$game_port" >>"$out/client.conf"
  fi
  if [ -n "$social_port" ]; then
    social_host="http://127.0.0.1:$social_port"
    printf 'social.graph = %s\nsocial.login_url = %s/dialog/oauth\nsocial.token_url = %s/oauth/access_token\n' \
      "$social_host" "$social_host" "$social_host" >>"$out/client.conf"
  fi
  settings=(--settings "$out/client.conf")
fi
# The login opens the system browser; here a stand-in that follows the login page's redirect
# back to the client, as a browser would once the player agrees.
mkdir -p "$out/bin"
printf '#!/bin/sh\nexec curl -s -L -o /dev/null "$1"\n' >"$out/bin/xdg-open"
chmod +x "$out/bin/xdg-open"

# Software rendering on a small machine: no multisampling or shadows, so frames stay quick.
BRIGHTSTAKE_RENDER_SAMPLES=1 BRIGHTSTAKE_RENDER_SHADOW_MAP=0 \
BRIGHTSTAKE_WINDOW_SHOT_DIR="$out/shots" BRIGHTSTAKE_WINDOW_BUTTON_MAP="$out/buttons.json" \
PATH="$out/bin:$PATH" \
  "$client" --data-dir "$out/data" --width "$width" --height "$height" --seed 5 "${settings[@]}" >"$out/client.log" 2>&1 &
client_pid=$!
client_started=$(date +%s.%N)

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

# Seconds of CPU the client has used so far.
cpu_seconds() { awk '{printf "%.2f\n", ($14 + $15) / 100}' "/proc/$client_pid/stat"; }
# Share of one core the client uses over a few quiet seconds.
idle_cpu() {
  sleep 2
  local a b
  a=$(cpu_seconds); sleep 5; b=$(cpu_seconds)
  python3 -c "print(f'{($b - $a) / 5:.3f}')"
}
tap_spot() {
  local at
  at=$(button "$1" 50) || fail "the spot \"$1\" is not on the screen"
  # shellcheck disable=SC2086
  xdotool mousemove $at sleep 0.1 mousedown 1 sleep 0.1 mouseup 1
  sleep 0.4
}

# Whether the button map names the button right now (no waiting).
on_screen() {
  [ -f "$out/buttons.json" ] && python3 - "$out/buttons.json" "$1" <<'PY'
import json, sys
try:
    rects = json.load(open(sys.argv[1]))
except Exception:
    sys.exit(1)
sys.exit(0 if sys.argv[2] in rects else 1)
PY
}
# Waits up to $2 seconds until the shell condition $1 holds.
wait_until() {
  local condition="$1" seconds="$2"
  for _ in $(seq $((seconds * 5))); do
    eval "$condition" && return 0
    kill -0 "$client_pid" 2>/dev/null || fail "the client ended early"
    sleep 0.2
  done
  return 1
}
# The home screen (the no-server notice first, when there is one); how long the start took.
wait_until "on_screen offlinemode || on_screen OK" 60 || fail "the home screen did not come"
home_seconds=$(python3 -c "import sys; print(f'{float(sys.argv[2]) - float(sys.argv[1]):.1f}')" "$client_started" "$(date +%s.%N)")
echo "ui-check: the home screen came ${home_seconds} s after the start (with the servers)"
if button OK 10 >/dev/null; then shot home-notice; click OK; fi
button offlinemode >/dev/null || fail "the home screen did not come"
sleep 1
shot home
home_idle=$(idle_cpu)
# The exit dialog over the home screen: everything around it lies under its shade.
xdotool key Escape
button no 50 >/dev/null || fail "the exit dialog did not open"
sleep 0.5
shot home-dialog
click no
sleep 0.5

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
panel statistics statistics back
panel ranking ranking back
panel feedback feedback back
panel tournament tournamentmode tournamentclose
for p in "${panels[@]}"; do
  changed=$("$shotcheck" diff "$out/home.png" "$out/panel-$p.png" 0.2 0.2 0.6 0.6)
  echo "ui-check: panel $p changes $changed % of the middle"
  python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > 20 else 1)" "$changed" || fail "the $p panel did not show"
done

click offlinemode
button table0 >/dev/null || fail "the lobby did not open"
sleep 0.5
shot lobby
click table0
button roll 300 >/dev/null || fail "the table did not open"
sleep 3
shot table-empty

click lowChip
# The betting spots are on the felt, not buttons: their centres come from the layout.
tap_spot passline
sleep 1.2
shot table-before
for spot in dontpassline field big6 big8 prop7 prop0 prop11 prop2 prop3 lay10 lay5; do tap_spot "$spot"; done
click midLowChip
for spot in passline field prop12; do tap_spot "$spot"; done
sleep 1.5
shot table-bets
table_idle=$(idle_cpu)
click clear
sleep 0.5
shot table-clear-mode
click clear

click roll
# The throw and the settlement: shots every 0.7 s while the dealer calls the roll, and the one
# that shows the call-out's caption best is kept.
sleep 3
best=0
for i in $(seq 14); do
  shot "roll-$i"
  light=$("$shotcheck" light "$out/roll-$i.png" 0.2 0.74 0.6 0.08)
  if python3 -c "import sys; sys.exit(0 if $light > $best else 1)"; then best=$light; cp "$out/roll-$i.png" "$out/table-settled.png"; fi
  sleep 0.5
done
caption=$best
rm -f "$out"/roll-*.png
sleep 1
sleep 5
shot table-after
# The betting tools: repeat puts last round's bets down again, clear all takes them back.
click repeatBets
sleep 1.5
shot table-repeat
click clearAll
sleep 1.5
shot table-cleared
# What every bet pays, on its own page over the table (from the table view that shows it).
click done
click payout
sleep 1
shot payouts
click payoutsclose
sleep 0.5

# The roll cycle: seconds from pressing ROLL until ROLL can be pressed again for the next bets,
# at each table speed (the speed button steps normal, fast, fastest and back to normal) and at
# normal speed with a tap on the felt every 0.4 s while the roll is shown.
now() { date +%s.%N; }
roll_cycle() {  # [tap]
  local start end
  start=$(now)
  click roll
  wait_until "! on_screen roll" 10 || fail "ROLL stayed pressable during the roll"
  while ! on_screen roll; do
    if [ "${1:-}" = tap ]; then
      xdotool mousemove "$((width * 45 / 100))" "$((height * 40 / 100))" click 1
      sleep 0.4
    else
      sleep 0.1
    fi
    kill -0 "$client_pid" 2>/dev/null || fail "the client ended early"
    python3 -c "import sys; sys.exit(0 if float(sys.argv[2]) - float(sys.argv[1]) < 60 else 1)" "$start" "$(now)" ||
      fail "the roll did not come back within a minute"
  done
  end=$(now)
  python3 -c "import sys; print(f'{float(sys.argv[2]) - float(sys.argv[1]):.1f}')" "$start" "$end"
}
cycle_normal=$(roll_cycle)
click tableSpeed
sleep 0.3
cycle_fast=$(roll_cycle)
click tableSpeed
sleep 0.3
cycle_fastest=$(roll_cycle)
click tableSpeed
sleep 0.3
shot table-speed
cycle_tap=$(roll_cycle tap)
echo "ui-check: roll cycle (ROLL to ROLL): normal ${cycle_normal} s, fast ${cycle_fast} s, fastest ${cycle_fastest} s, normal with the hurry tap ${cycle_tap} s"
python3 -c "import sys; n, t = map(float, sys.argv[1:]); sys.exit(0 if t < n * 0.75 else 1)" "$cycle_normal" "$cycle_tap" ||
  fail "the hurry tap did not shorten the roll"

grep -h 'no picture named\|cannot be read' "$out/data/debug.log" >"$out/missing-pictures.txt" || true
missing=$(wc -l <"$out/missing-pictures.txt")

# The table fills the middle of the window, between the header and the chip bar.
felt=$("$shotcheck" felt "$out/table-before.png" 0.05 0.22 0.9 0.56)
# The chip on the pass line: the spot around the line's centre changed once the chip landed.
chip=$("$shotcheck" diff "$out/table-empty.png" "$out/table-before.png" 0.3 0.62 0.3 0.14)
# The seat panel in the bottom-left corner shows the balance: the bet and the roll changed it.
balance=$("$shotcheck" diff "$out/table-empty.png" "$out/table-after.png" 0.05 0.84 0.2 0.08)
# The roll itself: dice faces, the puck, the result labels.
rolled=$("$shotcheck" diff "$out/table-before.png" "$out/table-after.png" 0 0 1 1)
# The repeated bets on the felt, and gone again once cleared.
repeated=$("$shotcheck" diff "$out/table-after.png" "$out/table-repeat.png" 0.05 0.22 0.9 0.56)
recleared=$("$shotcheck" diff "$out/table-repeat.png" "$out/table-cleared.png" 0.05 0.22 0.9 0.56)
# Felt texts by their light pixels in their regions: the numbers row, the lay row, the
# field's numbers and the centre's payout lines.
numbers=$("$shotcheck" light "$out/table-empty.png" 0.36 0.27 0.44 0.06)
lay=$("$shotcheck" light "$out/table-empty.png" 0.37 0.13 0.42 0.03)
fieldtext=$("$shotcheck" light "$out/table-empty.png" 0.56 0.56 0.2 0.05)
payouts=$("$shotcheck" light "$out/table-empty.png" 0.13 0.27 0.22 0.42)
# The dialog's shade: the cards beside and below the dialog are darker than without it.
shade=$("$shotcheck" ratio "$out/home.png" "$out/home-dialog.png" 0.0 0.85 1 0.15)
echo "ui-check: felt share $felt, chip $chip, balance change $balance, roll change $rolled"
echo "ui-check: betting tools: repeat changed $repeated of the felt, clear all $recleared"
echo "ui-check: felt text light shares: numbers $numbers, lay $lay, field $fieldtext, centre $payouts"
echo "ui-check: shade ratio outside the dialog $shade; missing pictures $missing; caption light share $caption"
echo "ui-check: idle CPU (share of one core): home $home_idle, table between rounds $table_idle"
python3 - "$felt" "$chip" "$balance" "$rolled" "$numbers" "$lay" "$fieldtext" "$payouts" "$shade" "$missing" "$caption" "$repeated" "$recleared" <<'PY' || fail "the screenshots do not show a played round"
import sys
felt, chip, balance, rolled, numbers, lay, field, centre, shade, missing, caption, repeated, recleared = map(float, sys.argv[1:])
ok = felt > 0.45 and chip > 0.5 and balance > 0.5 and rolled > 0.2
ok = ok and min(numbers, lay, field, centre) > 0.01
ok = ok and shade < 0.75 and missing == 0 and caption > 0.02
ok = ok and repeated > 0.005 and recleared > 0.005
sys.exit(0 if ok else 1)
PY

# The fractions "x y w h" of the window that a piece of the map covers, for shotcheck regions;
# with four more fractions, only that part of the piece.
region_of() {
  python3 - "$out/buttons.json" "$width" "$height" "$@" <<'PY'
import json, sys
w, h, name = int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
r = json.load(open(sys.argv[1]))[name]
px, py, pw, ph = map(float, sys.argv[5:9]) if len(sys.argv) >= 9 else (0, 0, 1, 1)
x, y = r[0] + r[2] * px, r[1] + r[3] * py
print(f"{x / w:.3f} {y / h:.3f} {r[2] * pw / w:.3f} {r[3] * ph / h:.3f}")
PY
}
# Nothing on the screen overlaps: no two pressable buttons and none of the panels that the
# map lists as boxes ("box:NAME": seat panels, the dice faces, the clock ...).
no_overlaps() {
  python3 - "$out/buttons.json" "$1" "$2" <<'PY' || fail "overlapping pieces in $1"
import json, sys
rects = json.load(open(sys.argv[1]))
what = sys.argv[2]
def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]
# The felt's spots are points under the interface, not pieces of it.
pieces = {n: r for n, r in rects.items() if r[2] > 2 or r[3] > 2}
names = sorted(pieces)
# A panel that is a button too (a seat opens its player's card) is one piece, not two.
def piece(n):
    return n[4:] if n.startswith("box:") else n
bad = [(a, b) for i, a in enumerate(names) for b in names[i + 1:]
       if piece(a) != piece(b) and overlap(pieces[a], pieces[b])]
for a, b in bad:
    print(f"ui-check: in {what}: {a} {pieces[a]} overlaps {b} {pieces[b]}", file=sys.stderr)
sys.exit(1 if bad else 0)
PY
}

# The online table: from the home screen through quick play to a table of the game server,
# one chip on the pass line, the round the server plays (its betting window shortened at its
# start), and out by the exit dialog. Shots: the betting view with the other seats and the
# clock, the dice view, the settled round.
online_table_check() {
  [ -n "$game_port" ] || { echo "ui-check: the game server is not built; no online table"; return 0; }
  # Back home first when at the offline table.
  sleep 0.5
  if on_screen roll; then
    xdotool key Escape
    click yes
  fi
  button offlinemode 150 >/dev/null || fail "the offline table did not go back home"
  sleep 1
  click quickplay
  button done 200 >/dev/null || fail "quick play did not reach the online table"
  # The betting view: the top bar's BACK is hidden there and the felt's spots are reachable.
  local placed=0 seat others="" clock_at=""
  # The seat's own total of bets, in its panel.
  seat=$(region_of box:SeatPanel0 0.3 0.55 0.3 0.4) || fail "the online table has no seat panel of its own"
  for round in 1 2 3; do
    wait_until "on_screen passline && ! on_screen back" 40 || fail "the online table never opened its betting view"
    sleep 0.5
    shot online-open
    # Where the other seats and the clock are, while the betting view shows them.
    others=$(region_of box:SeatPanel1 2>/dev/null) || others=""
    clock_at=$(region_of box:Timer 2>/dev/null) || clock_at=""
    click lowChip
    # The field as well: it is settled on every roll, so the round always changes the seat.
    tap_spot passline
    tap_spot field
    sleep 1.2
    shot online-bets
    # The chip is down when the seat's own panel shows it: money and bets change.
    # shellcheck disable=SC2086
    placed=$("$shotcheck" diff "$out/online-open.png" "$out/online-bets.png" $seat)
    echo "ui-check: online round $round: the seat's total of bets changed by $placed with the chips"
    python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > 2 else 1)" "$placed" && break
    # Too late in the window (betting closed): the next round opens it again.
    wait_until "on_screen back" 30 || fail "the online round did not roll"
  done
  no_overlaps online-bets "the betting view"
  [ -n "$others" ] || fail "no other seat at the online table"
  [ -n "$clock_at" ] || fail "no betting clock at the online table"
  # The dice view: the server's roll comes when the window closes.
  wait_until "on_screen back" 30 || fail "the online round did not roll"
  sleep 1.5
  no_overlaps online-dice "the dice view"
  shot online-dice
  # The settled round: the seat's net gain shows once the server's result is settled here
  # (the field bet is settled on every roll), and the camera turns to the result view.
  wait_until "on_screen box:NetGain" 14 || fail "the online round was not settled"
  shot online-settled
  no_overlaps online-settled "the result view"
  # A tap on the next seat (a bot of the room) opens its profile card over the table.
  click SeatPanel1
  button profileclose 50 >/dev/null || fail "the profile card did not open"
  sleep 2
  shot online-profile-card
  local card
  card=$("$shotcheck" diff "$out/online-settled.png" "$out/online-profile-card.png" 0.3 0.3 0.4 0.4)
  echo "ui-check: the profile card changes $card % of the middle of the online table"
  python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > 20 else 1)" "$card" || fail "the profile card did not show"
  click profileclose
  sleep 0.5
  # Out by the exit dialog; a pass line that stays on its point is credited back on the way.
  xdotool key Escape
  button yes 50 >/dev/null || fail "the online table's exit dialog did not open"
  sleep 0.5
  shot online-exit
  click yes
  if button OK 25 >/dev/null; then shot online-credit; click OK; fi
  button offlinemode 150 >/dev/null || fail "the online table did not go back home"

  local felt seats clock rolled settled
  felt=$("$shotcheck" felt "$out/online-bets.png" 0.05 0.22 0.9 0.56)
  # The other seats' panels along the top and the clock left of the felt.
  # shellcheck disable=SC2086
  seats=$("$shotcheck" light "$out/online-bets.png" $others)
  # The clock counted down between the two betting shots.
  # shellcheck disable=SC2086
  clock=$("$shotcheck" diff "$out/online-open.png" "$out/online-bets.png" $clock_at)
  rolled=$("$shotcheck" diff "$out/online-bets.png" "$out/online-dice.png" 0 0 1 1)
  settled=$("$shotcheck" diff "$out/online-dice.png" "$out/online-settled.png" 0 0 1 1)
  echo "ui-check: online table: felt share $felt, chip $placed, seats light $seats, clock change $clock, roll change $rolled, change from the dice view to the result $settled"
  python3 - "$felt" "$placed" "$seats" "$clock" "$rolled" "$settled" <<'PY' || fail "the online screenshots do not show a played round"
import sys
felt, chip, seats, clock, rolled, settled = map(float, sys.argv[1:])
ok = felt > 0.3 and chip > 2 and seats > 0.01 and clock > 1 and rolled > 0.2 and settled > 0.2
sys.exit(0 if ok else 1)
PY
}
online_table_check

# A gift for the player waiting at the backend: a friend (1002 of the social stand-in) signs
# in at the backend as a script would and sends chips to the player's social id (1001).
seed_gift() {
  python3 - "$backend_port" "$social_port" <<'PY'
import json, sys, urllib.request
backend, social = f"http://127.0.0.1:{sys.argv[1]}", f"http://127.0.0.1:{sys.argv[2]}"
def call(method, url, body=None, headers=None):
    data = json.dumps(body).encode() if body is not None else None
    request = urllib.request.Request(url, data=data, method=method, headers=headers or {})
    if data is not None:
        request.add_header("Content-Type", "application/json")
    with urllib.request.urlopen(request, timeout=10) as reply:
        return json.load(reply)
social_token = call("GET", f"{social}/login?user=1002")["access_token"]
session = call("POST", f"{backend}/usercreate", {"username": "Guest", "appid": "5"})["payload"]["token"]
signed = {"Authorization": f"Bearer {session}"}
call("GET", f"{backend}/userfblogin/5/1002", headers={**signed, "X-Social-Token": social_token})
gift = {"appid": "5", "from_username": "Blair", "giftto": "1001", "giftname": "2500", "giftfrom": "1002", "gifttype": 1}
sent = call("POST", f"{backend}/creategift", gift, signed)
sys.exit(0 if sent.get("success") else 1)
PY
}

# The gifts: the player logs in with the social stand-in from the home screen (the browser
# is the stand-in above); the badge on the gift button counts the waiting gift without the
# panel being opened, and the gifts panel lists it.
gifts_check() {
  if [ -z "$social_port" ] || [ -z "$backend_port" ]; then
    echo "ui-check: the social stand-in or the backend is not built; no gifts"
    return 0
  fi
  seed_gift || fail "the friend's gift could not be sent to the backend"
  button offlinemode 50 >/dev/null || fail "the home screen is not there for the login"
  click loginfacebook
  # The welcome notices of a first social login, if any.
  wait_until "on_screen OK || on_screen box:giftping" 20 || fail "the social login did not finish"
  while button OK 10 >/dev/null; do click OK; sleep 0.8; done
  wait_until "on_screen box:giftping" 12 || fail "the gift badge did not come after the login"
  sleep 0.5
  shot home-gift-badge
  local badge
  badge=$(region_of box:giftping)
  click gifts
  button collect 50 >/dev/null || fail "the gifts panel does not list the friend's gift"
  sleep 0.8
  shot panel-gifts
  click back
  sleep 0.5
  local changed lit
  changed=$("$shotcheck" diff "$out/home.png" "$out/panel-gifts.png" 0.2 0.2 0.6 0.6)
  # shellcheck disable=SC2086
  lit=$("$shotcheck" diff "$out/home.png" "$out/home-gift-badge.png" $badge)
  echo "ui-check: gifts: the panel changes $changed % of the middle, the badge $lit"
  python3 - "$changed" "$lit" <<'PY' || fail "the gifts screenshots do not show the waiting gift"
import sys
changed, lit = map(float, sys.argv[1:])
sys.exit(0 if changed > 20 and lit > 5 else 1)
PY
}
gifts_check

# The start without any server: a second client on a fresh profile, pointed at a port where
# nothing listens, until its home screen (or the no-server notice) can be pressed.
home_without_servers() {
  kill "$client_pid" 2>/dev/null || true
  wait "$client_pid" 2>/dev/null || true
  client_pid=""
  local dead_port map="$out/buttons-alone.json"
  dead_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  mkdir -p "$out/data-alone"
  printf 'backend.production = http://127.0.0.1:%s/\ngame.host = 127.0.0.1\ngame.port = %s\nnetwork.online = 1\n' "$dead_port" "$dead_port" >"$out/alone.conf"
  local started
  started=$(date +%s.%N)
  mkdir -p "$out/shots-alone"
  BRIGHTSTAKE_RENDER_SAMPLES=1 BRIGHTSTAKE_RENDER_SHADOW_MAP=0 BRIGHTSTAKE_WINDOW_BUTTON_MAP="$map" \
  BRIGHTSTAKE_WINDOW_SHOT_DIR="$out/shots-alone" \
    "$client" --data-dir "$out/data-alone" --width "$width" --height "$height" --settings "$out/alone.conf" \
    >"$out/client-alone.log" 2>&1 &
  client_pid=$!
  for _ in $(seq 300); do
    if [ -f "$map" ] && python3 -c "import json, sys; r = json.load(open(sys.argv[1])); sys.exit(0 if 'offlinemode' in r or 'OK' in r else 1)" "$map" 2>/dev/null; then
      break
    fi
    sleep 0.1
  done
  python3 -c "import sys; print(f'{float(sys.argv[2]) - float(sys.argv[1]):.1f}')" "$started" "$(date +%s.%N)"
}
alone_seconds=$(home_without_servers)
echo "ui-check: the home screen came ${alone_seconds} s after the start without any server"

# What the home screen says with the network up and no server: QUICK PLAY names the game server,
# RANKING and FEEDBACK say they cannot be reached and offer a retry.
alone_press() {  # button name in the second client's map
  local at
  at=$(python3 -c "import json, sys; r = json.load(open(sys.argv[1])).get(sys.argv[2]); print(int(r[0] + r[2] / 2), int(r[1] + r[3] / 2)) if r else sys.exit(1)" "$out/buttons-alone.json" "$1" 2>/dev/null) || return 1
  # shellcheck disable=SC2086
  xdotool mousemove $at sleep 0.1 mousedown 1 sleep 0.1 mouseup 1
}
alone_shot=0
alone_shoot() {
  alone_shot=$((alone_shot + 1))
  xdotool key F12
  for _ in $(seq 50); do [ -f "$out/shots-alone/shot-$alone_shot.png" ] && break; sleep 0.1; done
  cp "$out/shots-alone/shot-$alone_shot.png" "$out/$1.png" 2>/dev/null || echo "ui-check: no screenshot $1"
}
while alone_press OK; do sleep 0.8; done
sleep 1
if alone_press quickplay; then sleep 1; alone_shoot alone-quickplay; alone_press OK || true; sleep 8; fi
if alone_press ranking; then sleep 4; alone_shoot alone-ranking; alone_press back || true; sleep 1; fi
if alone_press feedback; then sleep 3; alone_shoot alone-feedback; alone_press back || true; fi

cat <<NOTE
ui-check: passed (screenshots in $out)
  home.png              the home screen: header with coin, gift and settings icons, the three mode cards, the bottom bar
  home-dialog.png       the exit dialog over the home screen; everything around it lies under its shade
  lobby.png             the single-player lobby: open table green, locked tables hatched with a padlock, the X close top right
  table-empty.png       the betting view, the felt seen from above with print and chips large: felt, rails, rack, puck OFF, chip buttons, SPEED, BACK in the corner, RULES lit, the default portrait, no empty strip box
  table-before.png      one chip on the pass line, its amount tag beside it
  table-bets.png        bets on every kind of spot open on the come-out, in two chip colours
  table-clear-mode.png  clear mode: no chip raised, the clear button lit, the hint shown
  table-settled.png     the roll's faces, the dealer's call-out in a caption sized to it, the bar behind the top buttons
  payouts.png           the payouts page read from the rules library's tables
  table-after.png       the next round's betting view with the settled balance
  table-speed.png       the betting view after the speed button went round once: SPEED 1x beside the chips
  panel-statistics.png  the statistics screen: the profile column with avatar, level bar and rank, the grid of figures
  panel-ranking.png     the weekly board with its tabs, the countdown, the rows, the own-rank bar and the detail card
  panel-feedback.png    the feedback chat: the conversation list, the message field and SEND
  panel-badges.png      the badges tab: one medal per achievement (eleven), dim until earned
  panel-tournament.png  the tournament panel: three table cards with their stake, open or locked with a padlock, the X close
  table-repeat.png      REPEAT pressed: last round's bets down again through the table's own check
  table-cleared.png     CLEAR ALL pressed: every bet that may come down taken back
  online-bets.png       the online table's betting view: the other seats along the top, the clock, a chip on the pass line
  online-dice.png       the online table's dice view: the top bar clear of the seats and the dealer's rack
  online-settled.png    the round the server rolled, settled: the seat paid or its chip taken
  online-profile-card.png  a bot's profile card over the online table, opened from its seat, closed by its X
  online-exit.png       the exit dialog over the online table
  home-gift-badge.png   the home screen after the social login: the badge on GIFTS counts the waiting gift
  panel-gifts.png       the gifts panel's received page with the friend's gift, its COLLECT and IGNORE
  alone-quickplay.png   without servers, network up: QUICK PLAY says the game server cannot be reached
  alone-ranking.png     without servers: the board's error line and its RETRY instead of LOADING
  alone-feedback.png    without servers: the chat says it cannot be reached, with RETRY
NOTE
