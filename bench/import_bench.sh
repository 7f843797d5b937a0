#!/usr/bin/env bash
# importar against its floor, a plain Python import (bench/import_floor.py), on sheets of
# 149 000 trees in 1 000 units and 1 000 000 trees in 5 000 units: time (median of the runs,
# interleaved), peak memory (/usr/bin/time -v) and, with --syncs, the fdatasync and fsync calls
# (strace -c -f). Each run imports into a new population.
#
#   bash bench/import_bench.sh [LOTE] [--runs N] [--syncs] [--sizes "149000:1000 1000000:5000"]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lote=$here/../build-rel/bin/inventario-lote
runs=3 syncs=0 sizes="149000:1000 1000000:5000"
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift ;;
    --syncs) syncs=1 ;;
    --sizes) sizes=$2; shift ;;
    *) lote=$1 ;;
  esac
  shift
done
work=$(mktemp -d "${BENCH_DIR:-/var/tmp}/import-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A sheet as a field crew's spreadsheet saves it: units in order, trees of four subplots.
sheet() {
  awk -v trees="$1" -v units="$2" 'BEGIN {
    srand(42); print "UP;Nº;US;Piq;Código;CAP;H_Com;QL;Observações"
    per = trees / units
    for (u = 1; u <= units; u++) for (t = 1; t <= per; t++)
      printf "%d;%d;%d;%d;SP%02d;%.1f;%.1f;%d;\n", u, t, t % 4 + 1, t % 10 + 1,
             int(rand() * 60), 30 + rand() * 200, 5 + rand() * 25, int(rand() * 4) + 1 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Wall seconds and peak resident kilobytes of one run into a new population.
measure() {
  local pop
  pop=$("$lote" criar --pasta "$work") || exit 1
  /usr/bin/time -v -o "$work/time" "$@" "$pop" "$csv" >/dev/null 2>"$work/err" ||
    { cat "$work/err" "$work/time" >&2; exit 1; }
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0
                for (i = 1; i <= n; i++) s = s * 60 + p[i]; wall = s }
              /Maximum resident/ { rss = $2 } END { print wall, rss }' "$work/time"
  rm -rf "$pop"
}

for size in $sizes; do
  trees=${size%%:*} units=${size##*:}
  csv=$work/campo_$trees.csv
  sheet "$trees" "$units" >"$csv"
  bytes=$(stat -c %s "$csv")
  : >"$work/lote" && : >"$work/floor"
  for _ in $(seq "$runs"); do
    measure "$lote" importar >>"$work/lote"
    measure python3 "$here/import_floor.py" >>"$work/floor"
  done
  lt=$(cut -d' ' -f1 "$work/lote" | median) ft=$(cut -d' ' -f1 "$work/floor" | median)
  lm=$(cut -d' ' -f2 "$work/lote" | median) fm=$(cut -d' ' -f2 "$work/floor" | median)
  printf '%s árvores, %s unidades, planilha de %.1f MB\n' "$trees" "$units" \
    "$(echo "$bytes" | awk '{ print $1 / 1e6 }')"
  printf '  importar %6.2f s %7.1f MB | floor %6.2f s %7.1f MB | tempo %.2f× o floor, memória %.2f× a planilha\n' \
    "$lt" "$(echo "$lm" | awk '{ print $1 / 1024 }')" "$ft" "$(echo "$fm" | awk '{ print $1 / 1024 }')" \
    "$(echo "$lt $ft" | awk '{ print $1 / $2 }')" "$(echo "$lm $bytes" | awk '{ print $1 * 1024 / $2 }')"
  if [ "$syncs" = 1 ]; then
    for who in lote floor; do
      pop=$("$lote" criar --pasta "$work")
      if [ $who = lote ]; then cmd=("$lote" importar); else cmd=(python3 "$here/import_floor.py"); fi
      strace -f -c -e trace=fdatasync,fsync -o "$work/strace" "${cmd[@]}" "$pop" "$csv" >/dev/null 2>&1
      printf '  %-8s syncs: %s\n' "$who" \
        "$(awk '$NF ~ /^(fdatasync|fsync)$/ { printf "%s %s  ", $NF, $4 }' "$work/strace")"
      rm -rf "$pop"
    done
  fi
done
