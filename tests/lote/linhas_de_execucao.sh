#!/bin/bash
# The threads of a processing run start with the first run, never with the program:
# inventario-lote --help and criar start none, processar starts them. Threads are counted as
# the clone/clone3 calls with CLONE_THREAD that strace -f sees; without a working strace (not
# installed, or ptrace refused in a container) the test says so and passes.
set -u
lote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FALHOU: $*" >&2; exit 1; }

if ! command -v strace >/dev/null || ! strace -f -o /dev/null true 2>/dev/null; then
  echo "strace ausente ou sem permissão: contagem das linhas não verificada"
  exit 0
fi

# threads_started LOG: the threads a traced run made.
threads_started() { grep -c 'clone3\?(.*CLONE_THREAD' "$1"; }

strace -f -e trace=clone,clone3 -o "$work/help.log" "$lote" --help >/dev/null || fail "--help"
[ "$(threads_started "$work/help.log")" -eq 0 ] || fail "--help iniciou linhas de execução"

strace -f -e trace=clone,clone3 -o "$work/criar.log" "$lote" criar --pasta "$work" \
  >"$work/pop.txt" || fail "criar"
[ "$(threads_started "$work/criar.log")" -eq 0 ] || fail "criar iniciou linhas de execução"

"$lote" demo --pasta "$work/demo" >/dev/null || fail "demo"
pop=$(ls -d "$work"/demo/Pop_* | head -1)
strace -f -e trace=clone,clone3 -o "$work/processar.log" "$lote" processar "$pop" >/dev/null ||
  fail "processar"
[ "$(threads_started "$work/processar.log")" -gt 0 ] || fail "processar sem linhas de execução"
echo "Linhas de execução só no processamento."
