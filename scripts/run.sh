#!/usr/bin/env bash
# Installs what is needed, builds the program alone (not the tests) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target kavindo
exec ./build/src/kavindo
