#!/bin/bash
# inventario-lote cubagem POP [CUBAGEM.csv] [--minimo N] [--gravar] [--voltar], run as a user
# would: a cubage sheet imported into cubagem.mdb with the variables untouched; its section and
# tree volumes and its fits checked against R (lm) when Rscript is at hand; one fit for all
# when a range has too few trees; --gravar writing B10 … FC2 and keeping the previous ones,
# --voltar putting them back; a sheet with bad lines refused whole, every line named.
set -u
lote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
sheet="$here/../data/cubagem.csv"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FALHOU: $*" >&2; exit 1; }

"$lote" demo --pasta "$work" >/dev/null 2>"$work/err" || fail "demo: $(cat "$work/err")"
p="$work/Pop_01"
rm -f "$p/cubagem.mdb"  # as a population made before the file existed
vars_before=$(sqlite3 "$p/var.mdb" 'SELECT "B10", "B11", "B12", "FC1", "B20", "B21", "B22", "FC2" FROM "0"')
out=$("$lote" cubagem "$p" "$sheet" 2>"$work/err") || fail "cubagem: $(cat "$work/err")"
echo "$out" | grep -q "^Cubagem: 24 árvore(s)." || fail "resumo: $out"
echo "$out" | grep -q "^<45	12	" || fail "ajuste <45: $out"
echo "$out" | grep -q "^>=45	12	" || fail "ajuste >=45: $out"
echo "$out" | grep -q "^  B10 = 0,0000" || fail "B10: $out"
[ "$vars_before" = "$(sqlite3 "$p/var.mdb" 'SELECT "B10", "B11", "B12", "FC1", "B20", "B21", "B22", "FC2" FROM "0"')" ] ||
  fail "as variáveis mudaram sem --gravar"
[ "$(sqlite3 "$p/cubagem.mdb" 'SELECT count(*) FROM "Secoes"')" = 295 ] || fail "seções"

export_check() {  # $1: the minimum per range
  for t in Secoes Arvores Ajustes; do
    sqlite3 -csv -header "$p/cubagem.mdb" "SELECT * FROM \"$t\" ORDER BY rowid" >"$work/$t.csv"
  done
  if command -v Rscript >/dev/null 2>&1; then
    Rscript "$here/../r/cubagem_check.R" "$sheet" "$work/Secoes.csv" "$work/Arvores.csv" \
      "$work/Ajustes.csv" "$1" >"$work/r.txt" 2>&1 || fail "conferência com R: $(cat "$work/r.txt")"
  fi
}
export_check 10

# Too few trees in a range for its own fit: one fit for all, both branches from it.
out=$("$lote" cubagem "$p" --minimo 13 2>"$work/err") || fail "--minimo: $(cat "$work/err")"
echo "$out" | grep -q "^todas	24	" || fail "ajuste único: $out"
[ "$(sqlite3 "$p/cubagem.mdb" 'SELECT "Faixa" FROM "Ajustes"')" = todas ] || fail "Ajustes: todas"
export_check 13

# --gravar: the variables take the fit, the previous ones go to the history with a date.
out=$("$lote" cubagem "$p" --gravar 2>"$work/err") || fail "--gravar: $(cat "$work/err")"
ok=$(sqlite3 "$p/var.mdb" "ATTACH '$p/cubagem.mdb' AS c; SELECT abs(\"B10\" / exp(a.\"b0\") - 1) < 1e-14 AND \"B10\" = \"B20\" AND \"B11\" = a.\"b1\" AND \"FC1\" = a.\"Meyer\" AND \"FC2\" = a.\"Meyer\" FROM \"0\", c.\"Ajustes\" AS a")
[ "$ok" = 1 ] || fail "B10/FC1 gravados: $ok"
[ "$(sqlite3 "$p/var.mdb" 'SELECT "B10", "B11", "B12", "FC1", "B20", "B21", "B22", "FC2" FROM "Historico_Volume"')" = "$vars_before" ] ||
  fail "histórico"
sqlite3 "$p/var.mdb" 'SELECT "Data" FROM "Historico_Volume"' | grep -Eq '^20[0-9]{2}-' || fail "data do histórico"
"$lote" recalcular "$p" >/dev/null 2>"$work/err" || fail "recalcular: $(cat "$work/err")"
"$lote" cubagem "$p" --voltar >/dev/null 2>"$work/err" || fail "--voltar: $(cat "$work/err")"
[ "$vars_before" = "$(sqlite3 "$p/var.mdb" 'SELECT "B10", "B11", "B12", "FC1", "B20", "B21", "B22", "FC2" FROM "0"')" ] ||
  fail "--voltar não restaurou"
"$lote" cubagem "$p" --voltar >/dev/null 2>&1
[ $? -eq 1 ] || fail "--voltar sem histórico deveria sair com 1"

# Bad lines: every one named, the stored cubage unchanged.
before=$(md5sum "$p/cubagem.mdb")
printf 'Arvore,CAP,H_Com,hi,ci\r\nX1,100,10,0.3,110\r\nX1,,,abc,100\r\nX1,,,5,90\r\n,,,1,1\r\nX2,90,8,0.3,95\r\nX2,,,8,-3\r\nX3,90,,0.3,95\r\nX3,,,7,50\r\nX1,,,5,80\r\n' >"$work/ruim.csv"
"$lote" cubagem "$p" "$work/ruim.csv" >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "planilha com erros deveria sair com 1"
for w in "ruim.csv, linha 3, coluna hi" "ruim.csv, linha 5, coluna Arvore" "ruim.csv, linha 7, coluna ci" \
  "árvore X3 (linha 8): falta a altura" "ruim.csv, linha 10, coluna hi: a árvore X1 já tem" \
  "árvore X1 (linha 2): a seção mais alta"; do
  grep -q "$w" "$work/err" || fail "falta \"$w\": $(cat "$work/err")"
done
grep -q "nada foi gravado" "$work/err" || fail "não diz que nada foi gravado"
[ "$before" = "$(md5sum "$p/cubagem.mdb")" ] || fail "cubagem.mdb mudou"
printf 'Arvore;DAP;h_secao;d_secao\n' >"$work/sem.csv"
"$lote" cubagem "$p" "$work/sem.csv" >/dev/null 2>"$work/err"
[ $? -eq 1 ] && grep -q "não tem a coluna Altura" "$work/err" || fail "coluna faltando: $(cat "$work/err")"

"$lote" cubagem >/dev/null 2>&1
[ $? -eq 2 ] || fail "sem a população deveria sair com 2"
"$lote" cubagem "$p" --minimo x >/dev/null 2>&1
[ $? -eq 2 ] || fail "--minimo inválido deveria sair com 2"
exit 0
