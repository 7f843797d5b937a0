#!/bin/bash
# Faults met by the batch commands: a replacement of result files left pending by a crash, links
# inside the population, a failing archiver, unreadable units. Nothing outside the population is
# touched and every failure is said.
set -u
lote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FALHA: $*" >&2; exit 1; }

pop=$("$lote" criar --pasta "$work") || fail "criar"

# A replacement cut off after its first rename: every command finishes it before anything else.
cp "$pop/calc_ha.mdb" "$work/calc_ha.novo"
sqlite3 "$work/calc_ha.novo" "INSERT INTO \"0\" (\"sp_amo_fisio\") VALUES ('novo')"
cp "$work/calc_ha.novo" "$pop/calc_ha.mdb.processando"
printf 'calc.mdb\ncalc_ha.mdb\n' > "$pop/substituicao.pendente"
"$lote" validar "$pop" > /dev/null 2> "$work/err" || fail "validar terminou com $?: $(cat "$work/err")"
[ ! -e "$pop/substituicao.pendente" ] || fail "a substituição pendente não foi concluída"
[ ! -e "$pop/calc_ha.mdb.processando" ] || fail "o arquivo novo ficou ao lado"
cmp -s "$pop/calc_ha.mdb" "$work/calc_ha.novo" || fail "calc_ha.mdb não é o novo"

# Links inside the population are never written through: the listings, a unit's database, bck.
mkdir "$work/fora"
echo alheio > "$work/fora/texto"
sqlite3 "$pop/arboreal.mdb" "INSERT INTO \"Cab_Amostra\" (\"Número\") VALUES ('0001')"
cp "$pop/amostra.mdb" "$pop/0001.mdb"
ln -s "$work/fora/texto" "$pop/cod.txt"
"$lote" recalcular "$pop" > /dev/null 2> "$work/err"
[ $? -eq 1 ] || fail "recalcular com cod.txt ligado para fora devia falhar"
grep -q "cod.txt é um link simbólico" "$work/err" || fail "mensagem de cod.txt: $(cat "$work/err")"
rm "$pop/cod.txt"
rm -f "$pop/deb_cab.txt"
ln -s "$work/fora/texto" "$pop/deb_cab.txt"
"$lote" validar "$pop" > /dev/null 2> "$work/err"
[ $? -eq 1 ] || fail "validar com deb_cab.txt ligado para fora devia falhar"
grep -q "deb_cab.txt é um link simbólico" "$work/err" || fail "mensagem de deb_cab.txt: $(cat "$work/err")"
[ -L "$pop/deb_cab.txt" ] || fail "o link deb_cab.txt foi apagado"
rm "$pop/deb_cab.txt"
mv "$pop/0001.mdb" "$work/fora/0001.mdb"
ln -s "$work/fora/0001.mdb" "$pop/0001.mdb"
cp "$work/fora/0001.mdb" "$work/0001.antes"
"$lote" recalcular "$pop" > /dev/null 2> "$work/err"
[ $? -eq 1 ] || fail "recalcular com 0001.mdb ligado para fora devia falhar"
grep -q "0001.mdb é um link simbólico" "$work/err" || fail "mensagem de 0001.mdb: $(cat "$work/err")"
cmp -s "$work/fora/0001.mdb" "$work/0001.antes" || fail "0001.mdb de fora foi alterado"
rm "$pop/0001.mdb"
cp "$work/0001.antes" "$pop/0001.mdb"
echo volume > "$work/fora/velho.arj"
ln -s "$work/fora" "$pop/bck"
"$lote" copia "$pop" > /dev/null 2> "$work/err"
[ $? -eq 1 ] || fail "copia com bck ligado para fora devia falhar"
grep -q "bck é um link simbólico" "$work/err" || fail "mensagem de bck: $(cat "$work/err")"
[ -f "$work/fora/velho.arj" ] || fail "copia apagou um arquivo fora da população"
[ "$(ls "$work/fora" | sort | tr '\n' ' ')" = "0001.mdb texto velho.arj " ] ||
  fail "copia escreveu fora da população: $(ls "$work/fora")"
[ "$(cat "$work/fora/texto")" = alheio ] || fail "um arquivo de fora foi sobrescrito"
rm "$pop/bck"
ln -s "$work/fora" "$pop/relatorios"
"$lote" relatorio "$pop" zona > /dev/null 2> "$work/err"
[ $? -eq 1 ] || fail "relatorio com relatorios ligado para fora devia falhar"
grep -q "relatorios é um link simbólico" "$work/err" || fail "mensagem de relatorios: $(cat "$work/err")"
rm "$pop/relatorios"

# An archiver that fails (a full disk) leaves the earlier backup as it was.
"$lote" copia "$pop" > "$work/out" 2>&1 || fail "copia terminou com $?: $(cat "$work/out")"
grep -q $'\b' "$work/out" && fail "a saída de copia tem os retrocessos do compactador"
cp -p "$pop/bck/amostras.arj" "$work/amostras.antes"
mkdir -p "$work/app/arj"
cp "$lote" "$work/app/inventario-lote"
cat > "$work/app/arj/arj" <<'ARJ'
#!/bin/sh
# The archive name is the third argument: half a volume, then a full disk.
echo metade > "$3.arj"
echo temporario > "$(dirname "$3")/ARJTEMP.\$00"
echo "Disk full" >&2
exit 1
ARJ
chmod +x "$work/app/arj/arj"
"$work/app/inventario-lote" copia "$pop" > /dev/null 2> "$work/err"
[ $? -eq 1 ] || fail "copia com o compactador em falha devia sair com 1"
grep -q "A cópia de segurança anterior foi mantida" "$work/err" || fail "mensagem da falha: $(cat "$work/err")"
cmp -s "$pop/bck/amostras.arj" "$work/amostras.antes" || fail "a cópia anterior foi alterada"
[ "$(ls -A "$pop/bck" | sort | tr '\n' ' ')" = "Dir.txt amostras.arj " ] ||
  fail "a cópia que falhou deixou restos: $(ls -A "$pop/bck")"

# A unit that cannot be read is said, and validar does not end as a success.
echo "não é um banco de dados" > "$pop/0001.mdb"
"$lote" validar "$pop" > /dev/null 2> "$work/err"
[ $? -eq 1 ] || fail "validar com uma unidade ilegível devia sair com 1"
grep -q "A amostra 0001 não pôde ser lida" "$work/err" || fail "mensagem de validar: $(cat "$work/err")"

echo ok
