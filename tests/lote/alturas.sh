#!/bin/bash
# inventario-lote alturas POP [--modelo NOME] [--minimo N] [--remover], run as a user would:
# the fits table in pt-BR numbers, hipsometria.mdb made for a population without it, the
# heights estimated by the next recalcular (H_Com untouched, H_Est added to the unit's table),
# the chosen model forced, the fits removed and the state before brought back, bad usage.
set -u
lote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FALHOU: $*" >&2; exit 1; }

pop=$("$lote" criar --pasta "$work") || fail "criar"
rm -f "$pop/hipsometria.mdb" "$pop/hipsometria.rpt"  # a population made before them
sqlite3 "$pop/arboreal.mdb" \
  "INSERT INTO \"Cad_Espécies\" (\"Código\", \"Nome_Vulgar\") VALUES ('A01', 'Angico');
   INSERT INTO \"Cab_Amostra\" (\"Número\") VALUES ('0001');" || fail "sqlite3 arboreal"
cp "$pop/amostra.mdb" "$pop/0001.mdb"
# 30 trees of A01 in unit 0001 on a parabola with a small wobble; every third height missing.
sql=""
for i in $(seq 1 30); do
  cap=$((60 + i * 7))
  if [ $((i % 3)) -eq 0 ]; then h=NULL; else
    h=$(awk -v c=$cap -v i=$i 'BEGIN { d = c / 3.14159265359;
      printf "%.1f", 1.3 + 0.5 * d - 0.004 * d * d + ((i % 5) - 2) * 0.6 }'); fi
  sql+="INSERT INTO \"0\" (\"Nº\", \"US\", \"Código\", \"CAP\", \"H_Com\", \"QL\") VALUES ($i, $((i % 4 + 1)), 'A01', $cap, $h, 1);"
done
sqlite3 "$pop/0001.mdb" "$sql" || fail "sqlite3 0001"
# A second unit with the same trees: the processing run needs two.
cp "$pop/0001.mdb" "$pop/0002.mdb"
sqlite3 "$pop/arboreal.mdb" "INSERT INTO \"Cab_Amostra\" (\"Número\") VALUES ('0002');"
sqlite3 "$pop/0001.mdb" "SELECT \"H_Com\" FROM \"0\" ORDER BY rowid" >"$work/typed"

out=$("$lote" alturas "$pop" 2>"$work/err") || fail "alturas saiu com $? ($(cat "$work/err"))"
echo "$out" | grep -q "^A01 *Parabólico *40 " || fail "tabela sem a parábola de A01: $out"
echo "$out" | grep -Eq "[0-9],[0-9]{8}" || fail "números sem vírgula decimal: $out"
[ -f "$pop/hipsometria.mdb" ] || fail "hipsometria.mdb não foi criado"
[ -f "$pop/hipsometria.rpt" ] || fail "hipsometria.rpt não foi copiado para a população"
"$lote" relatorio "$pop" hipsometria --saida "$work/h.pdf" >/dev/null 2>&1 || fail "relatório"
[ -s "$work/h.pdf" ] || fail "hipsometria.pdf vazio"
got=$(sqlite3 "$pop/hipsometria.mdb" "SELECT count(*), sum(\"Escolhido\") FROM \"Ajustes\"")
[ "$got" = "12|2" ] || fail "Ajustes: esperado 12|2, obtido $got"
got=$(sqlite3 "$pop/hipsometria.mdb" "SELECT \"Valor\" FROM \"Opcoes\" WHERE \"Nome\" = 'minimo'")
[ "$got" = "20" ] || fail "opção minimo: $got"

out=$("$lote" recalcular "$pop" 2>"$work/err") || fail "recalcular: $(cat "$work/err")"
echo "$out" | grep -q "Relação hipsométrica: 20 alturas estimadas" || fail "resumo: $out"
got=$(sqlite3 "$pop/0001.mdb" "SELECT count(*) FROM \"0\" WHERE \"H_Est\" > 0 AND \"H_Com\" IS NULL
  AND \"Volume\" > 0")
[ "$got" = "10" ] || fail "árvores com altura estimada e volume: $got"
sqlite3 "$pop/0001.mdb" "SELECT \"H_Com\" FROM \"0\" ORDER BY rowid" | cmp -s - "$work/typed" ||
  fail "H_Com mudou"

# The processing run's summary tells the estimates; the sheet of the trees has H_Est.
out=$("$lote" processar "$pop" 2>"$work/err") || fail "processar: $(cat "$work/err")"
echo "$out" | grep -q "Relação hipsométrica (último recálculo): 20 alturas estimadas" ||
  fail "resumo do processamento: $out"
"$lote" exportar "$pop" --saida "$work/csv" --formato csv >/dev/null || fail "exportar"
head -1 "$work/csv/arvores.csv" | grep -q ";H_Est;" || fail "planilha Árvores sem H_Est"
[ "$(grep -c ';A01;' "$work/csv/arvores.csv")" = 60 ] || fail "árvores na planilha"

# A forced model is the chosen one of every group.
"$lote" alturas "$pop" --modelo curtis --minimo 15 >/dev/null || fail "alturas --modelo curtis"
got=$(sqlite3 "$pop/hipsometria.mdb" "SELECT group_concat(\"Grupo\" || ':' || \"Modelo\")
  FROM \"Ajustes\" WHERE \"Escolhido\"")
[ "$got" = "A01:curtis,*:curtis" ] || fail "modelo imposto: $got"

# Removed, then recalculated: no estimate, the volumes of before.
"$lote" alturas "$pop" --remover >/dev/null || fail "alturas --remover"
[ "$(sqlite3 "$pop/hipsometria.mdb" "SELECT count(*) FROM \"Ajustes\"")" = 0 ] || fail "remover"
out=$("$lote" recalcular "$pop") || fail "recalcular depois de remover"
echo "$out" | grep -q "Relação hipsométrica" && fail "resumo com estimativas depois de remover"
got=$(sqlite3 "$pop/0001.mdb" "SELECT count(*) FROM \"0\" WHERE \"H_Est\" IS NOT NULL
  OR (\"H_Com\" IS NULL AND \"Volume\" <> 0)")
[ "$got" = "0" ] || fail "estado de antes não voltou: $got"

# Bad usage: status 2 and the usage line.
for args in "--modelo weibull" "--minimo 0" "--minimo x" "--remover --minimo 3" "--modelo"; do
  "$lote" alturas "$pop" $args >/dev/null 2>"$work/err"
  [ $? -eq 2 ] || fail "alturas $args deveria sair com 2"
  grep -q "alturas POP" "$work/err" || fail "sem a linha de uso: $args"
done
"$lote" alturas >/dev/null 2>&1
[ $? -eq 2 ] || fail "alturas sem população"
echo ok
