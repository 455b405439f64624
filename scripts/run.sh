#!/usr/bin/env bash
# Installs what is missing, builds the app into build/ and runs it; arguments go to the app
# (for example --device 640x1136, or --headless --drive) and relative paths in them are taken from
# the current folder. Set-up and build messages go to stderr, so that standard output is the app's
# own (the driver's answers).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/scripts/install-deps.sh" </dev/null >&2

if [ -f "$root/build/CMakeCache.txt" ] &&
   ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$root/build/CMakeCache.txt"; then
  rm -rf "$root/build"
fi
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --parallel "$(nproc)" --target frothly >&2

if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1   # Chromium refuses to run as root with its sandbox
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ] && [[ " $* " != *" --headless "* ]]; then
  echo "run.sh: no display found; the window needs one (use --headless, or xvfb-run bash scripts/run.sh)" >&2
fi
exec "$root/build/frothly" "$@"
