// A private D-Bus session with an unlocked secret service (dbus-run-session, gnome-keyring) and a
// HOME of its own, for whole-process benchmarks that need the app to keep its member's password
// and so sign in by itself when it starts again, as it does on a phone.
#pragma once
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Set in the benchmark's own process while it runs inside the session.
inline constexpr const char* kKeyringSessionVariable = "FROTHLY_BENCH_KEYRING_SESSION";

inline bool inKeyringSession() { return std::getenv(kKeyringSessionVariable) != nullptr; }

// Runs `program` again with `argument` inside a new session whose HOME and runtime folder lie
// under `folder` (which must exist); returns its exit code, or -1 when the session could not start
// (its programs missing: scripts/install-deps.sh installs them).
inline int runInKeyringSession(const std::string& folder, const char* program, const char* argument) {
    const std::string home = folder + "/home", runtime = folder + "/runtime";
    if (mkdir(home.c_str(), 0700) != 0 || mkdir(runtime.c_str(), 0700) != 0) return -1;
    // The secret service must own its bus name before the app asks for it.
    const char* script =
        "echo -n frothly-bench | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 125\n"
        "for _ in $(seq 50); do\n"
        "  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \\\n"
        "    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true && break\n"
        "  sleep 0.1\n"
        "done\n"
        "exec \"$0\" \"$1\"\n";
    std::fflush(stdout);  // the child would write what is buffered once more
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv(kKeyringSessionVariable, "1", 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        // The session's bus and keyring have their say on stderr (an fd limit they may not raise).
        if (!freopen("/dev/null", "w", stderr)) _exit(127);
        execlp("dbus-run-session", "dbus-run-session", "--", "sh", "-c", script, program, argument,
               static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    const int code = WEXITSTATUS(status);
    return code == 125 || code == 127 ? -1 : code;
}
