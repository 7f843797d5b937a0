#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   bash scripts/test.sh             build/ as the CI builds it
#   bash scripts/test.sh --sanitize  build-asan/: every program and test under AddressSanitizer
#                                    and UndefinedBehaviorSanitizer (leaks of fontconfig alone
#                                    suppressed: scripts/sanitizer/lsan.supp)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if [ "${1:-}" = "--sanitize" ]; then
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINV_SANITIZE=ON
  cmake --build build-asan -j"$(nproc)"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitizer/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --timeout 1200
  exit
fi
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
