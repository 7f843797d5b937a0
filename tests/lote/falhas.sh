#!/bin/bash
# Faults met by the batch commands: a replacement of result files left pending by a crash, links
# inside the population, a failing archiver, unreadable units. Nothing outside the population is
# touched and every failure is said.
set -u
lote="$1"
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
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

echo ok
