# shellcheck shell=bash
# Sourced by run.sh and test.sh in the tree's top folder, after the packages are in: the build
# directory both build in, build/, is built by Ninja. With nothing to do, a build by make still
# starts CMake twice for each of the eighteen targets of the program and its tools (the step that
# checks its dependency files, and the "Built target" line) and checks the build system twice:
# about forty starts of CMake, seconds on a busy machine (8.4 s at load 30). Ninja reads its own
# log and the files' times, and starts CMake once to check the sources' globs: 0.1 s.
#
# CMake keeps one generator per build directory: a build/ configured for make (by an earlier
# version of these commands) has its cache and CMake's own files removed here, so that it is
# configured for Ninja, and everything is built once more.
build_generator=Ninja
if [ -f build/CMakeCache.txt ] && ! grep -Fqx "CMAKE_GENERATOR:INTERNAL=$build_generator" build/CMakeCache.txt; then
  echo "$(basename "$0"): build/ was configured for another build tool; configuring it for $build_generator" \
    "(everything is built once more)" >&2
  rm -rf build/CMakeCache.txt build/CMakeFiles
fi
