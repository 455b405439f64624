// frothly-world: runs the simulated world on its own until interrupted, and prints its settings
// as one JSON line on standard output once every service listens.
#include <sys/socket.h>
#include <unistd.h>
#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include "sim/world/real_clock.h"
#include "sim/world/world.h"

namespace {

int g_signalPipe[2] = {-1, -1};

// A signal handler may call only async-signal-safe functions: write() is one, Qt's quit() is not.
// The byte's value does not matter.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop, so the database closes cleanly.
void quitOnSignals(QCoreApplication& app) {
    // Without the pair no handler is set, and a signal ends the process in the default way.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

bool readPort(const QCommandLineParser& parser, const QString& name, quint16* port) {
    bool ok = false;
    const uint value = parser.value(name).toUInt(&ok);
    // The wider type is checked before the cast: 70000 would otherwise wrap to 4464. On a refusal
    // *port keeps its value.
    if (!ok || value > 65535) return false;
    *port = static_cast<quint16>(value);
    return true;
}

}  // namespace

// Returns 2 for a bad port, 1 when the world cannot start or the INI file cannot be written, and
// otherwise the event loop's result.
int main(int argc, char** argv) {
    // Pictures for the seed are drawn offscreen; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Reads QT_QPA_PLATFORM as it is built, so the variable is set above; a value the user gave
    // stays.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName("frothly-world");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "The simulated Frothly world: back-end, card gateway, real-time service and machines on loopback.");
    parser.addHelpOption();
    parser.addOption(
        {"data", "Data folder of the world (created when missing).", "DIR", "frothly-world-data"});
    parser.addOption(
        {"backend-port", "Port of the back-end; 0 takes the last run's when free, else any.", "N", "0"});
    parser.addOption(
        {"gateway-port", "Port of the card gateway; 0 takes the last run's when free, else any.", "N", "0"});
    parser.addOption({"realtime-port",
                      "Port of the real-time service; 0 takes the last run's when free, else any.", "N",
                      "0"});
    parser.addOption(
        {"push-port", "Port of the push sender; 0 takes the last run's when free, else any.", "N", "0"});
    parser.addOption({"backend-tls-port",
                      "HTTPS port of the back-end; 0 takes the last run's when free, else any.", "N", "0"});
    parser.addOption({"gateway-tls-port",
                      "HTTPS port of the card gateway; 0 takes the last run's when free, else any.", "N",
                      "0"});
    parser.addOption(
        {"plain-cards",
         "Give the app the card gateway and the card payment pages over plain HTTP, not HTTPS."});
    parser.addOption({"reset", "Delete the world's data and seed it anew (its keys stay)."});
    parser.addOption(
        {"write-config", "Also write the settings as an INI file the app can start with.", "FILE"});
    parser.addOption(
        {"min-app-version", "Apps below this version are asked to update at sign-in.", "VERSION", "1.0.0"});
    // Ends the process itself on --help or an unknown option, before a port or folder is touched.
    parser.process(app);

    sim::WorldOptions options;
    options.dataDir = parser.value("data");
    options.reset = parser.isSet("reset");
    options.cardsOverHttps = !parser.isSet("plain-cards");
    options.minimumAppVersion = parser.value("min-app-version").toStdString();
    if (!readPort(parser, "backend-port", &options.backendPort) ||
        !readPort(parser, "gateway-port", &options.gatewayPort) ||
        !readPort(parser, "realtime-port", &options.realtimePort) ||
        !readPort(parser, "push-port", &options.pushPort) ||
        !readPort(parser, "backend-tls-port", &options.backendTlsPort) ||
        !readPort(parser, "gateway-tls-port", &options.gatewayTlsPort)) {
        std::fprintf(stderr, "frothly-world: a port must be a number from 0 to 65535\n");
        return 2;
    }

    // Declared before the world, which keeps a reference to it, and so destroyed after it.
    sim::RealClock clock;
    sim::World world(clock, options);
    QString error;
    if (!world.start(&error)) {
        std::fprintf(stderr, "frothly-world: %s\n", qPrintable(error));
        return 1;
    }
    if (parser.isSet("write-config")) {
        // It holds the app's keys: readable by its owner only.
        QSaveFile file(parser.value("write-config"));
        // The permissions are narrowed before the keys are written. QSaveFile writes to a
        // temporary file that commit() renames, so a failure on the way leaves an older file as it
        // was.
        if (!file.open(QIODevice::WriteOnly) ||
            !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
            file.write(world.settingsIni().toUtf8()) < 0 || !file.commit()) {
            std::fprintf(stderr, "frothly-world: cannot write %s\n",
                         qPrintable(parser.value("write-config")));
            return 1;
        }
    }
    // Unlike the INI file this holds the operator key too; dump() without an indent keeps it on
    // one line.
    std::printf("%s\n", world.settings().dump().c_str());
    // Standard output into a pipe is buffered, so a program waiting for the line would not see it
    // without this.
    std::fflush(stdout);
    quitOnSignals(app);
    // A signal that comes just before the loop starts is not lost: its byte waits in the socket.
    // After quit() the world is destroyed as main returns.
    return app.exec();
}
