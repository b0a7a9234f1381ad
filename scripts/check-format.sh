#!/usr/bin/env bash
# Fails when a C or C++ file of the tree is not formatted as .clang-format says (Debian's
# clang-format, installed by scripts/install-deps.sh); names each such file. Fix with
# `clang-format -i FILE`.
set -euo pipefail
cd "$(dirname "$0")/.."
find src tests tools bench \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 | sort -z |
  xargs -0 clang-format --dry-run --Werror
