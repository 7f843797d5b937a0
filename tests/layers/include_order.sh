#!/usr/bin/env bash
# Fails when a source file includes a folder above its own in the layer order: the core folders
# never include the widgets (ui/) or the window (app/), and the batch tool links no widgets.
# Fails too when a file outside store/ includes SQLite (<sqlite3.h>, <SQLiteCpp/...>).
set -euo pipefail
src="$(cd "$(dirname "$0")/../../src" && pwd)"

# What each folder may include, itself among them.
declare -A allowed=(
  [host]="host"
  [concurrency]="host concurrency"
  [store]="host concurrency store"
  [workspace]="host concurrency store workspace"
  [fielddata]="host concurrency store fielddata"
  [models]="host concurrency store fielddata models"
  [measures]="host concurrency store fielddata models measures"
  [stats]="host concurrency store fielddata models measures stats"
  [reports]="host concurrency store fielddata models measures stats reports"
  [export]="host concurrency store fielddata models measures stats reports export"
  [geopackage]="host concurrency store fielddata models measures stats reports export geopackage"
  [ui]="host concurrency store workspace fielddata models measures stats reports export ui"
  [app]="host concurrency store workspace fielddata models measures stats reports export ui app"
  [app/lote]="host concurrency store workspace fielddata models measures stats reports export app/lote"
)

status=0
while IFS= read -r -d '' file; do
  rel="${file#"$src"/}"
  folder="${rel%/*}"
  if [[ -z "${allowed[$folder]+x}" ]]; then
    echo "Pasta sem lugar na ordem das camadas: src/$folder ($rel)"
    status=1
    continue
  fi
  while IFS= read -r target; do
    case "$target" in app/lote/*) tfolder="app/lote" ;; *) tfolder="${target%%/*}" ;; esac
    if [[ " ${allowed[$folder]} " != *" $tfolder "* ]]; then
      echo "src/$rel inclui \"$target\", acima da sua camada ($folder)"
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\/[^"]*\)".*/\1/p' "$file")
  # SQLite is reached only through store/: its connections, statements, transactions and
  # settings have one home there.
  if [[ "$folder" != store ]]; then
    while IFS= read -r engine; do
      echo "src/$rel inclui <$engine>: o SQLite só é usado dentro de src/store/"
      status=1
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\(sqlite3\.h\|SQLiteCpp\/[^>]*\)>.*/\1/p' "$file")
  fi
done < <(find "$src" -name '*.h' -print0 -o -name '*.cpp' -print0)

[[ $status -eq 0 ]] && echo "Ordem das camadas respeitada."
exit $status
