#!/usr/bin/env bash
# Installs what is missing, builds and runs the main job: a population made in a scratch folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
scratch="${1:-$(mktemp -d)}"
mkdir -p "$scratch"
pop=$(build/bin/inventario-lote criar --pasta "$scratch")
echo "População criada: $pop"
ls -l "$pop"
