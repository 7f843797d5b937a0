#!/bin/bash
# inventario-lote importar killed at moments spread over its run, as a power cut would stop it:
# the next command that opens the population finishes the import or undoes it and says which,
# the population then holds all of the sheet's trees or none, nothing of the import is left in
# the folder, and the sheet is then imported once: again when it was undone, refused when it was
# finished.
set -u
lote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FALHOU: $*" >&2; exit 1; }

awk 'BEGIN { print "UP;US;CAP;H_Com;Código;QL";
             for (u = 1; u <= 300; u++) for (t = 1; t <= 40; t++)
               printf "%d;%d;%d;%d;ANG;1\n", u, t % 4 + 1, 60 + t, 10 + t % 9 }' >"$work/s.csv"
sheet=12000
count() {
  for f in "$1"/[0-9]*.mdb; do [ -f "$f" ] && sqlite3 "$f" 'SELECT count(*) FROM "0"'; done |
    awk '{s += $1} END {print s + 0}'
}

# The moments: fractions of a clean run's time on this machine, some past its end.
pop=$("$lote" criar --pasta "$work") || fail criar
start=$(date +%s%N)
"$lote" importar "$pop" "$work/s.csv" >/dev/null 2>"$work/err" || fail "importar: $(cat "$work/err")"
clean=$((($(date +%s%N) - start) / 1000000))
[ "$(count "$pop")" -eq "$sheet" ] || fail "importação completa deu $(count "$pop")"
finished=0 undone=0
for tenth in 1 2 3 4 5 6 7 8 9 10 12; do
  delay=$(awk -v ms="$clean" -v k="$tenth" 'BEGIN { printf "%.3f", ms * k / 10000 }')
  pop=$("$lote" criar --pasta "$work") || fail criar
  "$lote" importar "$pop" "$work/s.csv" >/dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  "$lote" validar "$pop" >/dev/null 2>"$work/err"
  n=$(count "$pop")
  headers=$(sqlite3 "$pop/arboreal.mdb" 'SELECT count(*) FROM "Cab_Amostra"')
  if [ "$n" -eq "$sheet" ]; then
    [ "$headers" -eq 300 ] || fail "$delay s: todas as árvores e $headers cabeçalhos"
    finished=$((finished + 1))
    "$lote" importar "$pop" "$work/s.csv" >/dev/null 2>&1 && fail "$delay s: importada duas vezes"
  elif [ "$n" -eq 0 ]; then
    [ "$headers" -eq 0 ] || fail "$delay s: nenhuma árvore e $headers cabeçalhos"
    undone=$((undone + 1))
    grep -q "interrompida" "$work/err" && ! grep -q "desfeita" "$work/err" &&
      fail "$delay s: desfeita, mas o aviso diz $(cat "$work/err")"
    "$lote" importar "$pop" "$work/s.csv" >/dev/null 2>"$work/err" ||
      fail "$delay s: importar de novo: $(cat "$work/err")"
    [ "$(count "$pop")" -eq "$sheet" ] || fail "$delay s: a segunda importação deu $(count "$pop")"
  else
    fail "$delay s: $n árvores de $sheet: meia importação"
  fi
  left=$(cd "$pop" && ls -A | grep -E '\.processando$|\.anterior$|\.pendente' || true)
  [ -z "$left" ] || fail "$delay s: restos na pasta: $left"
done
echo "importar interrompida: ok ($finished concluídas, $undone desfeitas)"
