#!/bin/bash
# The manual page and the bash completion of inventario-lote against the program's own help:
# every command has its section in the manual with every option of its usage line, the page
# renders without a warning, and the completion offers the commands, a command's options and
# the values an option lists in its usage.
set -u
lote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(dirname "$(dirname "$lote")")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
page="$build/man/inventario-lote.1"
fail() { echo "FALHOU: $*" >&2; exit 1; }
[ -f "$page" ] || fail "o manual não foi montado: $page"

help=$("$lote" --help) || fail "--help"
commands=$(echo "$help" | sed -n 's/^  \([a-z][a-z0-9_-]*\).*/\1/p')
[ -n "$commands" ] || fail "--help sem comandos"
for c in $commands; do
  # The command's section runs from its first .SS line to the next section of another command.
  section=$(awk -v c="$c" '/^\.S[SH] / { split($0, w, " "); inside = w[1] == ".SS" && w[2] == c }
    inside' "$page")
  [ -n "$section" ] ||
    fail "o comando $c não tem seção no manual: crie docs/man/inventario-lote/comandos/$c.man"
  usage=$(echo "$help" | sed -n "s/^  $c\( .*\)\{0,1\}$/&/p" | head -1)
  for option in $(echo "$usage" | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    echo "$section" | sed 's/\\-/-/g' | grep -q -- "$option" ||
      fail "a seção $c do manual não fala de $option (uso: $usage)"
  done
done

if command -v groff >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 groff -K utf8 -man -Tutf8 -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff avisa: $warnings"
fi

# The completion, as bash calls it.
# shellcheck source=/dev/null
source "$source_dir/packaging/inventario-lote.bash"
complete_line() {
  read -r -a COMP_WORDS <<<"$1"
  [ "${1: -1}" = " " ] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_WORDS[0]=$lote
  _inventario_lote
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
got=$(complete_line "inventario-lote ")
for c in $commands --version; do
  echo " $got" | grep -q " $c " || fail "a completação não oferece $c: $got"
done
[ "$(complete_line "inventario-lote ex")" = "exportar " ] || fail "ex: $(complete_line "inventario-lote ex")"
[ "$(complete_line "inventario-lote criar --")" = "--pasta " ] || fail "criar --"
[ "$(complete_line "inventario-lote exportar Pop_01 --formato ")" = "csv gpkg xlsx " ] ||
  fail "--formato: $(complete_line "inventario-lote exportar Pop_01 --formato ")"
[ "$(complete_line "inventario-lote exportar Pop_01 --formato g")" = "gpkg " ] || fail "--formato g"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/Pop_01" "$work/Pop_02"
[ "$(complete_line "inventario-lote recalcular $work/Pop_0")" = "$work/Pop_01 $work/Pop_02 " ] ||
  fail "pastas: $(complete_line "inventario-lote recalcular $work/Pop_0")"
[ "$(complete_line "inventario-lote importar $work/Pop_01 x.csv --substituir --")" = "--de-novo --especies --planilha --qualidade --substituir " ] ||
  fail "importar --"
echo "manual_e_completar: ok"
