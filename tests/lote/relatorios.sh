#!/bin/bash
# inventario-lote processar --relatorios and relatorio, run as a user would: the PDFs of the
# ticked reports named after their templates, a broken template named on stderr while the next
# report is still written, any template of the population, the field data of one sample unit,
# and the refusals with their exit statuses.
set -u
lote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FALHOU: $*" >&2; exit 1; }
text() { if command -v pdftotext >/dev/null; then pdftotext -layout "$1" -; else echo "$2"; fi; }

"$lote" demo --pasta "$work/demo" >/dev/null 2>&1 || fail "demo"
pop="$work/demo/Pop_01"

out=$("$lote" processar "$pop" --relatorios 14,7,13 --saida "$work/pdf" 2>"$work/err") ||
  fail "processar --relatorios saiu com $? ($(cat "$work/err"))"
[ "$(echo "$out" | grep '\.pdf$' | xargs -n1 basename | tr '\n' ' ')" = "tab02a.pdf stat_6a.pdf stat_6b.pdf " ] ||
  fail "relatórios fora da ordem das caixas: $out"
for f in tab02a stat_6a stat_6b; do
  head -c 4 "$work/pdf/$f.pdf" | grep -q "%PDF" || fail "$f.pdf não é PDF"
done
page=$(text "$work/pdf/stat_6b.pdf" "ST 03 - Geral da População População processada: Demonstração Página 1 de 1")
echo "$page" | grep -q "ST 03 - Geral da População" || fail "stat_6b sem título"
echo "$page" | grep -q "População processada: Demonstração" || fail "stat_6b sem a linha de título"
echo "$page" | grep -q "Página 1 de 1" || fail "stat_6b sem número de página"

# Template names beside the numbers: the boxes first, then the others in the order given.
out=$("$lote" processar "$pop" --relatorios resumo,13,stat_f --saida "$work/nomes" 2>"$work/err") ||
  fail "processar --relatorios com nomes saiu com $? ($(cat "$work/err"))"
[ "$(echo "$out" | grep '\.pdf$' | xargs -n1 basename | tr '\n' ' ')" = "stat_6a.pdf resumo.pdf stat_f.pdf " ] ||
  fail "relatórios com nomes fora da ordem: $out"
text "$work/nomes/resumo.pdf" "Resumo do inventário florestal t (35 gl)" | grep -q "Resumo do inventário" ||
  fail "resumo sem título"

"$lote" processar "$pop" --relatorios 4 >/dev/null 2>"$work/err"
[ $? -eq 2 ] || fail "--relatorios 4 devia ser uso incorreto"
grep -q '"4" não é um relatório do processamento' "$work/err" || fail "mensagem de --relatorios 4: $(cat "$work/err")"

# A broken template is named and the next report is still written.
printf '{{#registros}}' >"$pop/tab02a.rpt"
"$lote" processar "$pop" --relatorios 7,8 >"$work/out" 2>"$work/err"
[ $? -eq 1 ] || fail "um modelo com defeito devia dar saída 1"
grep -q "tab02a.rpt" "$work/err" || fail "mensagem sem o nome do modelo: $(cat "$work/err")"
grep -q "resultados do processamento foram gravados" "$work/err" ||
  fail "a mensagem não diz que os resultados foram gravados: $(cat "$work/err")"
[ -f "$pop/relatorios/tab02b.pdf" ] || fail "o relatório seguinte não foi escrito"

# Any template of the population.
"$lote" relatorio "$pop" zona >"$work/out" 2>"$work/err" || fail "relatorio zona: $(cat "$work/err")"
[ "$(cat "$work/out")" = "$pop/relatorios/zona.pdf" ] || fail "caminho do zona.pdf: $(cat "$work/out")"
"$lote" relatorio "$pop" stat_f.rpt --saida "$work/final.pdf" >/dev/null 2>&1 || fail "relatorio stat_f"
text "$work/final.pdf" "Quadro final por espécie" | grep -q "por espécie — V." || fail "stat_f sem título"

"$lote" relatorio "$pop" amostra >/dev/null 2>&1
[ $? -eq 2 ] || fail "amostra.rpt sem --amostra devia ser uso incorreto"
"$lote" relatorio "$pop" amostra --amostra 0100 >"$work/out" 2>"$work/err" || fail "amostra 0100: $(cat "$work/err")"
text "$pop/relatorios/amostra_0100.pdf" "Dados de Campo da Amostra 0100" | grep -q "Dados de Campo da Amostra 0100" ||
  fail "amostra_0100 sem título"
"$lote" relatorio "$pop" amostra --amostra 9999 >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "amostra sem banco devia falhar"
grep -q "9999.mdb" "$work/err" || fail "mensagem sem o banco da amostra: $(cat "$work/err")"

"$lote" relatorio "$pop" nenhum >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "modelo que não existe devia falhar"
grep -q "nenhum.rpt" "$work/err" || fail "mensagem sem o nome do modelo: $(cat "$work/err")"
"$lote" relatorio "$pop" ../Pop_02/zona >/dev/null 2>&1
[ $? -eq 2 ] || fail "modelo fora da população devia ser uso incorreto"
echo "relatorios: ok"
