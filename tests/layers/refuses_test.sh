#!/usr/bin/env bash
# Runs the layer check on small trees: each wrong include is refused by name, the right ones pass.
set -euo pipefail
check="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT

make_tree() {
  rm -rf "$tree/src" "$tree/servers"
  mkdir -p "$tree"/src/{engine,rules,profile,presentation,table,offline,home,multiplayer/net,multiplayer/table} "$tree/servers/game"
  for f in engine/object rules/phase profile/local_player presentation/general_fx table/craps_table table/table_model \
           table/bet_check table/craps_player_3d table/table_mode offline/house_dice offline/offline_controller \
           multiplayer/net/zo_messages multiplayer/net/core_socket multiplayer/table/session home/home_scene; do
    echo "// $f" >"$tree/src/$f.h"
  done
}

# expect_refused FILE INCLUDE: FILE including INCLUDE must fail the check, naming both.
expect_refused() {
  make_tree
  echo "#include \"$2\"" >>"$tree/$1"
  if out="$("$check" "$tree" 2>&1)"; then
    echo "not refused: $1 including $2" >&2
    exit 1
  fi
  grep -qF "$1: includes \"$2\"" <<<"$out" || { echo "refusal does not name $1 and $2: $out" >&2; exit 1; }
}

expect_passed() {
  make_tree
  echo "#include \"$2\"" >>"$tree/$1"
  "$check" "$tree" >/dev/null || { echo "wrongly refused: $1 including $2" >&2; exit 1; }
}

expect_refused src/table/craps_table.h offline/house_dice.h            # table -> offline, sideways
expect_refused src/engine/object.h table/craps_table.h                 # engine -> game
expect_refused src/rules/phase.h engine/object.h                       # rules -> engine
expect_refused src/presentation/general_fx.h table/craps_table.h       # up
expect_refused src/multiplayer/table/session.h offline/offline_controller.h  # twin -> twin
expect_refused src/multiplayer/net/zo_messages.h engine/object.h       # the protocol is plain data
expect_refused src/table/table_model.h engine/object.h                 # the table model is plain data
expect_refused src/table/bet_check.h profile/local_player.h
expect_refused servers/game/room.cpp table/craps_table.h               # a server links no widgets
expect_refused servers/game/room.cpp multiplayer/net/core_socket.h     # nor the client's connection
expect_refused src/multiplayer/net/core_socket.h table/craps_table.h   # the connection sits below the tables

expect_passed src/offline/offline_controller.h table/craps_table.h
expect_passed src/table/craps_table.h table/table_model.h
expect_passed src/table/table_model.h rules/phase.h
expect_passed src/multiplayer/table/session.h multiplayer/net/zo_messages.h
expect_passed servers/game/room.cpp table/table_model.h
expect_passed servers/game/room.cpp multiplayer/net/zo_messages.h
expect_passed src/multiplayer/net/core_socket.h engine/object.h
expect_passed src/home/home_scene.h offline/offline_controller.h
echo "layer check refuses what it must"
