#!/bin/bash
# Biomass and carbon (carbono.mdb), run as a user would: the demo population (most species with
# a wood density in the register, two without, one code unregistered) processed with Chave et
# al. 2005; every tree's biomass of the exported sheet and the estimates per species and for all
# checked against R's survey package when Rscript and survey are at hand; a population made
# before carbono.mdb and the register's density existed (no file, no field) processed with the
# default density for every tree; the finite-population correction; Chave et al. 2014 refused until the height is declared total,
# then used, with the heights of the height fits (H_Est) where none was measured, in unit files
# with and without H_Est; the user's equation; choices that cannot be used refused with nothing written; the
# densities of a register sheet imported with --especies.
set -u
lote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FALHOU: $*" >&2; exit 1; }

"$lote" demo --pasta "$work" >"$work/demo" 2>"$work/err" || fail "demo: $(cat "$work/err")"
p="$work/Pop_01"
grep -q "^Densidade padrão da madeira (0,6 g/cm³) em 791 das 10.581 árvores" "$work/demo" ||
  fail "resumo sem as árvores com a densidade padrão: $(cat "$work/demo")"
grep -q "^Biomassa (AGB): .* Mg/ha (intervalo de confiança de 95 %: " "$work/demo" || fail "resumo sem AGB"
[ "$(sqlite3 "$p/carbono.mdb" 'SELECT "Código", "N_arvores", "N_densidade_padrao" FROM "Carbono" ORDER BY rowid DESC LIMIT 1')" = "*|10581|791" ] ||
  fail "registro * de carbono.mdb"
[ "$(sqlite3 "$p/carbono.mdb" 'SELECT count(*), count(DISTINCT "Número") FROM "Subparcelas"')" = "144|36" ] ||
  fail "subparcelas de carbono.mdb"

r_check() {  # $1: allometry, then the user's coefficients
  "$lote" exportar "$p" --saida "$work/csv" --formato csv >/dev/null 2>"$work/err" || fail "exportar: $(cat "$work/err")"
  command -v Rscript >/dev/null 2>&1 && Rscript -e 'library(survey)' >/dev/null 2>&1 || return 0
  # A register without the field gives no density (the column read as "Densidade AS Densidade"
  # would be the text of its name).
  if sqlite3 "$p/arboreal.mdb" 'SELECT 1 FROM pragma_table_info('"'"'Cad_Espécies'"'"') WHERE name = '"'"'Densidade'"'"'' | grep -q 1; then
    sqlite3 -csv -header "$p/arboreal.mdb" 'SELECT "Código" AS Codigo, "Densidade" FROM "Cad_Espécies"' >"$work/cadastro.csv"
  else
    sqlite3 -csv -header "$p/arboreal.mdb" 'SELECT "Código" AS Codigo, NULL AS Densidade FROM "Cad_Espécies"' >"$work/cadastro.csv"
  fi
  sqlite3 -csv -header "$p/carbono.mdb" 'SELECT * FROM "Carbono"' >"$work/carbono.csv"
  read -r m a area <<<"$(sqlite3 -separator ' ' "$p/var.mdb" 'SELECT "Nro_US", "Area_US", "Area_Pop" FROM "0"')"
  read -r rho cf <<<"$(sqlite3 -separator ' ' "$p/carbono.mdb" 'SELECT "Densidade_padrao", "Fracao_carbono" FROM "Calculo"')"
  nup=$(sqlite3 "$p/arboreal.mdb" 'SELECT count(*) FROM "Cab_Amostra"')
  Rscript "$here/../r/carbono_check.R" "$work/csv/arvores.csv" "$work/cadastro.csv" "$work/carbono.csv" \
    "$nup" "$m" "$a" "$area" "$1" "$rho" "$cf" "${@:2}" >"$work/r.txt" 2>&1 ||
    fail "conferência com R ($1): $(tail -20 "$work/r.txt")"
  r_checked=$((r_checked + 1))
}
r_checked=0
r_check chave2005
# The finite-population correction, as the volume takes it: N = 12 500 ha / 1 ha primary units.
"$lote" processar "$p" --populacao-finita >/dev/null 2>"$work/err" || fail "processar --populacao-finita: $(cat "$work/err")"
FPC_N=12500 r_check chave2005
"$lote" processar "$p" --sem-populacao-finita >/dev/null 2>"$work/err" || fail "processar --sem-populacao-finita: $(cat "$work/err")"

# Chave 2014 needs the total height: refused while H_Com is commercial, nothing stored.
"$lote" carbono "$p" --alometria chave2014 >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "chave2014 sem altura total deveria sair com 1"
grep -q "pede a altura total" "$work/err" || fail "mensagem: $(cat "$work/err")"
"$lote" carbono "$p" | grep -q "^Alometria: Chave et al. 2005" || fail "alometria mudou na recusa"
"$lote" carbono "$p" --alometria chave2014 --altura-total sim >/dev/null 2>"$work/err" ||
  fail "chave2014 com altura total: $(cat "$work/err")"
"$lote" processar "$p" >"$work/out" 2>"$work/err" || fail "processar chave2014: $(cat "$work/err")"
grep -q "^Biomassa acima do solo: Chave et al. 2014" "$work/out" || fail "resumo chave2014: $(cat "$work/out")"
r_check chave2014

# Heights of the height fits: a quarter of the heights emptied, the fits made and the units
# recalculated (H_Est added to their tables), then six units brought back to a table without
# H_Est, as a unit file of an older version has. The equation takes H_Com where it was measured,
# else H_Est; the trees of the older files without H_Com stay without height. Volume as before.
for f in "$p"/01[0-3]?.mdb; do sqlite3 "$f" 'UPDATE "0" SET "H_Com" = NULL WHERE rowid % 4 = 0'; done
"$lote" alturas "$p" >/dev/null 2>"$work/err" || fail "alturas: $(cat "$work/err")"
"$lote" recalcular "$p" >/dev/null 2>"$work/err" || fail "recalcular: $(cat "$work/err")"
for f in "$p"/010[0-5].mdb; do sqlite3 "$f" 'ALTER TABLE "0" DROP COLUMN "H_Est"' || fail "drop H_Est"; done
"$lote" processar "$p" >"$work/out" 2>"$work/err" || fail "processar com H_Est: $(cat "$work/err")"
estimated=$(for f in "$p"/01[1-3]?.mdb "$p"/010[6-9].mdb; do
  sqlite3 "$f" 'SELECT count(*) FROM "0" WHERE "H_Com" IS NULL AND "H_Est" > 0 AND "Código" <> '"'"'Z00'"'"' AND "QL" IS NOT NULL AND "C_CAP" > 0'; done | awk '{ s += $1 } END { print s }')
[ "$estimated" -gt 0 ] || fail "nenhuma altura estimada nas unidades recalculadas"
grep -q "^$(echo "$estimated" | sed -E ':a;s/^([0-9]+)([0-9]{3})/\1.\2/;ta') árvores sem altura medida entraram com a altura estimada" "$work/out" ||
  fail "resumo sem as $estimated alturas estimadas: $(cat "$work/out")"
grep -q "árvores sem altura entraram com biomassa 0" "$work/out" || fail "árvores das unidades antigas sem altura"
r_check chave2014

# The user's equation, AGB = b0 · D^b1 · H^b2 · ρ^b3, with the decimal comma.
"$lote" carbono "$p" --alometria usuario --b0 0,0509 --b1 2 --b2 1 --b3 1 --fracao-carbono 0,5 \
  >/dev/null 2>"$work/err" || fail "equação do usuário: $(cat "$work/err")"
"$lote" processar "$p" >"$work/out" 2>"$work/err" || fail "processar usuario: $(cat "$work/err")"
[ "$(sqlite3 "$p/carbono.mdb" 'SELECT "Fracao_carbono" FROM "Calculo"')" = "0.5" ] || fail "fração 0,5"
r_check usuario 0.0509 2 1 1

# Choices that cannot be used: refused with status 1 (2 for bad usage), every result file kept.
sum_before=$(md5sum "$p"/carbono.mdb "$p"/stat.mdb | md5sum)
for bad in "--densidade-padrao 0" "--fracao-carbono 1,5" "--densidade-padrao abc" "--alometria outra"; do
  # shellcheck disable=SC2086
  "$lote" carbono "$p" $bad >/dev/null 2>&1
  [ $? -eq 1 ] || fail "carbono $bad deveria sair com 1"
done
"$lote" carbono "$p" --b4 1 >/dev/null 2>&1
[ $? -eq 2 ] || fail "opção desconhecida deveria sair com 2"
sqlite3 "$p/var.mdb" "UPDATE \"Opcoes\" SET \"Valor\" = 'x' WHERE \"Nome\" = 'fracao_carbono'"
"$lote" processar "$p" >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "opção ilegível deveria recusar o processamento"
grep -q "fracao_carbono" "$work/err" || fail "mensagem sem a opção: $(cat "$work/err")"
[ "$(md5sum "$p"/carbono.mdb "$p"/stat.mdb | md5sum)" = "$sum_before" ] || fail "a recusa alterou resultados"

# A population made before carbono.mdb and the register's density: both made at need, every
# tree with the default density.
sqlite3 "$p/var.mdb" 'DELETE FROM "Opcoes" WHERE "Nome" IN ('"'"'fracao_carbono'"'"', '"'"'alometria_biomassa'"'"')'
rm -f "$p/carbono.mdb"
sqlite3 "$p/arboreal.mdb" 'ALTER TABLE "Cad_Espécies" DROP COLUMN "Densidade"' || fail "sqlite3 drop"
"$lote" processar "$p" >"$work/out" 2>"$work/err" || fail "processar sem carbono.mdb: $(cat "$work/err")"
grep -q "^Densidade padrão da madeira (0,6 g/cm³) em 10.581 das 10.581 árvores" "$work/out" ||
  fail "sem densidades: $(cat "$work/out")"
r_check chave2005

# Densities from a register sheet: the field is added, registered species without one receive
# it, a new species comes with its own, a density out of range refuses the sheet.
printf 'UP;US;Piq;Nº;Código;CAP;H_Com;QL\n0100;1;1;900;NOV;80;12;1\n' >"$work/arv.csv"
printf 'Código;Nome vulgar;Densidade\nMAT;Matamatá;0,79\nNOV;Nova;0,55\n' >"$work/esp.csv"
"$lote" importar "$p" "$work/arv.csv" --especies "$work/esp.csv" >"$work/out" 2>"$work/err" ||
  fail "importar --especies: $(cat "$work/err")"
grep -q "^Densidades da madeira dadas a espécies já cadastradas: 1." "$work/out" || fail "importar: $(cat "$work/out")"
[ "$(sqlite3 "$p/arboreal.mdb" 'SELECT "Código", "Densidade" FROM "Cad_Espécies" WHERE "Código" IN ('"'"'MAT'"'"', '"'"'NOV'"'"', '"'"'MAC'"'"') ORDER BY 1')" = "$(printf 'MAC|\nMAT|0.79\nNOV|0.55')" ] ||
  fail "densidades do cadastro: $(sqlite3 "$p/arboreal.mdb" 'SELECT * FROM "Cad_Espécies"')"
printf 'Código;Nome vulgar;Densidade\nOUT;Outra;2,5\n' >"$work/esp2.csv"
printf 'UP;US;Piq;Nº;Código;CAP;H_Com;QL\n0100;1;1;901;OUT;80;12;1\n' >"$work/arv2.csv"
"$lote" importar "$p" "$work/arv2.csv" --especies "$work/esp2.csv" >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "densidade 2,5 deveria recusar a planilha"
grep -q "densidade da madeira deve ser um número maior que 0 e até 1,5" "$work/err" || fail "mensagem: $(cat "$work/err")"

"$lote" relatorio "$p" carbono.rpt --saida "$work/c.pdf" >/dev/null 2>"$work/err" ||
  fail "relatorio carbono: $(cat "$work/err")"
if command -v pdfinfo >/dev/null; then
  [ "$(pdfinfo "$work/c.pdf" | awk '/^Pages:/ {print $2}')" = "1" ] || fail "carbono.rpt em mais de uma página"
fi
if command -v Rscript >/dev/null 2>&1 && Rscript -e 'library(survey)' >/dev/null 2>&1; then
  echo "ok (conferido com R $r_checked vezes)"
else
  echo "ok (sem Rscript ou survey: a conferência com R não foi feita)"
fi
