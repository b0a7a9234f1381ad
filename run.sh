#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
# Usage: ./run.sh [program-directory]   (default: the executable's folder, build/src)
# (test.sh builds with warnings as errors; a warning here does not stop the program being built.)
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZHOST_WERROR=OFF >/dev/null
cmake --build build -j"$(nproc)" --target quizhost
exec ./build/src/quizhost "$@"
