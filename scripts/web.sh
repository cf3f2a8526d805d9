#!/usr/bin/env bash
# The browser edition: installs what it needs (emscripten, chromium, the npm
# packages pinned in web/package-lock.json), builds the static site into
# build/web/site/ and serves it at http://127.0.0.1:8000 until Ctrl-C.
# Usage: scripts/web.sh [--build-only] [--port N]
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
port=8000
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --port) port="$2"; shift ;;
    *) echo "usage: scripts/web.sh [--build-only] [--port N]" >&2; exit 2 ;;
  esac
  shift
done
bash scripts/install-deps.sh
(cd web && npm ci --no-audit --no-fund --loglevel=error)
cmake --preset web
cmake --build --preset web -j "$(nproc)"
echo "web: the site is in build/web/site/"
if [ "$build_only" -eq 1 ]; then exit 0; fi
echo "web: serving http://127.0.0.1:${port}/ (Ctrl-C ends)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/site
