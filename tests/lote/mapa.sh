#!/bin/bash
# inventario-lote exportar POP --formato gpkg, run as a user would and read back with GDAL's
# ogrinfo: the demonstration population's clusters as points in WGS 84 with the results of the
# last run, the population's estimates, coordinates with a decimal comma, and headers whose
# coordinates cannot be read listed and left out (never at 0,0).
set -u
lote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FALHOU: $*" >&2; exit 1; }
command -v ogrinfo >/dev/null || { echo "ogrinfo ausente (gdal-bin): teste não executado"; exit 0; }

"$lote" demo --pasta "$work" >/dev/null 2>"$work/err" || fail "demo: $(cat "$work/err")"
pop="$work/Pop_01"
sql() { sqlite3 "$pop/arboreal.mdb" "$1"; }
# Three headers changed: seconds with a decimal comma, no hemisphere, minutes out of range.
sql "UPDATE Cab_Amostra SET Lat_s = '7,5', Long_o = 'O' WHERE \"Número\" = '0100'"
sql "UPDATE Cab_Amostra SET Lat_o = '' WHERE \"Número\" = '0101'"
sql "UPDATE Cab_Amostra SET Long_m = '75' WHERE \"Número\" = '0102'"
units=$(sql "SELECT count(*) FROM Cab_Amostra")

out=$("$lote" exportar "$pop" --formato gpkg --saida "$work/mapa.gpkg" 2>"$work/err") ||
  fail "exportar gpkg saiu com $? ($(cat "$work/err"))"
[ -f "$work/mapa.gpkg" ] || fail "o GeoPackage não foi gravado"
ls "$work" | grep -q gravando && fail "ficou um arquivo provisório"
echo "$out" | grep -qF "$((units - 2)) de $units unidade(s) no mapa" || fail "resumo: $out"
grep -qx "Fora do mapa: 0101: latitude sem hemisfério (N ou S)" "$work/err" || fail "0101: $(cat "$work/err")"
grep -qx "Fora do mapa: 0102: longitude com minutos \"75\" (devem ser de 0 a menos de 60)" "$work/err" ||
  fail "0102: $(cat "$work/err")"

info=$(ogrinfo -ro -so "$work/mapa.gpkg" unidades) || fail "ogrinfo não abre o mapa"
echo "$info" | grep -q "Geometry: Point" || fail "camada unidades sem pontos: $info"
echo "$info" | grep -q "Feature Count: $((units - 2))" || fail "número de pontos: $info"
echo "$info" | grep -Eq 'ID\["EPSG",4326\]' || fail "unidades fora do WGS 84: $info"
ogrinfo -ro -so "$work/mapa.gpkg" populacao | grep -q "Feature Count: 3" || fail "tabela populacao"

# Every point against its header and the stored results of the last run.
map="$work/mapa.gpkg"
ogr() { ogrinfo -ro -q "$map" -sql "$1" | sed -n 's/^  *\([a-z_]*\) ([A-Za-z0-9]*) = \(.*\)$/\1=\2/p; s/^  POINT (\(.*\))$/ponto=\1/p'; }
got=$(ogr "SELECT numero, fisionomia, extrato, arvores, latitude, longitude, geom FROM unidades WHERE numero = '0100'")
echo "$got" | grep -qx "numero=0100" || fail "0100 ausente: $got"
lat_m=$(sql "SELECT Lat_m FROM Cab_Amostra WHERE \"Número\" = '0100'")
long_m=$(sql "SELECT Long_m FROM Cab_Amostra WHERE \"Número\" = '0100'")
long_s=$(sql "SELECT Long_s FROM Cab_Amostra WHERE \"Número\" = '0100'")
lat=$(awk -v m="$lat_m" 'BEGIN { printf "%.9f", -(3 + m / 60 + 7.5 / 3600) }')
lon=$(awk -v m="$long_m" -v s="$long_s" 'BEGIN { printf "%.9f", -(54 + m / 60 + s / 3600) }')
echo "$got" | awk -F= -v lat="$lat" -v lon="$lon" '
  $1 == "latitude" { d = $2 - lat; if (d < 0) d = -d; if (d > 1e-9) bad = 1; seen++ }
  $1 == "longitude" { d = $2 - lon; if (d < 0) d = -d; if (d > 1e-9) bad = 1; seen++ }
  $1 == "ponto" { split($2, p, " "); d = p[1] - lon; e = p[2] - lat; if (d < 0) d = -d; if (e < 0) e = -e;
                  if (d > 1e-9 || e > 1e-9) bad = 1; seen++ }
  END { exit bad || seen != 3 }' || fail "coordenadas de 0100 ($lat $lon): $got"
fis=$(sql "SELECT Fisionomia FROM Cab_Amostra WHERE \"Número\" = '0100'")
echo "$got" | grep -qxF "fisionomia=$fis" || fail "Fisionomia de 0100 ($fis): $got"
trees=$(sqlite3 "$pop/calc_am.mdb" "SELECT $(seq -s+ 1 12 | sed 's/[0-9]\+/fc&q1+fc&q2+fc&q3+fc&q4/g') FROM \"0\" WHERE sp_amo_fisio LIKE '%0100'")
echo "$got" | grep -qx "arvores=$trees" || fail "árvores de 0100 ($trees): $got"
# N/ha, G/ha and V/ha of every point as calc_am.mdb "1" stores them.
for m in fc:n_ha gc:g_ha vc:v_ha; do
  f=${m%%:*}; field=${m#*:}
  expr=$(seq -s+ 1 12 | sed "s/[0-9]\+/${f}&q1+${f}&q2+${f}&q3+${f}&q4/g")
  sqlite3 -separator ' ' "$pop/calc_am.mdb" "SELECT substr(sp_amo_fisio, -4), $expr FROM \"1\" WHERE sp_amo_fisio <> ' '" |
    sort >"$work/esperado"
  ogr "SELECT numero, $field FROM unidades" | paste -d' ' - - | sed 's/numero=//; s/ [a-z_]*=/ /' | sort >"$work/mapa"
  join "$work/mapa" "$work/esperado" | awk '{ d = $2 - $3; if (d < 0) d = -d; if (d > 1e-6 * ($3 < 1 ? 1 : $3)) { print; bad = 1 } } END { exit bad }' ||
    fail "$field difere de calc_am.mdb"
  [ "$(wc -l <"$work/mapa")" = "$((units - 2))" ] || fail "$field: pontos sem valor"
done
# The population's estimates, as stat.mdb "1" stores them.
vol=$(sqlite3 "$pop/stat.mdb" "SELECT x_Vol_ha FROM \"1\"")
ogr "SELECT media_ha FROM populacao WHERE grandeza = 'Volume'" | awk -F= -v v="$vol" '{ d = $2 - v; if (d < 0) d = -d; exit d > 1e-9 * v }' ||
  fail "média do volume ($vol)"

# No point anywhere near 0,0.
ogr "SELECT count(*) AS zero FROM unidades WHERE abs(latitude) < 1 AND abs(longitude) < 1" |
  grep -qx "zero=0" || fail "ponto em 0,0"

# Not processed: the points without results, the table empty.
b=$("$lote" criar --pasta "$work") || fail "criar"
sqlite3 "$b/arboreal.mdb" "INSERT INTO Cab_Amostra (\"Número\", Lat_g, Lat_m, Lat_s, Lat_o, Long_g, Long_m, Long_s, Long_o)
  VALUES ('0100', '10', '30', '0', 'S', '50', '15', '0', 'W'), ('0101', '', '', '', '', '', '', '', '')"
out=$("$lote" exportar "$b" --formato gpkg --saida "$work/novo.gpkg" 2>"$work/err") || fail "exportar sem processamento"
echo "$out" | grep -q "ainda não foi processada" || fail "sem aviso de população não processada: $out"
grep -qx "Fora do mapa: 0101: latitude em branco; longitude em branco" "$work/err" || fail "0002 em branco: $(cat "$work/err")"
map="$work/novo.gpkg"
got=$(ogr "SELECT numero, latitude, longitude, n_ha FROM unidades")
[ "$got" = "$(printf 'numero=0100\nlatitude=-10.5\nlongitude=-50.25\nn_ha=(null)')" ] || fail "não processada: $got"

# GDAL is loaded only for the map: neither program is linked with it, a spreadsheet export
# never loads it (glibc's LD_DEBUG=files names every library the loader opens), the map does.
bin=$(dirname "$lote")
for program in "$lote" "$bin/inventario"; do
  [ -x "$program" ] || continue
  ldd "$program" | grep -q libgdal && fail "$(basename "$program") ligado ao GDAL: $(ldd "$program" | grep libgdal)"
done
LD_DEBUG=files "$lote" exportar "$pop" --saida "$work/p.xlsx" >/dev/null 2>"$work/ld" || fail "exportar xlsx"
grep -q "file=libgdal" "$work/ld" && fail "a planilha carregou o GDAL"
LD_DEBUG=files "$lote" exportar "$pop" --formato gpkg --saida "$work/m.gpkg" >/dev/null 2>"$work/ld" ||
  fail "exportar gpkg com LD_DEBUG"
grep -q "file=libgdal" "$work/ld" || fail "o mapa não carregou o GDAL pelo módulo"

# Bad usage and a folder that cannot be written.
"$lote" exportar "$pop" --formato kml --saida "$work/x.kml" >/dev/null 2>&1
[ $? -eq 2 ] || fail "formato desconhecido não é uso incorreto"
"$lote" exportar "$pop" --formato gpkg --saida "$work/nao/existe.gpkg" >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "pasta inexistente não falhou"
grep -q "não existe" "$work/err" || fail "mensagem da pasta inexistente: $(cat "$work/err")"
echo "mapa: ok"
