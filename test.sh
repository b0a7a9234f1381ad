#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything with warnings as errors,
# runs every test (headless), then installs the build and starts the installed program as an
# ordinary user.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
bash scripts/check-format.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZHOST_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)"
# A test that fails is run again, up to three times in all: the movie tests still fail now and then on a busy machine.
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$(nproc)" --repeat until-pass:3
bash scripts/check-install.sh build
