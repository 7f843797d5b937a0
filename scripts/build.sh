#!/usr/bin/env bash
# Configures and builds into build/: build/bin/ is then a complete application folder.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
