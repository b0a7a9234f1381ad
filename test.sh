#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything with warnings as errors,
# runs every test (headless) once, then installs the build and starts the installed program as an
# ordinary user.
set -euo pipefail
cd "$(dirname "$0")"
# Root in a user's tree goes on as that user after the packages (scripts/as-owner.sh).
source scripts/as-owner.sh
bash scripts/install-deps.sh
bash scripts/check-format.sh
source scripts/build-dir.sh
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
# The same build directory, build tool and flags as run.sh: neither undoes the other's build.
cmake -S . -B build -G "$build_generator" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZHOST_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$jobs"
bash scripts/check-install.sh build
