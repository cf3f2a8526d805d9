#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test, benchmark,
# fuzz (clang with its libFuzzer runtime) and take screenshots. Idempotent;
# run as root (or through sudo).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev
  libhts-dev samtools
  clang libclang-rt-dev
  fonts-liberation fontconfig locales
  xvfb xauth
  snakemake python3-matplotlib
)
# The browser edition: emscripten (its optimiser needs Debian's acorn for
# node), Debian's chromium for the page's tests, node (with npm) for playwright-core.
packages+=(emscripten node-acorn chromium nodejs)
# Packaging: the Debian package (dpkg-shlibdeps, file), the checks of the
# desktop entry, the metainfo, the manual pages and the shell completion.
packages+=(dpkg-dev file desktop-file-utils appstream man-db bash-completion)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
