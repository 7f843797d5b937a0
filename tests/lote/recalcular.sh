#!/bin/bash
# inventario-lote recalcular POP, run as a user would: measures and common names in the tree
# records, cod.txt byte for byte, the population path as given (made absolute, links kept),
# and the exit statuses.
set -u
lote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FALHOU: $*" >&2; exit 1; }

pop=$("$lote" criar --pasta "$work") || fail "criar"
[ -d "$pop" ] || fail "criar não mostrou a pasta da população: $pop"

# One registered species, two units: 0043 with three trees, 0007 without any.
sqlite3 "$pop/arboreal.mdb" \
  "INSERT INTO \"Cad_Espécies\" (\"Código\", \"Nome_Vulgar\") VALUES ('A01', 'Angico');
   INSERT INTO \"Cab_Amostra\" (\"Número\") VALUES ('0043');
   INSERT INTO \"Cab_Amostra\" (\"Número\") VALUES (' 0007 ');" || fail "sqlite3 arboreal"
cp "$pop/amostra.mdb" "$pop/0043.mdb"
cp "$pop/amostra.mdb" "$pop/0007.mdb"
sqlite3 "$pop/0043.mdb" \
  "INSERT INTO \"0\" (\"Nº\", \"Código\", \"CAP\", \"H_Com\") VALUES (1, 'A01', 100, 10);
   INSERT INTO \"0\" (\"Nº\", \"Código\", \"CAP\", \"H_Com\") VALUES (2, 'Ç9 ', 150, 12.5);
   INSERT INTO \"0\" (\"Nº\", \"Código\", \"CAP\", \"H_Com\") VALUES (3, NULL, 0, 10);" ||
  fail "sqlite3 0043"

# The listing line of an unregistered code: the path, blanks up to the next print zone (every
# 14 columns), the code as stored. Code given as printf text (Latin-1 escapes).
expected_listing() {
  local base="$1"
  printf 'ARBOREAL - Ecozonal\r\nInvent\341rio Florestal\r\nRelat\363rio de Debug de C\363digos por Unidade Amostral\r\n'
  local path="$base/0043.mdb" len pad
  len=${#path}
  pad=$(( (len / 14 + 1) * 14 - len ))
  printf '%s%*s\3079 \r\n' "$path" "$pad" ""
  printf '%s%*s \r\n' "$path" "$pad" ""
}

out=$("$lote" recalcular "$pop" 2>"$work/err") || fail "recalcular saiu com $? ($(cat "$work/err"))"
grep -q "Recalculando" "$work/err" && fail "barra de progresso sem terminal: $(cat "$work/err")"
expected_listing "$pop" >"$work/expected"
cmp "$work/expected" "$pop/cod.txt" || fail "cod.txt difere"

got=$(sqlite3 "$pop/0043.mdb" \
  "SELECT printf('%.9g|%.9g|%d|%s', \"Volume\", \"Area_Basal\", \"C_CAP\", \"Nome_Vulgar\")
   FROM \"0\" ORDER BY rowid")
want=$'0.557043612|0.0795774683|3|Angico\n1.56668508|0.179049313|5|???\n0|0|0|???'
[ "$got" = "$want" ] || fail "árvores: esperado
$want
obtido
$got"

# A relative path is made absolute; a link is kept as given, not resolved.
ln -s "$pop" "$work/ligacao"
(cd "$work" && "$lote" recalcular ligacao >/dev/null 2>"$work/err") || fail "recalcular pela ligação: $(cat "$work/err")"
expected_listing "$work/ligacao" >"$work/expected"
cmp "$work/expected" "$pop/cod.txt" || fail "cod.txt pela ligação não usa o caminho dado"

# A unit whose database is missing: status 1, the message names it, nothing touched.
sqlite3 "$pop/arboreal.mdb" "INSERT INTO \"Cab_Amostra\" (\"Número\") VALUES ('0099');"
sqlite3 "$pop/0043.mdb" "UPDATE \"0\" SET \"Volume\" = 7.5"
rm "$pop/cod.txt"
"$lote" recalcular "$pop" >/dev/null 2>"$work/err"
status=$?
[ "$status" -eq 1 ] || fail "unidade sem banco: saída $status, esperado 1"
grep -q "0099.mdb" "$work/err" || fail "a mensagem não nomeia 0099.mdb: $(cat "$work/err")"
[ -e "$pop/cod.txt" ] && fail "cod.txt escrito apesar da falha"
[ "$(sqlite3 "$pop/0043.mdb" "SELECT DISTINCT \"Volume\" FROM \"0\"")" = "7.5" ] ||
  fail "a unidade 0043 foi tocada apesar da falha"

# A coefficient that is not a number in the stored record.
sqlite3 "$pop/arboreal.mdb" "DELETE FROM \"Cab_Amostra\" WHERE \"Número\" = '0099'"
sqlite3 "$pop/var.mdb" "UPDATE \"0\" SET \"B21\" = 'dois'"
"$lote" recalcular "$pop" >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "coeficiente inválido: esperado 1"
grep -q "B21" "$work/err" || fail "a mensagem não nomeia B21: $(cat "$work/err")"

# Bad usage and a folder that does not exist.
"$lote" recalcular >/dev/null 2>&1
[ $? -eq 2 ] || fail "sem argumento: esperado 2"
"$lote" recalcular "$pop" extra >/dev/null 2>&1
[ $? -eq 2 ] || fail "argumento a mais: esperado 2"
"$lote" recalcular "$work/nao-existe" >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "pasta inexistente: esperado 1"
[ -s "$work/err" ] || fail "pasta inexistente sem mensagem"
echo ok
