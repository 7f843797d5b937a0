#!/bin/bash
# inventario-lote recalcular killed at moments spread over its run, as a power cut would stop
# it: the units are rewritten in copies that replace them together at the end, so after the
# next opening of the population every unit holds the measures of the run before or every unit
# those of the new run — never some of each — and the next recalcular leaves no copy behind.
set -u
lote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FALHOU: $*" >&2; exit 1; }

awk 'BEGIN { print "UP;US;CAP;H_Com;Código;QL";
             for (u = 1; u <= 200; u++) for (t = 1; t <= 40; t++)
               printf "%d;%d;%d;%d;ANG;1\n", u, t % 4 + 1, 60 + t, 10 + t % 9 }' >"$work/s.csv"
pop=$("$lote" criar --pasta "$work") || fail criar
"$lote" importar "$pop" "$work/s.csv" >/dev/null 2>"$work/err" || fail "importar: $(cat "$work/err")"
"$lote" recalcular "$pop" >/dev/null 2>"$work/err" || fail "recalcular: $(cat "$work/err")"

# The bytes of every unit file, one line per unit (two runs from the same files write the
# same bytes).
volumes() { (cd "$1" && md5sum [0-9]*.mdb); }
volumes "$pop" >"$work/old"
# The new run's measures: another exponent of the volume equation.
sqlite3 "$pop/var.mdb" 'UPDATE "0" SET "B11" = 2.2' || fail "sqlite3 var.mdb"
cp -a "$pop" "$work/clean"
start=$(date +%s%N)
"$lote" recalcular "$work/clean" >/dev/null 2>"$work/err" || fail "recalcular: $(cat "$work/err")"
clean=$((($(date +%s%N) - start) / 1000000))
volumes "$work/clean" >"$work/new"
cmp -s "$work/old" "$work/new" && fail "o novo expoente não mudou os volumes"
cp -a "$pop" "$work/kept"

old=0 new=0
for tenth in 1 2 4 6 8 9 10 12; do
  delay=$(awk -v ms="$clean" -v k="$tenth" 'BEGIN { printf "%.3f", ms * k / 10000 }')
  rm -rf "$pop"
  cp -a "$work/kept" "$pop"
  "$lote" recalcular "$pop" >/dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  "$lote" validar "$pop" >/dev/null 2>"$work/err"  # the opening finishes a pending replacement
  volumes "$pop" >"$work/got"
  if cmp -s "$work/got" "$work/old"; then
    old=$((old + 1))
  elif cmp -s "$work/got" "$work/new"; then
    new=$((new + 1))
  else
    fail "$delay s: unidades com medidas antigas e novas misturadas"
  fi
  "$lote" recalcular "$pop" >/dev/null 2>"$work/err" || fail "$delay s: recalcular de novo: $(cat "$work/err")"
  cmp -s <(volumes "$pop") "$work/new" || fail "$delay s: o recálculo seguinte deu outros volumes"
  left=$(cd "$pop" && ls -A | grep -E '\.processando$|\.anterior$|\.pendente' || true)
  [ -z "$left" ] || fail "$delay s: restos na pasta: $left"
done
echo "recalcular interrompido: ok ($old antigas, $new novas; $clean ms sem interrupção)"
