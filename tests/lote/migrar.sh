#!/bin/bash
# inventario-lote migrar ORIGEM [--pasta DIR], run as a user would: the older population
# Pop_07 (Jet 4) becomes Pop_01 with its summary; a damaged source leaves nothing behind and
# exits 1; bad usage exits 2.
set -u
lote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
fixtures="$(cd "$(dirname "$0")/../../.." && pwd)/shared/fixtures"
if [ ! -d "$fixtures" ]; then
  echo "fixtures compartilhados ausentes: a pasta $fixtures não existe; teste não executado"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FALHOU: $*" >&2; exit 1; }

mkdir "$work/pops"
out=$("$lote" migrar "$fixtures/legacy/Pop_07" --pasta "$work/pops" 2>"$work/err") ||
  fail "migrar saiu com $? ($(cat "$work/err"))"
echo "$out" | grep -q "^População migrada: $work/pops/Pop_01$" || fail "resumo: $out"
echo "$out" | grep -q "unidades amostrais: 5; árvores: 76; espécies: 8" || fail "contagens: $out"
[ "$(sqlite3 "$work/pops/Pop_01/0001.mdb" 'SELECT "Código", "Observações" FROM "0" WHERE rowid = 2')" = "CUM|bifurcada; oco" ] ||
  fail "segunda árvore da 0001"
[ "$(sqlite3 "$work/pops/Pop_01/var.mdb" 'SELECT "Nro_US" FROM "0"')" = "4" ] || fail "Nro_US"

# A truncated unit file: message naming it, exit 1, no population and no half-built folder.
mkdir "$work/antiga" "$work/vazia"
cp "$fixtures"/legacy/Pop_07/*.mdb "$work/antiga/"
chmod u+w "$work"/antiga/*.mdb
head -c 50000 "$fixtures/legacy/Pop_07/0010.mdb" >"$work/antiga/0010.mdb"
"$lote" migrar "$work/antiga" --pasta "$work/vazia" >"$work/out" 2>"$work/err"
[ $? -eq 1 ] || fail "origem danificada deveria sair com 1"
grep -q "0010.mdb" "$work/err" || fail "a mensagem não nomeia o arquivo: $(cat "$work/err")"
[ -z "$(ls -A "$work/vazia")" ] || fail "sobrou algo em $work/vazia: $(ls -A "$work/vazia")"

"$lote" migrar >/dev/null 2>&1
[ $? -eq 2 ] || fail "sem argumentos deveria sair com 2"
"$lote" migrar "$work/antiga" --opcao x >/dev/null 2>&1
[ $? -eq 2 ] || fail "opção desconhecida deveria sair com 2"
echo "migrar: ok"
