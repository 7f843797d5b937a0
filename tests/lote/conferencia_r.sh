#!/bin/bash
# An independent check, against R, of the height–diameter models and of the cubage, run as a
# user would (skipped without Rscript): a population whose heights follow known relations with
# noise, a third of them missing, fitted by alturas and recalculated (every fit against lm and
# nls, every estimated height and its volume against the equation, the typed heights
# unchanged); a cubage of paraboloids and cones imported with DAP and with CAP (every section
# and tree volume against the exact solids, Schumacher–Hall against lm, by range and for all).
set -u
lote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
command -v Rscript >/dev/null 2>&1 || { echo "sem Rscript: conferência pulada"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FALHOU: $*" >&2; exit 1; }

pop=$("$lote" criar --pasta "$work") || fail "criar"
coefficients="0.00005 1.9 0.95 1.0 0.00006 1.85 1.0 0.98"
read -r b10 b11 b12 fc1 b20 b21 b22 fc2 <<<"$coefficients"
sqlite3 "$pop/var.mdb" "UPDATE \"0\" SET \"B10\" = $b10, \"B11\" = $b11, \"B12\" = $b12,
  \"FC1\" = $fc1, \"B20\" = $b20, \"B21\" = $b21, \"B22\" = $b22, \"FC2\" = $fc2" || fail "var.mdb"
sqlite3 "$pop/arboreal.mdb" "INSERT INTO \"Cad_Espécies\" (\"Código\", \"Nome_Vulgar\")
  VALUES ('A01', 'Angico'), ('B02', 'Braúna'), ('C03', 'Cedro')" || fail "cadastro"
Rscript "$here/../r/alturas_conhecidas.R" gerar "$work/arvores.csv" || fail "gerar as árvores"
for u in 0001 0002 0003 0004; do
  sqlite3 "$pop/arboreal.mdb" "INSERT INTO \"Cab_Amostra\" (\"Número\") VALUES ('$u')"
  cp "$pop/amostra.mdb" "$pop/$u.mdb"
  tail -n +2 "$work/arvores.csv" | tr -d '"' | awk -F, -v u="$u" '$4 == u { n++
    printf "INSERT INTO \"0\" (\"Nº\", \"US\", \"Código\", \"CAP\", \"H_Com\", \"QL\") VALUES (%d, %d, '"'"'%s'"'"', %s, %s, %d);\n",
      n, $5, $1, $2, $3 == "" ? "NULL" : $3, $6 }' | sqlite3 "$pop/$u.mdb" || fail "unidade $u"
done
typed() { for u in 0001 0002 0003 0004; do sqlite3 "$pop/$u.mdb" 'SELECT "Nº", "H_Com" FROM "0" ORDER BY rowid'; done; }
typed >"$work/typed"
"$lote" alturas "$pop" >"$work/out" 2>"$work/err" || fail "alturas: $(cat "$work/err")"
"$lote" recalcular "$pop" >"$work/out" 2>"$work/err" || fail "recalcular: $(cat "$work/err")"
grep -q "Relação hipsométrica: 31 alturas estimadas" "$work/out" || fail "resumo: $(cat "$work/out")"
typed | cmp -s - "$work/typed" || fail "H_Com mudou"
sqlite3 -csv -header "$pop/hipsometria.mdb" 'SELECT * FROM "Ajustes"' >"$work/ajustes.csv"
echo 'unit,no,code,cap,h,hest,vol' >"$work/unidades.csv"
for u in 0001 0002 0003 0004; do
  sqlite3 -csv "$pop/$u.mdb" "SELECT '$u', \"Nº\", \"Código\", \"CAP\", \"H_Com\", \"H_Est\", \"Volume\" FROM \"0\""
done >>"$work/unidades.csv"
Rscript "$here/../r/alturas_conhecidas.R" conferir "$work/ajustes.csv" "$work/unidades.csv" \
  $coefficients >"$work/r.txt" 2>&1 || fail "alturas contra o R: $(cat "$work/r.txt")"

Rscript "$here/../r/cubagem_solidos.R" gerar "$work/cub" || fail "gerar a cubagem"
cubage_check() {  # $1: the sheet, $2: the minimum per range
  "$lote" cubagem "$pop" $1 --minimo "$2" >"$work/out" 2>"$work/err" || fail "cubagem $1: $(cat "$work/err")"
  for t in Secoes Arvores Ajustes; do
    sqlite3 -csv -header "$pop/cubagem.mdb" "SELECT * FROM \"$t\" ORDER BY rowid" >"$work/$t.csv"
  done
  Rscript "$here/../r/cubagem_solidos.R" conferir "$work/cub_solidos.csv" "$work/Secoes.csv" \
    "$work/Arvores.csv" "$work/Ajustes.csv" "$2" >"$work/r.txt" 2>&1 ||
    fail "cubagem $1 contra o R: $(cat "$work/r.txt")"
}
cubage_check "$work/cub_d.csv" 10
cubage_check "$work/cub_c.csv" 10
cubage_check "" 14
exit 0
