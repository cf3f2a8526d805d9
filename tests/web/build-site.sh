#!/usr/bin/env bash
# The web tests' first step: the `web` preset's site and the pinned npm packages.
set -euo pipefail
cd "$1"
if [ ! -d web/node_modules/playwright-core ]; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
fi
cmake --preset web >/dev/null
cmake --build --preset web
