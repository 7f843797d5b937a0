#!/bin/bash
# inventario-lote importar POP PLANILHA.csv [--especies ESPECIES.csv] [--substituir], run as a
# user would. The round trip: the trees and the register of the demonstration population
# written to sheets and imported into a new population with the same variables give the same
# processing results, table by table. Then a sheet with bad lines: exit 1, every bad line
# named, nothing written; bad usage exits 2.
set -u
lote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FALHOU: $*" >&2; exit 1; }

"$lote" demo --pasta "$work" >/dev/null 2>"$work/err" || fail "demo: $(cat "$work/err")"
a="$work/Pop_01"
# The demonstration has a tree without quality, which a sheet cannot bring in without a quality
# for it (checked below): it goes from the population before the round trip.
for f in "$a"/[0-9]*.mdb; do sqlite3 "$f" 'DELETE FROM "0" WHERE "QL" IS NULL' || fail "sqlite3 $f"; done
"$lote" processar "$a" >/dev/null 2>"$work/err" || fail "processar a: $(cat "$work/err")"
# The trees of every unit, in the order of the headers, as a spreadsheet saves them (CSV with
# quotes where a cell needs them).
{
  echo 'UP,Nº,US,Piq,Código,CAP,H_Com,QL,Observações'
  sqlite3 "$a/arboreal.mdb" 'SELECT trim("Número") FROM "Cab_Amostra" ORDER BY rowid' |
    while read -r n; do
      sqlite3 -csv "$a/$n.mdb" \
        "SELECT '$n', \"Nº\", \"US\", \"Piq\", \"Código\", \"CAP\", \"H_Com\", \"QL\", \"Observações\" FROM \"0\" ORDER BY rowid"
    done
} >"$work/arvores.csv"
sqlite3 -csv -header "$a/arboreal.mdb" \
  'SELECT "Código", "Nome_Vulgar" AS "Nome vulgar", "Nome_Científico" AS "Nome científico", "Comercial" FROM "Cad_Espécies" ORDER BY rowid' \
  >"$work/especies.csv"

b=$("$lote" criar --pasta "$work") || fail "criar"
cp "$a/var.mdb" "$b/var.mdb"
out=$("$lote" importar "$b" "$work/arvores.csv" --especies "$work/especies.csv" 2>"$work/err") ||
  fail "importar saiu com $? ($(cat "$work/err"))"
trees=$(($(wc -l <"$work/arvores.csv") - 1))
echo "$out" | grep -q "^Árvores: $trees em 36 unidades amostrais" || fail "resumo: $out"
"$lote" recalcular "$b" >/dev/null 2>"$work/err" || fail "recalcular: $(cat "$work/err")"
"$lote" processar "$b" >/dev/null 2>"$work/err" || fail "processar: $(cat "$work/err")"
for f in calc.mdb calc_am.mdb calc_fis.mdb calc_ha.mdb stat.mdb estrutura.mdb; do
  [ -f "$a/$f" ] || continue
  for t in $(sqlite3 "$a/$f" "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"); do
    sqlite3 "$a/$f" "SELECT * FROM \"$t\" ORDER BY rowid" | sed 's/Pop_01/Pop_NN/g' >"$work/a.txt"
    sqlite3 "$b/$f" "SELECT * FROM \"$t\" ORDER BY rowid" | sed 's/Pop_02/Pop_NN/g' >"$work/b.txt"
    cmp -s "$work/a.txt" "$work/b.txt" || fail "$f tabela $t difere após a importação"
  done
done

# The same sheet again: refused with the date and the two ways on, nothing changed; on purpose
# (--de-novo) the trees come twice; --substituir gives the sheet's trees once more.
before=$(cd "$b" && ls && md5sum ./*.mdb)
"$lote" importar "$b" "$work/arvores.csv" >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "a mesma planilha deveria ser recusada"
grep -q "já foi importada nesta população em" "$work/err" || fail "recusa: $(cat "$work/err")"
grep -q -- "--substituir" "$work/err" && grep -q -- "--de-novo" "$work/err" ||
  fail "recusa sem os caminhos: $(cat "$work/err")"
[ "$before" = "$(cd "$b" && ls && md5sum ./*.mdb)" ] || fail "a recusa mudou a população"
count() { for f in "$1"/[0-9]*.mdb; do sqlite3 "$f" 'SELECT count(*) FROM "0"'; done | awk '{s += $1} END {print s + 0}'; }
"$lote" importar "$b" "$work/arvores.csv" --de-novo >/dev/null 2>"$work/err" || fail "--de-novo: $(cat "$work/err")"
[ "$(count "$b")" -eq $((2 * trees)) ] || fail "--de-novo deveria dobrar as árvores"
"$lote" importar "$b" "$work/arvores.csv" --substituir >/dev/null 2>"$work/err" || fail "--substituir"
[ "$(count "$b")" -eq "$trees" ] || fail "--substituir deveria deixar as árvores da planilha"
"$lote" validar "$b" >"$work/out" 2>"$work/err"
grep -q "Planilhas importadas (3):" "$work/out" || fail "validar não lista as planilhas: $(cat "$work/out")"

# Bad lines: every one named with its line and column; no file of the population changes.
before=$(cd "$b" && ls && md5sum ./*.mdb)
printf 'UP;US;CAP;QL\r\n0001;1;100,5;1\r\n0001;9;100;1\r\n0002;1;abc;2\r\n0003;2;150;7\r\n' >"$work/ruim.csv"
"$lote" importar "$b" "$work/ruim.csv" >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "planilha com erros deveria sair com 1"
grep -q "ruim.csv, linha 3, coluna US" "$work/err" || fail "linha 3: $(cat "$work/err")"
grep -q "ruim.csv, linha 4, coluna CAP" "$work/err" || fail "linha 4: $(cat "$work/err")"
grep -q "ruim.csv, linha 5, coluna QL" "$work/err" || fail "linha 5: $(cat "$work/err")"
grep -q "nada foi gravado" "$work/err" || fail "não diz que nada foi gravado"
[ "$before" = "$(cd "$b" && ls && md5sum ./*.mdb)" ] || fail "a população mudou"

# Trees without quality: refused with their lines unless --qualidade gives them one; the codes
# go in without their blanks.
printf 'UP;US;Código;CAP;QL\r\n0001;1;MAT ;100;\r\n0001;2;MAT;110;1\r\n' >"$work/semql.csv"
"$lote" importar "$b" "$work/semql.csv" >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "árvores sem qualidade deveriam ser recusadas"
grep -q "semql.csv, linha 2, coluna QL: a classe de qualidade está vazia" "$work/err" ||
  fail "linha sem qualidade: $(cat "$work/err")"
grep -q -- "--qualidade N" "$work/err" || fail "a recusa não diz como seguir: $(cat "$work/err")"
[ "$before" = "$(cd "$b" && ls && md5sum ./*.mdb)" ] || fail "a recusa mudou a população"
out=$("$lote" importar "$b" "$work/semql.csv" --qualidade 2 2>"$work/err") ||
  fail "--qualidade 2: $(cat "$work/err")"
echo "$out" | grep -q "^Árvores sem qualidade que receberam a qualidade 2: 1.$" || fail "resumo: $out"
[ "$(sqlite3 "$b/0001.mdb" 'SELECT count(*) FROM "0" WHERE "Código" = '"'MAT'"' AND "QL" = 2')" -ge 1 ] ||
  fail "a árvore não recebeu a qualidade 2 ou o código ficou com brancos"
for bad in 0 5 x; do
  "$lote" importar "$b" "$work/semql.csv" --qualidade "$bad" >/dev/null 2>&1
  [ $? -eq 2 ] || fail "--qualidade $bad deveria ser uso incorreto"
done

"$lote" importar "$b" >/dev/null 2>&1
[ $? -eq 2 ] || fail "sem a planilha deveria sair com 2"
"$lote" importar "$b" "$work/ruim.csv" --nada >/dev/null 2>&1
[ $? -eq 2 ] || fail "opção desconhecida deveria sair com 2"
echo "importar: ok"
