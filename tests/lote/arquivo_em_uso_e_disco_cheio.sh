#!/bin/bash
# A unit file held by another program and a full disk, through the commands that write: the
# message names the file and the cause, says what was done, and the exit status is 1.
set -u
lote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
mnt="$work/disco"
cleanup() {
  [ -n "${holder:-}" ] && kill "$holder" 2>/dev/null
  mountpoint -q "$mnt" 2>/dev/null && umount "$mnt"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FALHOU: $*" >&2; exit 1; }

# A population of three units of one tree each under `$1`.
population() {
  local pop
  pop=$("$lote" criar --pasta "$1") || fail "criar"
  for n in 0001 0002 0003; do
    sqlite3 "$pop/arboreal.mdb" "INSERT INTO \"Cab_Amostra\" (\"Número\") VALUES ('$n');"
    cp "$pop/amostra.mdb" "$pop/$n.mdb"
    sqlite3 "$pop/$n.mdb" "INSERT INTO \"0\" (\"Nº\", \"US\", \"Piq\", \"Código\", \"CAP\", \"H_Com\", \"QL\")
                            VALUES (1, 1, 1, 'A01', 100, 10, 1);"
  done
  echo "$pop"
}

# Another program writing 0002.mdb: it holds the write lock until it is ended.
pop=$(population "$work")
fifo="$work/fifo"
mkfifo "$fifo"
sqlite3 "$pop/0002.mdb" < "$fifo" > /dev/null &
holder=$!
exec 3> "$fifo"
echo "BEGIN IMMEDIATE;" >&3
echo "SELECT 1;" >&3
# Waits until the other program holds the lock: a write of our own is then refused as busy.
for _ in $(seq 100); do
  sqlite3 "$pop/0002.mdb" "BEGIN IMMEDIATE; ROLLBACK;" > /dev/null 2>&1 || break
  sleep 0.05
done
"$lote" recalcular "$pop" > /dev/null 2> "$work/err"
[ $? -eq 1 ] || fail "recalcular com 0002.mdb em uso deveria falhar"
grep -q "$pop/0002.mdb está em uso por outro programa" "$work/err" || fail "mensagem: $(cat "$work/err")"
grep -q "Nenhuma unidade foi alterada: a população ficou como estava." "$work/err" ||
  fail "a mensagem não diz o que foi feito: $(cat "$work/err")"
grep -qi "database is locked" "$work/err" && fail "o inglês do banco chegou ao usuário"
exec 3>&-
wait "$holder" 2>/dev/null
holder=
"$lote" recalcular "$pop" > /dev/null 2>&1 || fail "recalcular depois de liberado terminou com $?"

# A full disk: a small file system of its own, filled up.
mkdir -p "$mnt"
if ! mount -t tmpfs -o size=2m tmpfs "$mnt" 2> /dev/null; then
  echo "disco cheio não verificado: não foi possível montar um tmpfs"
  echo ok
  exit 0
fi
pop=$(population "$mnt")
dd if=/dev/zero of="$mnt/enche" bs=4k > /dev/null 2>&1
check() {  # command, the file the message must name
  "$lote" "$1" "$pop" > /dev/null 2> "$work/err"
  [ $? -eq 1 ] || fail "$1 com o disco cheio deveria falhar"
  grep -q "Disco cheio: o arquivo $pop/$2 não pôde ser gravado" "$work/err" ||
    fail "$1: $(cat "$work/err")"
}
check recalcular 0001.mdb
grep -q "Nenhuma unidade foi alterada" "$work/err" || fail "recalcular: $(cat "$work/err")"
[ -z "$(ls "$pop" | grep processando)" ] || fail "recalcular deixou cópias: $(ls "$pop")"
check validar deb_cab.txt
[ -e "$pop/deb_cab.txt" ] && fail "validar deixou uma listagem pela metade"
check processar titulo.mdb
echo ok
