#!/bin/bash
# The commercial stock of a processing run (estoque.mdb), run as a user would: written with the
# other result files, the "*" record for all commercial species; checked against R's survey
# package when Rscript is at hand, with the default selection (50 cm, qualities 1 and 2) and
# with another one set in the population's options; a population made before estoque.mdb
# existed receives it; an unreadable option refuses the run with every result file untouched.
set -u
lote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FALHOU: $*" >&2; exit 1; }

"$lote" demo --pasta "$work" >/dev/null 2>"$work/err" || fail "demo: $(cat "$work/err")"
p="$work/Pop_01"
rm -f "$p/estoque.mdb"  # as a population made before the file existed
out=$("$lote" processar "$p" 2>"$work/err") || fail "processar: $(cat "$work/err")"
echo "$out" | grep -q "^Estoque comercial (DAP ≥ 50 cm, qualidades 1,2)" || fail "resumo: $out"
[ "$(sqlite3 "$p/estoque.mdb" 'SELECT "Código" FROM "Estoque" ORDER BY rowid DESC LIMIT 1')" = "*" ] ||
  fail "falta o registro *"

r_check() {  # $1: cutting diameter, $2: qualities
  command -v Rscript >/dev/null 2>&1 || return 0
  echo 'UP,US,Codigo,CAP,QL,C_CAP,Volume,Area_Basal' >"$work/arvores.csv"
  sqlite3 "$p/arboreal.mdb" 'SELECT trim("Número") FROM "Cab_Amostra" ORDER BY rowid' |
    while read -r n; do
      sqlite3 -csv "$p/$n.mdb" "SELECT '$n', \"US\", \"Código\", \"CAP\", \"QL\", \"C_CAP\", \"Volume\", \"Area_Basal\" FROM \"0\""
    done >>"$work/arvores.csv"
  sqlite3 -csv -header "$p/arboreal.mdb" 'SELECT "Código" AS Codigo, "Comercial" FROM "Cad_Espécies"' >"$work/cadastro.csv"
  sqlite3 -csv -header "$p/estoque.mdb" 'SELECT * FROM "Estoque"' >"$work/estoque.csv"
  read -r m a area <<<"$(sqlite3 -separator ' ' "$p/var.mdb" 'SELECT "Nro_US", "Area_US", "Area_Pop" FROM "0"')"
  nup=$(sqlite3 "$p/arboreal.mdb" 'SELECT count(*) FROM "Cab_Amostra"')
  Rscript "$here/../r/estoque_check.R" "$work/arvores.csv" "$work/cadastro.csv" "$work/estoque.csv" \
    "$nup" "$m" "$a" "$area" "$1" "$2" >"$work/r.txt" 2>&1 || fail "conferência com R: $(cat "$work/r.txt")"
}
r_check 50 1,2
"$lote" exportar "$p" --saida "$work/csv" --formato csv >/dev/null 2>"$work/err" || fail "exportar: $(cat "$work/err")"
grep -q "^\*;Todas as espécies comerciais;427;" "$work/csv/estoque_comercial.csv" ||
  fail "planilha Estoque comercial: $(cat "$work/csv/estoque_comercial.csv")"

# Another selection, kept with the population.
sqlite3 "$p/var.mdb" 'CREATE TABLE IF NOT EXISTS "Opcoes" ("Nome" TEXT PRIMARY KEY, "Valor" TEXT);
  INSERT OR REPLACE INTO "Opcoes" VALUES ('"'"'diametro_corte'"'"', '"'"'40'"'"'), ('"'"'qualidades_comerciais'"'"', '"'"'1,2,3'"'"');'
"$lote" processar "$p" >"$work/out" 2>"$work/err" || fail "processar 40 cm: $(cat "$work/err")"
grep -q "^Estoque comercial (DAP ≥ 40 cm, qualidades 1,2,3)" "$work/out" || fail "resumo 40: $(cat "$work/out")"
r_check 40 1,2,3

# The selection chosen on the command line: applied to the run and kept with the population.
"$lote" processar "$p" --diametro-corte 45,5 --qualidades-comerciais 1 >"$work/out" 2>"$work/err" ||
  fail "processar --diametro-corte: $(cat "$work/err")"
grep -q "^Estoque comercial (DAP ≥ 45,5 cm, qualidades 1)" "$work/out" || fail "resumo 45,5: $(cat "$work/out")"
r_check 45.5 1
"$lote" processar "$p" >"$work/out" 2>"$work/err" || fail "processar depois: $(cat "$work/err")"
grep -q "^Estoque comercial (DAP ≥ 45,5 cm, qualidades 1)" "$work/out" || fail "seleção não ficou guardada"
# Bad values: usage status, nothing run, the options kept.
before=$(md5sum "$p"/var.mdb "$p"/stat.mdb "$p"/estoque.mdb)
for args in "--diametro-corte 0" "--diametro-corte x" "--diametro-corte" "--qualidades-comerciais 5" \
  "--qualidades-comerciais" "--qualidades-comerciais 1,x"; do
  "$lote" processar "$p" $args >/dev/null 2>"$work/err"
  [ $? -eq 2 ] || fail "processar $args deveria sair com 2"
  grep -q "processar POP" "$work/err" || fail "sem a linha de uso: $args"
done
[ "$before" = "$(md5sum "$p"/var.mdb "$p"/stat.mdb "$p"/estoque.mdb)" ] || fail "opções inválidas mudaram a população"
# An option that cannot be read: refused, every result file as it was.
before=$(md5sum "$p"/calc*.mdb "$p"/stat.mdb "$p"/estrutura.mdb "$p"/estoque.mdb)
sqlite3 "$p/var.mdb" "UPDATE \"Opcoes\" SET \"Valor\" = '1,7' WHERE \"Nome\" = 'qualidades_comerciais'"
"$lote" processar "$p" >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "qualidade 7 deveria sair com 1"
grep -q "qualidades_comerciais" "$work/err" || fail "mensagem: $(cat "$work/err")"
[ "$before" = "$(md5sum "$p"/calc*.mdb "$p"/stat.mdb "$p"/estrutura.mdb "$p"/estoque.mdb)" ] ||
  fail "os resultados mudaram"
# A run that fails leaves the cutting diameter given with it as it was.
"$lote" processar "$p" --diametro-corte 30 >/dev/null 2>&1
[ $? -eq 1 ] || fail "processar --diametro-corte com qualidade 7 deveria sair com 1"
[ "$(sqlite3 "$p/var.mdb" "SELECT \"Valor\" FROM \"Opcoes\" WHERE \"Nome\" = 'diametro_corte'")" = 45.5 ] ||
  fail "o diâmetro de corte mudou num processamento que falhou"
[ "$before" = "$(md5sum "$p"/calc*.mdb "$p"/stat.mdb "$p"/estrutura.mdb "$p"/estoque.mdb)" ] ||
  fail "os resultados mudaram"
exit 0
