#!/usr/bin/env bash
# Refuses an include or a link that runs up or sideways between the layers (docs/ARCHITECTURE.md,
# "Layers"): every project include ("folder/file.h") of a file under src/, servers/ or tools/ must
# name a folder that the file's own folder may use, and every project library a CMake target
# links must come from such a folder. Some files are plain data that the game server and the
# tools link without the engine; they (and their libraries) may use even less.
# Usage: tools/check-layers.sh [source root]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

# Folder (under src/) -> the folders its files may include and its targets link, lowest layer
# first. A folder not listed here may use only itself. The two multiplayer roads are layers of
# their own, side by side: the lobby never uses the table, nor the table the lobby.
declare -A may=(
  [engine]="engine"
  [rules]="rules"
  [platform]="engine platform"
  [profile]="engine profile"
  [presentation]="engine profile presentation"
  [table]="engine rules profile presentation table"
  [offline]="engine rules profile presentation table offline"
  [multiplayer/net]="engine profile multiplayer/net"
  [multiplayer/table]="engine rules profile presentation table multiplayer/net multiplayer/table"
  [multiplayer/lobby]="engine profile presentation multiplayer/net multiplayer/lobby"
  [services]="engine profile presentation services"
  [home]="engine rules profile presentation table offline multiplayer/net multiplayer/lobby services home"
  [app]="engine platform rules profile presentation table offline multiplayer/net multiplayer/table multiplayer/lobby services home app"
)

# Plain-data files -> the exact headers (or folders, ending in /) they may include.
table_model="rules/ table/craps_player_3d.h table/bet_check.h table/table_model.h table/table_mode.h"
protocol="multiplayer/net/zo_messages.h multiplayer/net/zo_codec.h multiplayer/net/zo_texts.h"
dice="table/roll/dice_math.h table/roll/dice_faces.h table/roll/dice_room.h table/roll/dice_throws.h table/roll/dice_throws_json.h"
declare -A pure=(
  [src/table/craps_player_3d]="$table_model"
  [src/table/bet_check]="$table_model"
  [src/table/table_model]="$table_model"
  [src/table/table_mode]="$table_model"
  [src/table/table_gui_layout]="rules/ table/table_gui_layout.h"
  [src/table/table_gui_layout_json]="rules/ table/table_gui_layout.h"
  [src/table/table_gui_geometry]="rules/ table/table_gui_layout.h"
  [src/offline/house_dice]="rules/ offline/house_dice.h"
  [src/multiplayer/net/zo_messages]="$protocol"
  [src/multiplayer/net/zo_codec]="$protocol"
  [src/multiplayer/net/zo_texts]="$protocol"
)
# The servers link the rules, the table model and the protocol, never the client's game code.
servers_may="engine/ platform/ rules/ $protocol $table_model"

# Each tool (a folder under tools/) -> the headers and folders of src/ it may include; the plain
# data it builds on, or for the renderer's demo the engine, its platform and the table's shapes.
# A tool not listed
# includes nothing of src/.
declare -A tools_may=(
  [sim]="rules/ offline/house_dice.h"
  [layoutgen]="rules/ table/table_gui_layout.h"
  [throwgen]="$dice"
  [soundgen]="platform/openal/wav.h"
  [renderdemo]="engine/ platform/ table/table_shapes.h table/felt_art.h"
)

# The libraries of plain data -> the project libraries they may link.
declare -A pure_libs=(
  [bs_rules]=""
  [bs_fair_dice]=""
  [bs_round_record]="bs_fair_dice bs_rules"
  [bs_table_model]="bs_rules"
  [bs_table_layout]="bs_rules"
  [bs_house_dice]="bs_rules"
  [bs_protocol]=""
  [bs_dice]=""
  [bs_wav]=""
  [bs_table_shapes]="bs_engine"
)
# The libraries a server may link beside the servers' own: the engine, the platform, the rules,
# the table model and the protocol.
servers_link="bs_engine_core bs_engine bs_rules bs_fair_dice bs_round_record bs_table_model bs_protocol"
# Each tool -> the project libraries its targets may link.
declare -A tools_link=(
  [sim]="bs_rules bs_house_dice"
  [layoutgen]="bs_table_layout bs_rules"
  [throwgen]="bs_dice"
  [soundgen]="bs_wav"
  [renderdemo]="bs_engine bs_engine_core bs_table_shapes bs_platform_gl bs_platform_openal bs_gl_renderer bs_render_scene"
)

failures=0
refuse() {
  echo "$1: includes \"$2\", $3" >&2
  failures=$((failures + 1))
}

# True when include $1 is covered by the list $2 of headers and folders ending in /.
listed() {
  local inc="$1" entry
  for entry in $2; do
    if [[ "$entry" == */ ]]; then [[ "$inc" == "$entry"* ]] && return 0
    else [[ "$inc" == "$entry" ]] && return 0
    fi
  done
  return 1
}

# The layer folder of a path under src/: each folder of src/multiplayer (the connection and its
# messages, the table, the lobby) is a layer of its own.
folder_of() {
  local rel="${1#src/}"
  if [[ "$rel" == multiplayer/*/* ]]; then rel="${rel#multiplayer/}"; echo "multiplayer/${rel%%/*}"
  else echo "${rel%%/*}"; fi
}

# The tool folder of a path under tools/ (tools/sim/x.cpp -> sim).
tool_of() {
  local rel="${1#tools/}"
  echo "${rel%%/*}"
}

while IFS= read -r file; do
  stem="${file%.*}"
  while IFS= read -r inc; do
    [[ "$inc" == */* ]] || continue  # a file beside its includer
    top="${inc%%/*}"
    [[ -d "src/$top" ]] || continue  # not the project's own header
    if [[ -n "${pure[$stem]:-}" ]]; then
      listed "$inc" "${pure[$stem]}" || refuse "$file" "$inc" "but it is plain data that links without the engine"
      continue
    fi
    if [[ "$file" == servers/* ]]; then
      listed "$inc" "$servers_may" || refuse "$file" "$inc" "but a server links only the rules, the table model and the protocol"
      continue
    fi
    if [[ "$file" == tools/* ]]; then
      tool="$(tool_of "$file")"
      listed "$inc" "${tools_may[$tool]:-}" ||
        refuse "$file" "$inc" "but the tool $tool may use only: ${tools_may[$tool]:-nothing of src/}"
      continue
    fi
    from="$(folder_of "$file")"
    to="$(folder_of "src/$inc")"
    allowed="${may[$from]:-$from}"
    ok=0
    for f in $allowed; do [[ "$to" == "$f" ]] && ok=1; done
    ((ok)) || refuse "$file" "$inc" "but $from may use only: $allowed"
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find src servers tools -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

# ---- links ----
# Every CMakeLists.txt under src/, servers/ and tools/: the project libraries each target names
# (bs_library's DEPS, target_link_libraries), checked against the same tables. A library not
# made by the project (a package) is not the rule's business.
declare -A lib_dir=()
declare -A target_deps=()
declare -A target_dir=()
while IFS= read -r cml; do
  dir="${cml%/CMakeLists.txt}"
  # One command per line: the file's comments dropped and its lines joined.
  text="$(sed 's/#.*//' "$cml" | tr '\n' ' ' | sed 's/)/)\n/g')"
  while IFS= read -r cmd; do
    if [[ "$cmd" =~ (bs_library|add_executable|add_library)[[:space:]]*\([[:space:]]*([A-Za-z0-9_-]+)(.*)\) ]]; then
      name="${BASH_REMATCH[2]}"
      lib_dir[$name]="$dir"
      target_dir[$name]="$dir"
      if [[ "${BASH_REMATCH[1]}" == bs_library && "${BASH_REMATCH[3]}" == *DEPS* ]]; then
        target_deps[$name]+=" ${BASH_REMATCH[3]#*DEPS}"
      fi
    elif [[ "$cmd" =~ target_link_libraries[[:space:]]*\([[:space:]]*([A-Za-z0-9_-]+)(.*)\) ]]; then
      name="${BASH_REMATCH[1]}"
      target_deps[$name]+=" ${BASH_REMATCH[2]}"
      [[ -n "${target_dir[$name]:-}" ]] || target_dir[$name]="$dir"
    fi
  done <<<"$text"
done < <(find src servers tools -name CMakeLists.txt 2>/dev/null | sort)

refuse_link() {
  echo "$1: $2 links \"$3\", $4" >&2
  failures=$((failures + 1))
}

for name in "${!target_deps[@]}"; do
  dir="${target_dir[$name]}"
  for dep in ${target_deps[$name]}; do
    [[ "$dep" == bs_* && "$dep" != bs_warnings && -n "${lib_dir[$dep]:-}" ]] || continue
    [[ "$dep" == "$name" ]] && continue
    depdir="${lib_dir[$dep]}"
    where="$dir/CMakeLists.txt"
    if [[ -n "${pure_libs[$name]+set}" ]]; then
      listed "$dep" "${pure_libs[$name]}" || refuse_link "$where" "$name" "$dep" "but it is plain data that links only: ${pure_libs[$name]:-nothing of the project}"
      continue
    fi
    if [[ "$dir" == servers/* ]]; then
      [[ "$depdir" == servers/* ]] || listed "$dep" "$servers_link" ||
        refuse_link "$where" "$name" "$dep" "but a server links only the rules, the table model and the protocol"
      continue
    fi
    if [[ "$dir" == tools/* ]]; then
      tool="$(tool_of "$dir/x")"
      [[ "$depdir" == tools/"$tool"* ]] || listed "$dep" "${tools_link[$tool]:-}" ||
        refuse_link "$where" "$name" "$dep" "but the tool $tool may link only: ${tools_link[$tool]:-nothing of src/}"
      continue
    fi
    [[ "$depdir" == src/* ]] || { refuse_link "$where" "$name" "$dep" "but the game links nothing of $depdir"; continue; }
    from="$(folder_of "$dir/x")"
    to="$(folder_of "$depdir/x")"
    allowed="${may[$from]:-$from}"
    ok=0
    for f in $allowed; do [[ "$to" == "$f" ]] && ok=1; done
    ((ok)) || refuse_link "$where" "$name" "$dep" "but $from may use only: $allowed"
  done
done

if ((failures)); then
  echo "check-layers: $failures include(s) or link(s) against the layer rule" >&2
  exit 1
fi
echo "check-layers: every include and every link keeps to its layer"
