#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, skipping what is already there, and
# the Flash player pinned in package-lock.json (`npm ci`, the only step that reaches npm; skipped
# when that version is already in node_modules/). With --packages, only the Debian packages.
set -euo pipefail
cd "$(dirname "$0")/.."
pkgs=(
  build-essential cmake pkg-config
  # the build tool of build/ (scripts/build-dir.sh): a build with nothing to do takes 0.1 s
  ninja-build
  qt6-base-dev libxcb1-dev qt6-multimedia-dev libqt6multimedia6 qt6-qpa-plugins
  qt6-webengine-dev libqt6webenginecore6-bin
  # Qt's own texts in Chinese: the standard buttons of the message boxes, the file dialogs
  qt6-translations-l10n
  libsqlite3-dev libasound2-dev zlib1g-dev liblzma-dev libmpg123-dev
  # movies' sound played by the program itself through the sound server
  libpulse-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # the database tests' other program at the database: the sqlite3 shell
  sqlite3
  # the fonts the program asks for by name: DejaVu Sans, WenQuanYi Zen Hei, Noto Sans CJK SC and
  # the Liberation faces that stand in for Arial, Times New Roman and Courier New
  fonts-dejavu-core fonts-wqy-zenhei fonts-noto-cjk fonts-liberation
  # the sound check: a sound server of its own with a null sink, and its recorder; the same on
  # PipeWire as a Debian desktop runs it (its session manager, its PulseAudio server, a session bus)
  pulseaudio pulseaudio-utils
  pipewire pipewire-pulse wireplumber dbus
  # the pictures of scripts/hear-rounds.sh (scripts/frames.py)
  python3-xlib python3-numpy
  # the format check in test.sh
  clang-format
)
# Node and npm only fetch the player; a machine that has them from elsewhere keeps its own.
command -v node >/dev/null 2>&1 || pkgs+=(nodejs)
command -v npm >/dev/null 2>&1 || pkgs+=(npm)
# One look at the package database for all of them, not a start of dpkg-query each (a package it
# has never heard of makes it fail: it is missing).
installed=" $({ dpkg-query -W -f='${Status} ${Package}\n' "${pkgs[@]}" 2>/dev/null || true; } |
  sed -n 's/^install ok installed //p' | tr '\n' ' ')"
missing=()
for p in "${pkgs[@]}"; do
  [[ "$installed" == *" $p "* ]] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ "${1:-}" != --packages ] || exit 0

# The player's version pinned in package-lock.json against the one npm last installed, in one start
# of node.
pinned_is_installed() {
  node -e "const v = f => { try { return require('./' + f).packages['node_modules/@ruffle-rs/ruffle'].version; }
           catch { return ''; } };
           process.exit(v('package-lock.json') === v('node_modules/.package-lock.json') ? 0 : 1);" 2>/dev/null
}
if [ ! -f node_modules/@ruffle-rs/ruffle/ruffle.js ] || ! pinned_is_installed; then
  echo "installing the Flash player (npm ci)"
  npm ci --ignore-scripts --no-audit --no-fund
fi
