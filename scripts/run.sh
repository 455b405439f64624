#!/usr/bin/env bash
# Installs what is missing, builds the app into build/ and runs it; arguments go to the app
# (for example --device 640x1136, or --headless --drive).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/install-deps.sh </dev/null

if [ -f build/CMakeCache.txt ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' build/CMakeCache.txt; then
  rm -rf build
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target frothly

if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1   # Chromium refuses to run as root with its sandbox
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ] && [[ " $* " != *" --headless "* ]]; then
  echo "run.sh: no display found; the window needs one (or use --headless, or xvfb-run bash scripts/run.sh)" >&2
fi
exec build/frothly "$@"
