#!/bin/bash
# inventario-lote demo and processar, run as a user would: the demo population made, recalculated
# and processed with its summary; the same population processed again giving the same tables;
# a refused run (a tree of quality 7) leaving every result file as it was; the exit statuses.
set -u
lote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FALHOU: $*" >&2; exit 1; }

out=$("$lote" demo --pasta "$work/demo" 2>"$work/err") || fail "demo saiu com $? ($(cat "$work/err"))"
pop="$work/demo/Pop_01"
[ -f "$pop/0100.mdb" ] || fail "demo não criou as unidades: $out"
echo "$out" | grep -q "População processada: Demonstração" || fail "resumo sem título: $out"
echo "$out" | grep -q "m³/ha em média (intervalo de confiança de 95 %" || fail "resumo sem volume: $out"
echo "$out" | grep -q "erro de amostragem" || fail "resumo sem erro de amostragem: $out"
echo "$out" | grep -Eq "^Suficiência amostral \(E = 10 %, 95 %\): volume [0-9]+ UP necessárias, 36 medidas — (suficiente|insuficiente)\.$" ||
  fail "resumo sem a suficiência: $out"
echo "$out" | grep -q "^Diversidade: 26 espécies, " || fail "resumo sem a diversidade: $out"
# Nothing left out in silence: the trees read, accumulated and left out, by why.
# Trees without height count in the number of trees and the basal area.
echo "$out" | grep -qx "10.587 árvores lidas, 10.581 acumuladas; 6 fora: 4 com código Z00, 1 sem código, 1 sem qualidade." ||
  fail "resumo sem as árvores deixadas de fora: $out"
echo "$out" | grep -qx "3 árvores acumuladas sem volume (3 sem altura): contam no número de árvores e na área basal, não no volume." ||
  fail "resumo sem as árvores sem volume: $out"
# t at the between-cluster degrees of freedom: 36 clusters, 35.
echo "$out" | grep -qx "t de Student (35 gl): 2,0301" || fail "resumo sem o t de Student: $out"
[ "$(sqlite3 "$pop/stat.mdb" "SELECT GL_t, round(t_Student, 6) FROM \"1\"")" = "35|2.030108" ] ||
  fail "stat.mdb 1 sem GL_t e t_Student"
grep -q "XYZ" "$pop/cod.txt" || fail "cod.txt sem o código não cadastrado"

# The demo is the same every time.
"$lote" demo --pasta "$work/demo2" >"$work/out2" 2>/dev/null || fail "segunda demo"
[ "$(tail -n +2 "$work/out2" | sed 's/demo2/demo/g')" = "$(echo "$out" | tail -n +2)" ] ||
  fail "a demonstração mudou de uma vez para outra"

dump() {
  for f in calc calc_am calc_fis calc_ha stat estrutura carbono; do
    for t in $(sqlite3 "$pop/$f.mdb" "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"); do
      echo "== $f $t"
      sqlite3 "$pop/$f.mdb" "SELECT * FROM \"$t\" ORDER BY rowid"
    done
  done
}
dump >"$work/first"
[ "$(sqlite3 "$pop/stat.mdb" "SELECT sp_amo_fisio FROM \"1\"")" = "Pop_01" ] || fail "registro da população"
[ "$(sqlite3 "$pop/titulo.mdb" "SELECT a FROM Tit")" = \
  "População processada: Demonstração - Floresta de terra firme do Tapajós" ] || fail "título"

# Processing lays out no text: it runs where no window system, real or offscreen, can be had.
QT_QPA_PLATFORM=nenhuma "$lote" processar "$pop" >"$work/out3" 2>"$work/err" ||
  fail "processar saiu com $? ($(cat "$work/err"))"
dump >"$work/second"
cmp -s "$work/first" "$work/second" || fail "processar de novo mudou as tabelas"
grep -q "Volume: " "$work/out3" || fail "processar sem resumo"

# The required error: its figure in the summary and in the sufficiency table; a bad one refused.
"$lote" processar "$pop" --erro 7,5 >"$work/out4" 2>"$work/err" || fail "processar --erro saiu com $? ($(cat "$work/err"))"
grep -q "^Suficiência amostral (E = 7,5 %, 95 %)" "$work/out4" || fail "--erro 7,5: $(cat "$work/out4")"
[ "$(sqlite3 "$pop/estrutura.mdb" "SELECT E_alvo FROM Suficiencia WHERE Variavel = 'Volume'")" = "7.5" ] ||
  fail "E_alvo não é 7,5"
for bad in 0 -3 abc; do
  "$lote" processar "$pop" --erro "$bad" >/dev/null 2>&1
  [ $? -eq 2 ] || fail "--erro $bad deveria sair com 2"
done
"$lote" processar "$pop" >/dev/null 2>&1 || fail "processar de volta com 10 %"
# The population's own required error (chosen in the window) when --erro is not given.
sqlite3 "$pop/var.mdb" 'CREATE TABLE IF NOT EXISTS "Opcoes" ("Nome" TEXT PRIMARY KEY, "Valor" TEXT);
  INSERT OR REPLACE INTO "Opcoes" VALUES ('"'"'erro_requerido'"'"', '"'"'15'"'"');'
"$lote" processar "$pop" >"$work/out4b" 2>"$work/err" || fail "processar com a opção: $(cat "$work/err")"
grep -q "^Suficiência amostral (E = 15 %, 95 %)" "$work/out4b" || fail "opção 15: $(cat "$work/out4b")"
"$lote" processar "$pop" --erro 7,5 >"$work/out4c" 2>&1 || fail "--erro sobre a opção"
grep -q "^Suficiência amostral (E = 7,5 %, 95 %)" "$work/out4c" || fail "--erro não prevaleceu"
sqlite3 "$pop/var.mdb" 'DELETE FROM "Opcoes" WHERE "Nome" = '"'"'erro_requerido'"'"';'
"$lote" processar "$pop" >/dev/null 2>&1 || fail "processar de volta com 10 %"

# The diameter distribution as a picture, of all species or of one; the structure reports.
"$lote" grafico "$pop" --distribuicao --saida "$work/d.png" >"$work/out5" 2>"$work/err" ||
  fail "grafico --distribuicao saiu com $? ($(cat "$work/err"))"
[ "$(head -c 8 "$work/d.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "d.png não é PNG"
grep -q "^12 classe(s): " "$work/out5" || fail "grafico --distribuicao: $(cat "$work/out5")"
"$lote" grafico "$pop" --distribuicao --especie MAT --saida "$work/mat.png" >/dev/null 2>&1 ||
  fail "grafico --especie MAT"
"$lote" grafico "$pop" --distribuicao --especie NAO --saida "$work/nao.png" >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "espécie sem árvores deveria sair com 1"
grep -q 'A espécie "NAO" não tem árvores' "$work/err" || fail "mensagem: $(cat "$work/err")"
"$lote" grafico "$pop" 0100 --especie MAT --saida "$work/x.png" >/dev/null 2>&1
[ $? -eq 2 ] || fail "--especie sem --distribuicao deveria ser uso incorreto"
for m in fitossociologia distribuicao suficiencia; do
  "$lote" relatorio "$pop" "$m.rpt" --saida "$work/$m.pdf" >/dev/null 2>"$work/err" ||
    fail "relatorio $m saiu com $? ($(cat "$work/err"))"
done
if command -v pdftotext >/dev/null; then
  pdftotext -layout "$work/fitossociologia.pdf" - | grep -q "Matamatá" || fail "fitossociologia sem a espécie"
  pdftotext -layout "$work/suficiencia.pdf" - | grep -q "Área basal" || fail "suficiência sem a área basal"
fi

# The finite-population correction: chosen by the option, kept with the population, recorded in
# stat.mdb and said in the summary; the demo's 36 clusters on 12 500 ha are a tiny fraction, so
# without the option no note is printed.
"$lote" processar "$pop" --populacao-finita >"$work/out6" 2>"$work/err" ||
  fail "processar --populacao-finita saiu com $? ($(cat "$work/err"))"
[ "$(sqlite3 "$pop/var.mdb" "SELECT Valor FROM Opcoes WHERE Nome = 'populacao_finita'")" = "1" ] ||
  fail "--populacao-finita não ficou guardada"
[ "$(sqlite3 "$pop/stat.mdb" "SELECT N_UP, f_Amostral, Pop_Finita FROM \"1\"")" = "12500.0|0.00288|1" ] ||
  fail "stat.mdb sem N_UP, f_Amostral e Pop_Finita: $(sqlite3 "$pop/stat.mdb" "SELECT N_UP, f_Amostral, Pop_Finita FROM \"1\"")"
grep -qx "A fração amostral é de 0,29 % (36 de N = 12.500 unidades primárias): a correção para população finita (1 − f) foi aplicada à variância da média e à suficiência amostral." "$work/out6" ||
  fail "resumo sem a correção aplicada: $(cat "$work/out6")"
grep -q "fração amostral" "$work/out3" && fail "nota de fração amostral com f = 0,29 % sem a opção"
"$lote" processar "$pop" >/dev/null 2>&1 || fail "processar com a escolha guardada"
[ "$(sqlite3 "$pop/stat.mdb" "SELECT Pop_Finita FROM \"1\"")" = "1" ] || fail "a escolha guardada não valeu"
"$lote" processar "$pop" --sem-populacao-finita >/dev/null 2>&1 || fail "processar --sem-populacao-finita"
[ "$(sqlite3 "$pop/stat.mdb" "SELECT Pop_Finita FROM \"1\"")" = "0" ] || fail "--sem-populacao-finita"
dump >"$work/fifth"
cmp -s "$work/first" "$work/fifth" || fail "sem a correção os resultados mudaram"
"$lote" processar "$pop" --populacao-finita --sem-populacao-finita >/dev/null 2>&1
[ $? -eq 2 ] || fail "as duas opções juntas deveriam ser uso incorreto"

# A tree that cannot be accumulated: status 1, the message names unit and tree, nothing written.
sqlite3 "$pop/0135.mdb" "UPDATE \"0\" SET QL = 7 WHERE \"Nº\" = 3" || fail "sqlite3 0135"
"$lote" processar "$pop" >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "árvore de qualidade 7 não recusada"
grep -q "A árvore nº 3 da unidade amostral 0135 tem qualidade (QL) 7" "$work/err" ||
  fail "mensagem: $(cat "$work/err")"
dump >"$work/third"
cmp -s "$work/first" "$work/third" || fail "a recusa alterou tabelas de resultado"

# No tree accumulated (every quality empty): status 1, the reasons and counts, nothing written.
sqlite3 "$pop/0135.mdb" "UPDATE \"0\" SET QL = 1 WHERE \"Nº\" = 3" || fail "sqlite3 0135"
for f in "$pop"/0*.mdb; do cp "$f" "$f.guardado"; sqlite3 "$f" 'UPDATE "0" SET "QL" = NULL' || fail "sqlite3 $f"; done
"$lote" processar "$pop" >"$work/out7" 2>"$work/err"
[ $? -eq 1 ] || fail "processamento sem árvore acumulada não recusado"
grep -q "^Nenhuma das 10.587 árvores lidas foi acumulada (10.587 fora: 10.582 sem qualidade, 4 com código Z00, 1 sem código)" "$work/err" ||
  fail "mensagem: $(cat "$work/err")"
grep -q "Volume" "$work/out7" && fail "resumo impresso numa recusa"
dump >"$work/sixth"
cmp -s "$work/first" "$work/sixth" || fail "a recusa sem árvores acumuladas alterou tabelas de resultado"
for f in "$pop"/0*.mdb; do mv "$f.guardado" "$f"; done

# Trees never recalculated: no DAP class anywhere; refused with a word on what to do.
for f in "$pop"/0*.mdb; do sqlite3 "$f" 'UPDATE "0" SET "C_CAP" = NULL, "QL" = 1' || fail "sqlite3 $f"; done
"$lote" processar "$pop" >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "população sem classes de DAP não recusada"
grep -q 'Execute "Recalcular"' "$work/err" || fail "mensagem sem Recalcular: $(cat "$work/err")"
dump >"$work/fourth"
cmp -s "$work/first" "$work/fourth" || fail "a recusa sem classes de DAP alterou tabelas de resultado"

# Bad usage.
"$lote" processar >/dev/null 2>&1
[ $? -eq 2 ] || fail "processar sem população deveria sair com 2"
"$lote" processar "$pop" --desconhecida >/dev/null 2>&1
[ $? -eq 2 ] || fail "opção desconhecida deveria sair com 2"
"$lote" processar "$work/nao_existe" >/dev/null 2>&1
[ $? -eq 1 ] || fail "pasta inexistente deveria sair com 1"
echo "ok"
