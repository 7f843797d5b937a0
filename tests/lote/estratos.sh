#!/bin/bash
# inventario-lote estratos and a stratified processar, run as a user would: the register of
# vegetation types imported from a CSV and listed, a bad sheet refused with nothing changed,
# the demo processed with two and with three strata of unequal areas and sizes (and the
# finite-population correction), every figure of estratos.mdb and of the biomass, carbon and
# CO2e per stratum (carbono.mdb "Estratos", also in an older carbono.mdb without the table)
# compared with R's survey package when Rscript and survey are installed, and the refusals of the stratified part that leave
# the ordinary run going.
set -u
lote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FALHOU: $*" >&2; exit 1; }

"$lote" demo --pasta "$work/demo" >/dev/null 2>"$work/err" || fail "demo: $(cat "$work/err")"
pop="$work/demo/Pop_01"

# Usage and a sheet with faults: nothing is taken.
"$lote" estratos "$pop" >/dev/null 2>&1; [ $? -eq 2 ] || fail "estratos sem opção não é uso incorreto"
printf 'Bacia;Fisionomia;Área (ha)\r\nT;Densa;10\r\nT;densa ;5\r\nT;Aberta;0\r\nT;Baixio;x\r\n' >"$work/ruim.csv"
"$lote" estratos "$pop" --importar "$work/ruim.csv" >/dev/null 2>"$work/err" && fail "planilha ruim aceita"
grep -q "aparece duas vezes" "$work/err" || fail "nome repetido não dito: $(cat "$work/err")"
grep -q "deve ser maior que zero" "$work/err" || fail "área 0 não dita: $(cat "$work/err")"
grep -q "linha 5: a área \"x\" não é um número" "$work/err" || fail "área não numérica: $(cat "$work/err")"
[ "$(sqlite3 "$pop/fisio.mdb" 'SELECT count(*) FROM Geral')" = 0 ] || fail "planilha ruim gravou algo"

# An empty register: the run is the ordinary one and says nothing of strata.
out=$("$lote" processar "$pop" 2>"$work/err") || fail "processar: $(cat "$work/err")"
echo "$out" | grep -q "estratific" && fail "população sem cadastro falou de estratos: $out"
[ "$(sqlite3 "$pop/estratos.mdb" 'SELECT count(*) FROM Estratificada')" = 0 ] || fail "estratos.mdb não vazio"
[ "$(sqlite3 "$pop/carbono.mdb" 'SELECT count(*) FROM Estratos')" = 0 ] || fail "carbono.mdb Estratos não vazio"
before=$(sqlite3 "$pop/stat.mdb" 'SELECT * FROM "1"')

check_survey() {  # $1: 1 with the finite-population correction
  if ! command -v Rscript >/dev/null || ! Rscript -e 'library(survey)' >/dev/null 2>&1; then
    echo "(R com survey ausente: comparação com o survey pulada)"
    return
  fi
  local vc gc fc
  vc=$(sqlite3 "$pop/calc_am.mdb" "SELECT group_concat('\"'||name||'\"','+') FROM pragma_table_info('1') WHERE name LIKE 'vc%'")
  gc=$(sqlite3 "$pop/calc_am.mdb" "SELECT group_concat('\"'||name||'\"','+') FROM pragma_table_info('1') WHERE name LIKE 'gc%'")
  fc=$(sqlite3 "$pop/calc_am.mdb" "SELECT group_concat('\"'||name||'\"','+') FROM pragma_table_info('1') WHERE name LIKE 'fc%'")
  sqlite3 -header "$pop/calc_am.mdb" "ATTACH '$pop/arboreal.mdb' AS a;
    SELECT c.\"Número\" AS UP, c.Fisionomia AS estrato, coalesce($vc, 0) AS vol,
           coalesce($gc, 0) AS g, coalesce($fc, 0) AS n
    FROM a.Cab_Amostra c LEFT JOIN \"1\" u ON u.sp_amo_fisio = 'Pop_01\\' || c.\"Número\";" >"$work/unidades.csv"
  sqlite3 -header "$pop/fisio.mdb" 'SELECT Fisionomia, "Área" AS Area FROM Geral' >"$work/estratos.csv"
  sqlite3 -header "$pop/estratos.mdb" 'SELECT * FROM Estratificada' >"$work/estratificada.csv"
  sqlite3 -header "$pop/estratos.mdb" 'SELECT * FROM Estratos' >"$work/estratos_mdb.csv"
  sqlite3 -header "$pop/estratos.mdb" 'SELECT * FROM Alocacao' >"$work/alocacao.csv"
  printf 'finita|area_up|erro\n%s|1|10\n' "$1" >"$work/parametros.csv"
  Rscript "$here/estratos_survey.R" "$work" || fail "estimativas estratificadas diferem do survey"
  # The biomass of every UP (carbono.mdb "Subparcelas", summed) through the same strata.
  sqlite3 -header "$pop/carbono.mdb" "ATTACH '$pop/arboreal.mdb' AS a;
    SELECT c.\"Número\" AS UP, c.Fisionomia AS estrato, coalesce(sum(s.AGB), 0) AS agb
    FROM a.Cab_Amostra c LEFT JOIN Subparcelas s ON s.\"Número\" = trim(c.\"Número\")
    GROUP BY c.\"Número\";" >"$work/unidades_agb.csv"
  sqlite3 -header "$pop/carbono.mdb" 'SELECT * FROM Estratos' >"$work/carbono_estratos.csv"
  sqlite3 -header "$pop/carbono.mdb" 'SELECT Fracao_carbono FROM Calculo' >"$work/fracao.csv"
  Rscript "$here/../r/carbono_estratos_check.R" "$work" || fail "biomassa por estrato difere do survey"
}

# Two strata of unequal areas and sizes: 0100–0123 and 0124–0135.
sqlite3 "$pop/arboreal.mdb" "UPDATE Cab_Amostra SET Fisionomia = CASE WHEN \"Número\" < '0124' THEN 'Terra firme' ELSE 'Baixio' END"
printf 'Bacia;Fisionomia;Área (ha)\r\nTapajós;Terra firme;9000\r\nTapajós;Baixio;3499,5\r\n' >"$work/dois.csv"
out=$("$lote" estratos "$pop" --importar "$work/dois.csv" 2>"$work/err") || fail "importar: $(cat "$work/err")"
echo "$out" | grep -q "^2 fisionomia(s), 12.499,50 ha no total.$" || fail "listagem: $out"
echo "$out" | grep -q "difere da área da população (Area_Pop, 12.500,00 ha) em -0,50 ha" || fail "diferença de área: $out"
out=$("$lote" processar "$pop" 2>"$work/err") || fail "processar estratificado: $(cat "$work/err")"
echo "$out" | grep -q "^Processamento estratificado: 2 fisionomias, 12.499,50 ha.$" || fail "resumo: $out"
echo "$out" | grep -q "^  Volume estratificado: " || fail "resumo sem volume estratificado: $out"
echo "$out" | grep -q "^  Estratificada: biomassa .* Mg/ha" || fail "resumo sem a biomassa estratificada: $out"
[ "$(sqlite3 "$pop/stat.mdb" 'SELECT * FROM "1"')" = "$before" ] || fail "a estratificação mudou stat.mdb"
[ "$(sqlite3 "$pop/estratos.mdb" 'SELECT group_concat(Fisionomia||":"||n) FROM Estratos')" = "Terra firme:24,Baixio:12" ] ||
  fail "Estratos: $(sqlite3 "$pop/estratos.mdb" 'SELECT * FROM Estratos')"
[ "$(sqlite3 "$pop/estratos.mdb" 'SELECT count(*) FROM Especies_Estratificada')" = 26 ] || fail "espécies"
check_survey 0
# The report of one page and the sheet "Estratos" print what estratos.mdb holds.
"$lote" relatorio "$pop" estratos.rpt --saida "$work/estratos.pdf" >/dev/null 2>"$work/err" ||
  fail "relatorio estratos.rpt: $(cat "$work/err")"
[ -s "$work/estratos.pdf" ] || fail "estratos.rpt sem PDF"
"$lote" exportar "$pop" --saida "$work/csv" --formato csv >/dev/null 2>"$work/err" || fail "exportar: $(cat "$work/err")"
grep -q "^Terra firme;Volume;9000;24;" "$work/csv/estratos.csv" || fail "planilha Estratos: $(cat "$work/csv/estratos.csv")"
grep -q "^Estratificada;Árvores;12499,5;36;" "$work/csv/estratos.csv" || fail "planilha Estratos sem a estratificada"
grep -q ";Terra firme;9000;24;23" "$work/csv/carbono.csv" || fail "planilha Carbono sem a fisionomia: $(cat "$work/csv/carbono.csv")"
grep -q ";Estratificada;12499,5;36;[0-9]" "$work/csv/carbono.csv" || fail "planilha Carbono sem a estratificada"

# Three strata, with the finite-population correction.
sqlite3 "$pop/arboreal.mdb" "UPDATE Cab_Amostra SET Fisionomia = CASE WHEN \"Número\" < '0110' THEN 'Densa' WHEN \"Número\" < '0131' THEN 'Aberta' ELSE 'Campinarana' END"
printf 'Fisionomia,Área\nDensa,7000\nAberta,5000.5\nCampinarana,20\n' >"$work/tres.csv"
"$lote" estratos "$pop" --importar "$work/tres.csv" >/dev/null 2>"$work/err" || fail "importar 3: $(cat "$work/err")"
sqlite3 "$pop/var.mdb" "CREATE TABLE IF NOT EXISTS Opcoes (Nome TEXT PRIMARY KEY, Valor TEXT); INSERT OR REPLACE INTO Opcoes VALUES ('populacao_finita', '1')"
# A carbono.mdb of the version before the biomass per stratum: the table is added by the run.
sqlite3 "$pop/carbono.mdb" 'DROP TABLE Estratos'
carbono_antes=$(sqlite3 "$pop/carbono.mdb" 'SELECT sql FROM sqlite_master WHERE name <> '"'"'Estratos'"'"' ORDER BY name')
out=$("$lote" processar "$pop" 2>"$work/err") || fail "processar 3: $(cat "$work/err")"
echo "$out" | grep -q "^Processamento estratificado: 3 fisionomias" || fail "resumo 3: $out"
[ "$(sqlite3 "$pop/carbono.mdb" 'SELECT count(*) FROM Estratos')" = 4 ] || fail "carbono.mdb antigo sem os 3 estratos e *"
[ "$(sqlite3 "$pop/carbono.mdb" 'SELECT sql FROM sqlite_master WHERE name <> '"'"'Estratos'"'"' ORDER BY name')" = "$carbono_antes" ] ||
  fail "as outras tabelas de carbono.mdb mudaram"
check_survey 1
# carbono.rpt prints the strata on its one page.
"$lote" relatorio "$pop" carbono.rpt --saida "$work/carbono.pdf" >/dev/null 2>"$work/err" ||
  fail "relatorio carbono.rpt: $(cat "$work/err")"
if command -v pdftotext >/dev/null; then
  pdftotext "$work/carbono.pdf" - | grep -q "Campinarana" || fail "carbono.rpt sem as fisionomias"
fi
if command -v pdfinfo >/dev/null; then
  [ "$(pdfinfo "$work/carbono.pdf" | awk '/^Pages:/ {print $2}')" = "1" ] || fail "carbono.rpt estratificado em mais de uma página"
fi
sqlite3 "$pop/var.mdb" "DELETE FROM Opcoes"

# Refusals: a header without a stratum and one naming an unknown one; a stratum of one UP.
sqlite3 "$pop/arboreal.mdb" "UPDATE Cab_Amostra SET Fisionomia = NULL WHERE \"Número\" = '0101'; UPDATE Cab_Amostra SET Fisionomia = 'Igapó' WHERE \"Número\" = '0102'"
out=$("$lote" processar "$pop" 2>"$work/err") || fail "o processamento comum parou: $(cat "$work/err")"
echo "$out" | grep -q "^Processamento não estratificado: 1 cabeçalho(s) sem fisionomia: UP 0101. 1 cabeçalho(s) com fisionomia que não está no cadastro: UP 0102 (\"Igapó\").$" ||
  fail "recusa dos cabeçalhos: $out"
[ "$(sqlite3 "$pop/stat.mdb" 'SELECT * FROM "1"')" = "$before" ] || fail "o processamento comum mudou"
[ "$(sqlite3 "$pop/estratos.mdb" 'SELECT count(*) FROM Estratos')" = 0 ] || fail "estratos.mdb de uma recusa não vazio"
[ "$(sqlite3 "$pop/carbono.mdb" 'SELECT count(*) FROM Estratos')" = 0 ] || fail "carbono.mdb de uma recusa com estratos"
sqlite3 "$pop/arboreal.mdb" "UPDATE Cab_Amostra SET Fisionomia = 'Densa' WHERE \"Número\" IN ('0101', '0102'); UPDATE Cab_Amostra SET Fisionomia = 'Densa' WHERE \"Número\" IN ('0131', '0132', '0133', '0134')"
out=$("$lote" processar "$pop" 2>"$work/err") || fail "processar 4: $(cat "$work/err")"
echo "$out" | grep -q "menos de 2 unidades primárias, sem variância entre elas: \"Campinarana\" (1 UP)" || fail "estrato de 1 UP: $out"
exit 0
