#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything with warnings as errors,
# runs every test (headless) once with the environment's watch preloaded, then installs the build
# and starts the installed program as an ordinary user.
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
# Every process the tests start has the environment's watch preloaded (tests/tools/env_watch.cpp):
# one of ours (an executable below build/) that adds or removes a variable while another thread runs
# ends at once, saying so, and fails its test. Other programs' changes (the web engine's processes,
# the sound server, the shell) are only written to build/env-watch.log and counted here.
watch_log=$PWD/build/env-watch.log
: >"$watch_log"
chmod 0666 "$watch_log"  # processes started as another user add to it too
status=0
QT_QPA_PLATFORM=offscreen LD_PRELOAD=$PWD/build/tests/libqh_env_watch.so ENV_WATCH_LOG=$watch_log \
  ENV_WATCH_FAIL=$PWD/build ctest --test-dir build --output-on-failure -j"$jobs" || status=$?
if grep -Eq '^(added|removed) ' "$watch_log"; then
  echo "Variables added or removed while other threads ran ($watch_log):"
  grep -E '^(added|removed) ' "$watch_log" | sed -E 's/ threads=[0-9]+//; s/ \(pid [0-9]+\).*//' | sort | uniq -c
fi
[ "$status" -eq 0 ] || exit "$status"
bash scripts/check-install.sh build
