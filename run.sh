#!/usr/bin/env bash
# Installs what is missing, builds the program and its tools, and starts the program.
# Usage: ./run.sh [program-directory]   (default: the executable's folder, build/src)
#
# It builds in build/ with the flags test.sh uses (warnings as errors), so that either command run
# after the other finds the build done. A compiler that warns where ours does not stops that build:
# it is then built again with warnings allowed, so the program still runs (test.sh would fail on it).
set -euo pipefail
cd "$(dirname "$0")"
# Root in a user's tree goes on as that user after the packages (scripts/as-owner.sh).
source scripts/as-owner.sh
bash scripts/install-deps.sh
# build/ is built by Ninja (a build with nothing to do: 0.1 s); one configured for make is
# configured again (scripts/build-dir.sh).
source scripts/build-dir.sh
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
# The program and the tools docs/RUNNING.md lists, one target (CMakeLists.txt); the tests are test.sh's.
target=program-and-tools
# Configured only when build/ is not configured yet, or with other flags (the build with warnings
# allowed below, another build type): a build configures again by itself when a CMakeLists.txt or
# a folder's sources changed, and configuring each time cost a second or more of every start.
cache=build/CMakeCache.txt
if ! grep -Fqx 'QUIZHOST_WERROR:BOOL=ON' "$cache" 2>/dev/null ||
  ! grep -Fqx 'CMAKE_BUILD_TYPE:STRING=RelWithDebInfo' "$cache" ||
  ! grep -Fqx "CMAKE_HOME_DIRECTORY:INTERNAL=$(pwd -P)" "$cache" ||
  [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G "$build_generator" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZHOST_WERROR=ON >/dev/null
fi
if ! cmake --build build -j"$jobs" --target "$target"; then
  echo "run.sh: the build stopped; building again with warnings allowed" >&2
  cmake -S . -B build -DQUIZHOST_WERROR=OFF >/dev/null
  cmake --build build -j"$jobs" --target "$target"
fi
exec ./build/src/quizhost "$@"
