#!/bin/bash
# inventario-lote exportar, run as a user would: the demonstration population as a workbook and
# as CSV files; the field sheets alone for a population never processed; an output that cannot
# be written (status 1, nothing left behind); bad usage (status 2).
set -u
lote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FALHOU: $*" >&2; exit 1; }

"$lote" demo --pasta "$work/demo" >/dev/null 2>"$work/err" || fail "demo ($(cat "$work/err"))"
pop="$work/demo/Pop_01"

out=$("$lote" exportar "$pop" --saida "$work/inventario.xlsx" 2>"$work/err") ||
  fail "exportar xlsx saiu com $? ($(cat "$work/err"))"
echo "$out" | grep -q "Gravado: $work/inventario.xlsx" || fail "mensagem: $out"
unzip -p "$work/inventario.xlsx" xl/workbook.xml >"$work/workbook.xml" || fail "não é um zip"
for s in Resumo Espécies "Classes de DAP" Fitossociologia Distribuição Suficiência Unidades Árvores Cadastro Estratos; do
  grep -q "<sheet name=\"$s\"" "$work/workbook.xml" || fail "falta a planilha $s"
done
# The volume mean per hectare is a number cell (no t= attribute) equal to the stored mean.
mean=$(sqlite3 "$pop/stat.mdb" "SELECT x_Vol_ha FROM \"1\"")
unzip -p "$work/inventario.xlsx" xl/worksheets/sheet1.xml | grep -q "<c r=\"C7\" s=\"[0-9]*\"><v>$mean[0-9]*</v>" ||
  fail "média de volume $mean não está em C7 como número"

out=$("$lote" exportar "$pop" --saida "$work/csv" --formato csv 2>"$work/err") ||
  fail "exportar csv saiu com $? ($(cat "$work/err"))"
for f in resumo especies classes_dap fitossociologia distribuicao suficiencia unidades arvores cadastro estratos; do
  [ -f "$work/csv/$f.csv" ] || fail "falta $f.csv"
  [ "$(head -c 3 "$work/csv/$f.csv" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$f.csv sem BOM"
done
[ "$(grep -c $'\r$' "$work/csv/cadastro.csv")" = "$(wc -l <"$work/csv/cadastro.csv")" ] ||
  fail "cadastro.csv sem CR LF em todas as linhas"
trees=$(for u in "$pop"/0*.mdb; do sqlite3 "$u" 'SELECT count(*) FROM "0"'; done | awk "{s += \$1} END {print s}")
[ "$(($(wc -l <"$work/csv/arvores.csv") - 1))" = "$trees" ] || fail "arvores.csv não tem as $trees árvores"

# A population never processed: the field sheets, and the message says why the others are missing.
mkdir "$work/novo" && "$lote" criar --pasta "$work/novo" >/dev/null 2>&1 || fail "criar"
out=$("$lote" exportar "$work/novo/Pop_01" --saida "$work/novo.xlsx" 2>"$work/err") ||
  fail "exportar sem processamento saiu com $? ($(cat "$work/err"))"
echo "$out" | grep -q "não foi processada" || fail "mensagem sem processamento: $out"
unzip -p "$work/novo.xlsx" xl/workbook.xml | grep -q '<sheet name="Resumo"' && fail "Resumo sem processamento"

# Outputs that cannot be written.
touch "$work/arquivo"
"$lote" exportar "$pop" --saida "$work/arquivo/x.xlsx" >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "saída impossível deveria sair com 1"
grep -q "Não foi possível gravar" "$work/err" || fail "mensagem: $(cat "$work/err")"
"$lote" exportar "$pop" --saida "$work/arquivo" --formato csv >/dev/null 2>&1
[ $? -eq 1 ] || fail "pasta csv impossível deveria sair com 1"
[ -z "$(find "$work" -name '*.gravando')" ] || fail "sobrou arquivo temporário"

# Bad usage.
"$lote" exportar "$pop" >/dev/null 2>&1
[ $? -eq 2 ] || fail "sem --saida deveria sair com 2"
"$lote" exportar "$pop" --saida "$work/x" --formato ods >/dev/null 2>&1
[ $? -eq 2 ] || fail "formato desconhecido deveria sair com 2"
"$lote" exportar "$work/nao_existe" --saida "$work/x.xlsx" >/dev/null 2>&1
[ $? -eq 1 ] || fail "população inexistente deveria sair com 1"
echo "ok"
