#!/usr/bin/env bash
# Installs what is missing, builds everything into build/ and runs every test.
# With --sanitize: builds the unit suites (engine, services, app, simulated world; not the scenario
# tests, which start whole app processes, nor the benchmarks) into build-sanitize/ with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs them; any report fails its test.
# The tests get a private D-Bus session with an unlocked secret service in a fresh HOME, and the
# offscreen Qt platform. Exit code: ctest's.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=build
options=()
targets=(all)
skip='^$'
if [ "${1:-}" = "--sanitize" ]; then
  build=build-sanitize
  options=(-DFROTHLY_SANITIZE=ON -DFROTHLY_BUILD_BENCH=OFF)
  targets=(engine_tests services_tests app_tests sim_tests)
  # The suites left unbuilt, and the desktop web view tests, which load real pages: Qt
  # WebEngine's Chromium frees one of its own objects as a smaller type whenever a page goes (a
  # bare QWebEnginePage that loads a page and is deleted shows it), which AddressSanitizer reports
  # from inside the library. The normal pass runs them.
  skip='_NOT_BUILT$|^WebViewDesktopTest[.]'
  # Reports end the program with a failure. Leak checks are off: libraries under Qt leave
  # allocations of their own behind at exit (the PulseAudio client of Qt Multimedia, GLib, now and
  # then Qt's network stack), which would fail tests that leak nothing of ours.
  export ASAN_OPTIONS="halt_on_error=1:detect_leaks=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
fi

bash scripts/install-deps.sh </dev/null

# A build folder made by another generator cannot be reused by Ninja: start it again.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
cmake --build "$build" --parallel "$jobs" --target "${targets[@]}"

test_home=$(mktemp -d)
trap 'rm -rf "$test_home"' EXIT
mkdir -m 700 "$test_home/runtime"
export HOME="$test_home" XDG_RUNTIME_DIR="$test_home/runtime" QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1   # Chromium refuses to run as root with its sandbox
fi

status=0
dbus-run-session -- bash -c '
  echo -n "frothly-tests" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  # The secret service must own its bus name before the keychain tests ask for it.
  for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true && break
    sleep 0.1
  done
  cd "$2" && ctest --output-on-failure --parallel "$1" -E "$3"
' bash "$jobs" "$build" "$skip" </dev/null || status=$?
exit "$status"
