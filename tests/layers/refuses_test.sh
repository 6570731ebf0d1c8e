#!/usr/bin/env bash
# Runs the layer check on small trees: each wrong include is refused by name, the right ones pass.
set -euo pipefail
check="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT

make_tree() {
  rm -rf "$tree/src" "$tree/servers" "$tree/tools"
  mkdir -p "$tree"/src/{engine,rules,profile,presentation,table,offline,home,multiplayer/net,multiplayer/table} \
           "$tree"/src/multiplayer/lobby "$tree/servers/game" "$tree"/tools/{sim,renderdemo,artgen}
  for f in engine/object rules/phase profile/local_player presentation/general_fx table/craps_table table/table_model \
           table/bet_check table/craps_player_3d table/table_mode offline/house_dice offline/offline_controller \
           multiplayer/net/zo_messages multiplayer/net/core_socket multiplayer/table/session \
           multiplayer/lobby/lobby home/home_scene; do
    echo "// $f" >"$tree/src/$f.h"
  done
  for f in tools/sim/simulator tools/renderdemo/demo_scene tools/artgen/paint; do echo "// $f" >"$tree/$f.h"; done
  # One library per layer, each linking what its layer may.
  lib src/engine bs_engine
  lib src/rules bs_rules
  lib src/table bs_table_model bs_rules
  echo "bs_library(bs_table SOURCES t.cpp DEPS bs_table_model bs_engine nlohmann_json::nlohmann_json)" >>"$tree/src/table/CMakeLists.txt"
  lib src/offline bs_offline bs_table bs_engine
  lib src/multiplayer/net bs_net_client bs_engine
  lib src/multiplayer/table bs_multiplayer_table bs_net_client bs_table
  lib src/multiplayer/lobby bs_multiplayer_lobby bs_net_client
  lib src/home bs_home bs_multiplayer_lobby bs_offline
  lib servers/game bs_game_server bs_table_model bs_rules
  lib tools/sim bs_sim bs_rules
  echo "add_executable(brightstake-sim main.cpp)
target_link_libraries(brightstake-sim PRIVATE bs_sim bs_warnings)" >>"$tree/tools/sim/CMakeLists.txt"
  lib tools/renderdemo bs_renderdemo_scene bs_engine
}

# lib FOLDER NAME DEPS...: a library of FOLDER's CMakeLists.txt.
lib() {
  local dir="$1" name="$2"
  shift 2
  printf 'bs_library(%s\n  SOURCES a.cpp\n  DEPS %s)\n' "$name" "$*" >>"$tree/$dir/CMakeLists.txt"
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

expect_refused src/multiplayer/table/session.h multiplayer/lobby/lobby.h   # the two roads, side by side
expect_refused src/multiplayer/lobby/lobby.h multiplayer/table/session.h
expect_refused tools/sim/simulator.h table/craps_table.h               # a tool builds on plain data only
expect_refused tools/sim/simulator.h engine/object.h
expect_refused tools/artgen/paint.h engine/object.h                    # a tool not listed uses nothing of src/

# expect_link_refused FOLDER TARGET DEP: TARGET of FOLDER linking DEP must fail the check, naming both.
expect_link_refused() {
  make_tree
  echo "target_link_libraries($2 PUBLIC $3)" >>"$tree/$1/CMakeLists.txt"
  if out="$("$check" "$tree" 2>&1)"; then
    echo "not refused: $2 linking $3" >&2
    exit 1
  fi
  grep -qF "$1/CMakeLists.txt: $2 links \"$3\"" <<<"$out" || { echo "refusal does not name $2 and $3: $out" >&2; exit 1; }
}

expect_link_refused src/table bs_table bs_offline                      # up, by a link
expect_link_refused src/offline bs_offline bs_multiplayer_table        # twin -> twin
expect_link_refused src/multiplayer/lobby bs_multiplayer_lobby bs_multiplayer_table  # road -> road
expect_link_refused src/multiplayer/table bs_multiplayer_table bs_multiplayer_lobby
expect_link_refused src/engine bs_engine bs_rules                      # the engine knows no game
expect_link_refused src/table bs_table_model bs_engine                 # the table model is plain data
expect_link_refused servers/game bs_game_server bs_table               # a server links no widgets
expect_link_refused servers/game bs_game_server bs_net_client          # nor the client's connection
expect_link_refused tools/sim brightstake-sim bs_offline               # a tool links plain data only
expect_link_refused tools/renderdemo bs_renderdemo_scene bs_table

# The trees above pass without the wrong line.
make_tree
"$check" "$tree" >/dev/null || { echo "the sample tree itself is refused: $("$check" "$tree" 2>&1)" >&2; exit 1; }

expect_passed src/offline/offline_controller.h table/craps_table.h
expect_passed src/table/craps_table.h table/table_model.h
expect_passed src/table/table_model.h rules/phase.h
expect_passed src/multiplayer/table/session.h multiplayer/net/zo_messages.h
expect_passed servers/game/room.cpp table/table_model.h
expect_passed servers/game/room.cpp multiplayer/net/zo_messages.h
expect_passed src/multiplayer/net/core_socket.h engine/object.h
expect_passed src/home/home_scene.h offline/offline_controller.h
expect_passed src/home/home_scene.h multiplayer/lobby/lobby.h
expect_passed tools/sim/simulator.h offline/house_dice.h
expect_passed tools/renderdemo/demo_scene.h engine/object.h
echo "layer check refuses what it must"
