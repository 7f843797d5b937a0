#!/bin/bash
# validar, grafico and copia on a new population, run as a user would.
set -u
lote="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FALHA: $*" >&2; exit 1; }

pop=$("$lote" criar --pasta "$work") || fail "criar"

# validar: both listings, frame lines only for a population without headers; CR LF line ends.
"$lote" validar "$pop" > "$work/out" 2> /dev/null || fail "validar terminou com $?"
grep -qx "$pop/deb_cab.txt" "$work/out" || fail "validar não mostrou deb_cab.txt"
[ "$(wc -l < "$pop/deb_cab.txt")" -eq 6 ] || fail "deb_cab.txt não tem 6 linhas"
[ "$(wc -l < "$pop/deb_am.txt")" -eq 6 ] || fail "deb_am.txt não tem 6 linhas"
[ "$(grep -c $'\r$' "$pop/deb_am.txt")" -eq 6 ] || fail "deb_am.txt sem CR LF"
grep -q "^Erros dos dados de campo (UA)"$'\r'"$" "$pop/deb_am.txt" || fail "título de deb_am.txt"
grep -qx "$pop/deb_fai.txt" "$work/out" || fail "validar não mostrou deb_fai.txt"
# deb_fai.txt closes with the counts of the processing (here of no tree).
[ "$(wc -l < "$pop/deb_fai.txt")" -eq 8 ] || fail "deb_fai.txt não tem 8 linhas"
iconv -f latin1 -t utf8 "$pop/deb_fai.txt" | grep -q "^0 árvores lidas, 0 acumuladas." ||
  fail "deb_fai.txt sem as contagens"

# grafico: a unit without a database is an error; an empty unit draws the axes.
"$lote" grafico "$pop" 0001 --saida "$work/g.png" 2> "$work/err"
[ $? -eq 1 ] || fail "grafico sem arquivo deveria falhar"
grep -q "0001" "$work/err" || fail "a mensagem não nomeia a amostra"
cp "$pop/amostra.mdb" "$pop/0001.mdb"
"$lote" grafico "$pop" 0001 --saida "$work/g.png" > /dev/null 2>&1 || fail "grafico terminou com $?"
[ "$(head -c 8 "$work/g.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "não é PNG"
# A unit file named in other letter case is the unit's file.
cp "$pop/amostra.mdb" "$pop/0002.MDB"
"$lote" grafico "$pop" 0002 --saida "$work/g2.png" > "$work/out" 2>&1 || fail "grafico em 0002.MDB terminou com $?"
grep -q "0002.MDB" "$work/out" || fail "grafico não leu 0002.MDB"
[ ! -e "$pop/0002.mdb" ] || fail "grafico criou 0002.mdb"
"$lote" grafico "$pop" 0001 > /dev/null 2>&1
[ $? -eq 2 ] || fail "grafico sem --saida deveria ser uso incorreto"

# copia: waits for the archiver and reports its exit status; a second copy replaces the first.
"$lote" copia "$pop" > "$work/out" 2>&1 || fail "copia terminou com $?: $(cat "$work/out")"
grep -q "código 0" "$work/out" || fail "copia não informou o código do compactador"
[ -f "$pop/bck/amostras.arj" ] || fail "sem bck/amostras.arj"
[ -f "$pop/bck/Dir.txt" ] || fail "sem bck/Dir.txt"
: > "$pop/bck/amostras.a07"
"$lote" copia "$pop" > /dev/null 2>&1 || fail "segunda copia terminou com $?"
[ ! -e "$pop/bck/amostras.a07" ] || fail "o volume antigo não foi apagado"

"$lote" copia > /dev/null 2>&1
[ $? -eq 2 ] || fail "copia sem população deveria ser uso incorreto"
"$lote" validar "$work/nada" > /dev/null 2>&1
[ $? -eq 1 ] || fail "validar numa pasta inexistente deveria falhar"
echo ok
