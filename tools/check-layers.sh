#!/usr/bin/env bash
# Refuses an include that runs up or sideways between the layers (docs/ARCHITECTURE.md, "Layers"):
# every project include ("folder/file.h") of a file under src/ or servers/ must name a folder that
# the file's own folder may use. Some files are plain data that the game server and the tools
# link without the engine; they may use even less. Usage: tools/check-layers.sh [source root]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

# Folder (under src/) -> the folders its files may include, lowest layer first. A folder not
# listed here may include only itself; the longest matching folder wins.
declare -A may=(
  [engine]="engine"
  [rules]="rules"
  [platform]="engine platform"
  [profile]="engine profile"
  [presentation]="engine profile presentation"
  [table]="engine rules profile presentation table"
  [offline]="engine rules profile presentation table offline"
  [multiplayer/net]="engine profile multiplayer/net"
  [multiplayer]="engine rules profile presentation table multiplayer/net multiplayer"
  [services]="engine profile presentation services"
  [home]="engine rules profile presentation table offline multiplayer/net multiplayer services home"
  [app]="engine platform rules profile presentation table offline multiplayer/net multiplayer services home app"
)

# Plain-data files -> the exact headers (or folders, ending in /) they may include.
table_model="rules/ table/craps_player_3d.h table/bet_check.h table/table_model.h table/table_mode.h"
protocol="multiplayer/net/zo_messages.h multiplayer/net/zo_codec.h multiplayer/net/zo_texts.h"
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

# The layer folder of a path under src/: multiplayer/net (the connection and its messages) is a
# layer of its own, below the multiplayer table.
folder_of() {
  local rel="${1#src/}"
  if [[ "$rel" == multiplayer/net/* ]]; then echo "multiplayer/net"; else echo "${rel%%/*}"; fi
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
    from="$(folder_of "$file")"
    to="$(folder_of "src/$inc")"
    allowed="${may[$from]:-$from}"
    ok=0
    for f in $allowed; do [[ "$to" == "$f" ]] && ok=1; done
    ((ok)) || refuse "$file" "$inc" "but $from may use only: $allowed"
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find src servers -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if ((failures)); then
  echo "check-layers: $failures include(s) against the layer rule" >&2
  exit 1
fi
echo "check-layers: every include keeps to its layer"
