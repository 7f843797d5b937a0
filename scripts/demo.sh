#!/usr/bin/env bash
# Installs what is missing, builds and runs the main job: a demonstration population created,
# recalculated and processed in a scratch folder, with its summary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
scratch="${1:-$(mktemp -d)}"
mkdir -p "$scratch"
build/bin/inventario-lote demo --pasta "$scratch"
echo
echo "Arquivos da população em $scratch:"
ls "$scratch"/Pop_*
