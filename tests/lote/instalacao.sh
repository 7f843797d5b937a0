#!/bin/bash
# The Debian package as a user installs it: built by cpack from this build, unpacked with
# dpkg-deb -x into a temporary root made read-only, and run from there with a fresh HOME:
# --version of both programs, the demonstration population made in ~/Inventário Florestal and
# backed up by the system's arj, its map written through the GeoPackage module installed in
# /usr/lib/inventario-florestal, the folder chosen in the window's settings taken by criar, and
# nothing written under the root. Also a copy of the build's folder, which keeps its
# populations beside the binaries.
set -u
lote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
bin=$(dirname "$lote")
build=$(dirname "$bin")
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FALHOU: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pacote" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(tail -5 "$work/cpack.log")"
deb=$(ls "$work"/pacote/inventario-florestal_*.deb 2>/dev/null | head -1)
[ -f "$deb" ] || fail "cpack não gerou o pacote: $(tail -3 "$work/cpack.log")"

# What the package says it needs: the package of every library the programs are linked with
# (Qt 6, SQLite, libmdb, libcsv, libxlsxwriter, GDAL …), the archiver and Qt's Portuguese
# dialogs; never a -dev package.
depends=$(dpkg-deb -f "$deb" Depends)
needs() { echo "$depends" | grep -Eq "(^|, )$1( |,|$)" || fail "Depends sem $1: $depends"; }
for p in arj qt6-translations-l10n libqt6core6 libqt6widgets6 libsqlite3-0 libmdb3 libcsv3 \
  'libxlsxwriter[0-9]+' 'libzip[0-9]+' 'libgdal[0-9]+'; do
  needs "$p"
done
for program in "$bin/inventario" "$lote" "$bin/libinventario-geopackage.so"; do
  for lib in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(ldd "$program" | awk -v l="$lib" '$1 == l { print $3 }')
    [ -n "$path" ] || continue
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(realpath "$path")" 2>/dev/null ||
      dpkg -S "/usr$path" 2>/dev/null) || continue
    needs "$(printf '%s' "${owner%%:*}" | sed 's/[.+]/\\&/g')"
  done
done
echo "$depends" | grep -q -- "-dev" && fail "Depends com pacote de desenvolvimento: $depends"

root="$work/raiz"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
share="$root/usr/share"
for f in usr/bin/inventario usr/bin/inventario-lote usr/share/man/man1/inventario-lote.1.gz \
  usr/share/bash-completion/completions/inventario-lote \
  usr/share/applications/inventario-florestal.desktop \
  usr/lib/inventario-florestal/libinventario-geopackage.so \
  usr/share/icons/hicolor/scalable/apps/inventario-florestal.svg; do
  [ -f "$root/$f" ] || fail "o pacote não tem $f"
done
[ "$(ls "$share/inventario-florestal/Ori" | wc -l)" = "$(ls "$bin/Ori" | wc -l)" ] ||
  fail "Ori/ do pacote difere do da compilação"
[ "$(ls "$share/inventario-florestal/Rel" | wc -l)" = "$(ls "$bin/Rel" | wc -l)" ] ||
  fail "Rel/ do pacote difere do da compilação"
[ "$(readlink "$share/inventario-florestal/arj/arj")" = "/usr/bin/arj" ] ||
  fail "arj/arj não leva ao arj do sistema"
desktop="$share/applications/inventario-florestal.desktop"
for line in "Type=Application" "Exec=inventario" "Icon=inventario-florestal" \
  "Name=Inventário Florestal"; do
  grep -qx "$line" "$desktop" || fail "entrada da área de trabalho sem $line"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" >"$work/validate" 2>&1 || fail "entrada inválida: $(cat "$work/validate")"
fi
grep -q "<svg" "$share/icons/hicolor/scalable/apps/inventario-florestal.svg" || fail "ícone não é SVG"

chmod -R a-w "$root"
find "$root" -printf '%p %s %m %T@ %l\n' | sort >"$work/antes"

home="$work/casa"
mkdir "$home"
run() { (cd "$home" && env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_DOCUMENTS_DIR \
  HOME="$home" LC_ALL=C.UTF-8 "$@"); }

version=$(run "$root/usr/bin/inventario-lote" --version) || fail "inventario-lote --version"
echo "$version" | grep -Eqx "inventario-lote [0-9]+(\.[0-9]+)+" || fail "versão: $version"
wversion=$(run "$root/usr/bin/inventario" --version) || fail "inventario --version"
[ "$wversion" = "inventario ${version#inventario-lote }" ] || fail "versão da janela: $wversion"

out=$(run "$root/usr/bin/inventario-lote" demo 2>"$work/err") || fail "demo: $(cat "$work/err")"
pop="$home/Inventário Florestal/Pop_01"
echo "$out" | grep -qF "População de demonstração criada em $pop:" || fail "demo fora da pasta do usuário: $out"
echo "$out" | grep -q "População processada: Demonstração" || fail "demo sem resumo: $out"
[ -f "$pop/stat.mdb" ] && [ -f "$pop/0100.mdb" ] || fail "a população de demonstração está incompleta"
if [ -x /usr/bin/arj ]; then
  run "$root/usr/bin/inventario-lote" copia "$pop" >"$work/out" 2>"$work/err" ||
    fail "copia com o arj do sistema: $(cat "$work/err")"
  [ -f "$pop/bck/amostras.arj" ] || fail "copia sem o arquivo amostras.arj"
fi

# The map, through the module found from /usr/bin.
run "$root/usr/bin/inventario-lote" exportar "$pop" --formato gpkg --saida "$home/mapa.gpkg" \
  >"$work/out" 2>"$work/err" || fail "exportar gpkg instalado: $(cat "$work/err")"
[ -s "$home/mapa.gpkg" ] || fail "o mapa não foi gravado pelo programa instalado"

# The folder chosen in the window ("Arquivo › Pasta das populações…") is the batch tool's too.
mkdir -p "$home/.config/inventario-florestal" "$work/escolhida"
printf '[General]\npasta_populacoes=%s\n' "$work/escolhida" \
  >"$home/.config/inventario-florestal/inventario.conf"
created=$(run "$root/usr/bin/inventario-lote" criar 2>"$work/err") || fail "criar: $(cat "$work/err")"
[ "$created" = "$work/escolhida/Pop_01" ] || fail "criar fora da pasta escolhida: $created"

find "$root" -printf '%p %s %m %T@ %l\n' | sort >"$work/depois"
diff "$work/antes" "$work/depois" >"$work/dif" || fail "algo foi gravado na raiz: $(head -5 "$work/dif")"

# A copy of the build's folder keeps its populations beside the binaries, as before.
prog="$work/programa"
mkdir "$prog"
cp "$lote" "$prog/"
for d in Ori Rel arj; do ln -s "$bin/$d" "$prog/$d"; done
rm "$home/.config/inventario-florestal/inventario.conf"
created=$(run "$prog/inventario-lote" criar 2>"$work/err") || fail "criar na cópia: $(cat "$work/err")"
[ "$created" = "$prog/Pop_01" ] || fail "a cópia da compilação criou fora da sua pasta: $created"
# Without the map's module beside it the copy says so and writes nothing; with it, the map.
pop="$prog/Pop_01"
run "$prog/inventario-lote" demo >/dev/null 2>"$work/err" || fail "demo na cópia: $(cat "$work/err")"
run "$prog/inventario-lote" exportar "$pop" --formato gpkg --saida "$work/mapa.gpkg" \
  >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "o mapa sem o módulo não falhou"
grep -q "O mapa (GeoPackage) não pode ser gravado nesta instalação: o módulo libinventario-geopackage.so não foi encontrado" "$work/err" ||
  fail "mensagem do módulo ausente: $(cat "$work/err")"
[ -e "$work/mapa.gpkg" ] && fail "o mapa sem o módulo deixou um arquivo"
ln -s "$bin/libinventario-geopackage.so" "$prog/"
run "$prog/inventario-lote" exportar "$pop" --formato gpkg --saida "$work/mapa.gpkg" \
  >/dev/null 2>"$work/err" || fail "mapa na cópia com o módulo: $(cat "$work/err")"
[ -s "$work/mapa.gpkg" ] || fail "o mapa da cópia não foi gravado"
echo "instalacao: ok"
