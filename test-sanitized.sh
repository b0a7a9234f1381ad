#!/usr/bin/env bash
# The Qt-free layers' tests (runtime, platform, media, data), every round's tests and the GUI's (the
# real message boxes through screen changes among them), then a whole show through the program's
# windows with its real message boxes (scripts/boxes-show.sh, when no CTEST-ARGS are given), built with
# AddressSanitizer and UndefinedBehaviorSanitizer (QUIZHOST_SANITIZE) in a build directory of
# their own, build-san/, and run headless. A report of either stops the test it is in, which fails.
#
#   ./test-sanitized.sh [CTEST-ARGS...]     (e.g. -R Journal to run some of them)
#
# The sanitizers' settings:
#   UBSan  halt_on_error: undefined behaviour fails its test, not a line in a log nobody reads.
#   ASan   leak detection on, with scripts/sanitizer-leaks.supp: allocations that Qt, fontconfig
#          and the other libraries make for themselves and keep until the process goes (caches,
#          plugins, their threads) are not ours to free. Allocation stacks are kept two frames
#          deep (malloc_context_size=2), so a suppression sees only the function that allocated:
#          a leak allocated by our code is reported even when Qt's event delivery called it (the
#          leak probe below checks it). For a whole allocation stack in a report, run the test
#          again with ASAN_OPTIONS=malloc_context_size=30 and no suppressions.
#   The web engine's processes (QtWebEngineProcess, not built by us) are not instrumented; the
#   movie player's tests, which run them, are not among these.
# A long build: docs/PERFORMANCE.md, "Sanitized build", says how long it took.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/as-owner.sh
bash scripts/install-deps.sh --packages
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZHOST_WERROR=ON -DQUIZHOST_SANITIZE=ON \
  -DQUIZHOST_BENCH=OFF >/dev/null
folders=(runtime platform media data rounds gui)
for kind in required buzzer qida2 qida3 risk fexian2 fexian3 group speed scenario essay extra audience; do
  folders+=("rounds_$kind")
done
cmake --build build-san -j"$jobs" --target "${folders[@]/#/test_}" qh_leak_probe quizhost-drive quizhost-tones
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# new_delete_type_mismatch off: the web engine's own code (a page's end in the tests that start the
# real program) deletes objects by a base of another size; ASan cannot be told to look past one
# library for it, and our classes are held to virtual destructors by -Wdelete-non-virtual-dtor.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:new_delete_type_mismatch=0:malloc_context_size=2
export LSAN_OPTIONS=suppressions=$PWD/scripts/sanitizer-leaks.supp:print_suppressions=0
# The suppressions must hide what the libraries keep and nothing of ours: a leak of ours made in a
# click (Qt's event delivery on its stack) is still reported.
if QT_QPA_PLATFORM=offscreen build-san/tests/qh_leak_probe >build-san/leak-probe.log 2>&1 ||
  ! grep -q dropAScore build-san/leak-probe.log; then
  echo "test-sanitized.sh: a leak of ours made in a click was not reported: the suppressions in" \
    "scripts/sanitizer-leaks.supp hide it (build-san/leak-probe.log)" >&2
  exit 1
fi
labels=$(IFS='|'; echo "${folders[*]}")
QT_QPA_PLATFORM=offscreen ctest --test-dir build-san -L "^($labels)\$" --output-on-failure -j"$jobs" "$@"
# A whole show through the program's windows with its real message boxes (root and Xvfb needed).
if [ $# -eq 0 ]; then
  if [ "$(id -u)" -eq 0 ] && command -v Xvfb >/dev/null; then
    bash scripts/boxes-show.sh build-san/boxes-show
  else
    echo "test-sanitized.sh: the whole show with real boxes (scripts/boxes-show.sh) needs root and Xvfb: not run"
  fi
fi
