#!/bin/bash
# Commands killed before their end leave nothing behind: the hidden folder of a killed criar is
# removed by the next criar (not one that a running command still holds), a killed exportar
# leaves no temporary file, and a killed copia leaves no archiver running, its half-made copy
# is removed by the next copia and the copy before it stays whole.
set -u
lote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
held=
trap '[ -n "$held" ] && kill "$held" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FALHOU: $*" >&2; exit 1; }

# criar: one folder as a kill leaves it (its lock free), one still held by a running command.
mkdir "$work/pops"
mkdir "$work/pops/.Pop_nova-morta" "$work/pops/.Pop_nova-viva"
echo 99999 >"$work/pops/.Pop_nova-morta/.criando"
echo $$ >"$work/pops/.Pop_nova-viva/.criando"
flock "$work/pops/.Pop_nova-viva/.criando" sleep 30 &
held=$!
sleep 0.2
for delay in 0.005 0.01 0.02 0.04; do
  "$lote" criar --pasta "$work/pops" >/dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
done
"$lote" criar --pasta "$work/pops" >/dev/null 2>"$work/err" || fail "criar: $(cat "$work/err")"
left=$(cd "$work/pops" && ls -A | grep '^\.Pop_nova-' | tr '\n' ' ')
[ "$left" = ".Pop_nova-viva " ] || fail "pastas ocultas depois de criar: '$left'"
kill "$held" 2>/dev/null
wait "$held" 2>/dev/null
held=
for p in "$work"/pops/Pop_*; do
  [ -e "$p/.criando" ] && fail "$p ficou com a trava"
done

# migrar killed in its first moments, then migrar again: no hidden folder stays.
fixtures="$(cd "$(dirname "$0")/../../.." && pwd)/shared/fixtures"
if [ -d "$fixtures/legacy/Pop_07" ]; then
  mkdir "$work/migradas"
  for delay in 0.005 0.01 0.02 0.04 0.08; do
    "$lote" migrar "$fixtures/legacy/Pop_07" --pasta "$work/migradas" >/dev/null 2>&1 &
    pid=$!
    sleep "$delay"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  "$lote" migrar "$fixtures/legacy/Pop_07" --pasta "$work/migradas" >/dev/null 2>"$work/err" ||
    fail "migrar: $(cat "$work/err")"
  left=$(cd "$work/migradas" && ls -A | grep '^\.Pop_nova-' || true)
  [ -z "$left" ] || fail "pastas ocultas depois de migrar: $left"
else
  echo "fixtures compartilhados ausentes: a parte de migrar não foi executada"
fi

"$lote" demo --pasta "$work" >/dev/null 2>"$work/err" || fail "demo: $(cat "$work/err")"
pop="$work/Pop_01"

# exportar killed at moments spread over its run.
mkdir "$work/saida"
for delay in 0.02 0.05 0.1 0.2 0.3; do
  "$lote" exportar "$pop" --saida "$work/saida/resultado.xlsx" >/dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  left=$(ls -A "$work/saida" | grep -v '^resultado\.xlsx$' || true)
  [ -z "$left" ] || fail "exportar morto em $delay s deixou: $left"
done
"$lote" exportar "$pop" --saida "$work/saida/resultado.xlsx" >/dev/null 2>"$work/err" ||
  fail "exportar: $(cat "$work/err")"
unzip -tq "$work/saida/resultado.xlsx" >/dev/null || fail "a pasta de trabalho exportada está danificada"

# copia: on a population large enough for the archiver to run a while; a whole copy first,
# then copies killed midway, one of them while the archiver runs.
pop=$("$lote" criar --pasta "$work") || fail criar
awk 'BEGIN { print "UP;US;CAP;H_Com;Código;Obs;QL";
             for (u = 1; u <= 400; u++) for (t = 1; t <= 40; t++)
               printf "%d;%d;%d;%d;ANG;árvore %d da unidade %d;1\n", u, t % 4 + 1, 60 + t, 10 + t % 9, t, u }' \
  >"$work/s.csv"
"$lote" importar "$pop" "$work/s.csv" >/dev/null 2>"$work/err" || fail "importar: $(cat "$work/err")"
"$lote" copia "$pop" >/dev/null 2>&1 || fail "copia"
archiver() { ps -eo args | grep -q "^[^ ]*arj .*$pop/bck"; }
for delay in arj 0.05 0.3; do
  "$lote" copia "$pop" >/dev/null 2>&1 &
  pid=$!
  if [ "$delay" = arj ]; then
    # Up to 30 s: on a loaded machine the copy takes a while to reach the archiver. Seen once
    # is enough: asking again could find it already ended.
    seen=
    for _ in $(seq 3000); do archiver && seen=1 && break; sleep 0.01; done
    [ -n "$seen" ] || fail "o compactador não chegou a começar"
  else
    sleep "$delay"
  fi
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  sleep 0.2
  archiver && fail "o compactador continuou depois de copia morto ($delay)"
  # What stays is the copy before, or the one that replaced it: whole either way.
  ( cd "$pop/bck" && "$(dirname "$lote")/arj/arj" t amostras -y >/dev/null 2>&1 ) ||
    fail "a cópia que ficou depois de copia morto ($delay) não está inteira"
done
"$lote" copia "$pop" >/dev/null 2>&1 || fail "copia depois das interrompidas"
left=$(cd "$pop/bck" && ls -A | grep -Ev '^(amostras\.[Aa].*|Dir\.txt|Dir\.aaa)$' || true)
[ -z "$left" ] || fail "copia deixou: $left"
echo "restos interrompidos: ok"
