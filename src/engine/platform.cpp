// The Qt application and the process loops.
#include "engine/platform.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUuid>

#include "engine/qt/application_fonts.h"

namespace engine {

struct Platform::Impl {
    // Qt keeps argc and argv for the life of the application.
    std::vector<std::string> args;
    std::vector<char*> argv;
    int argc = 0;
    std::unique_ptr<QGuiApplication> app;
};

Platform::Platform(const std::string& program, const std::vector<std::string>& qtOptions,
                   WindowedApplicationMaker* windowed)
    : m_impl(std::make_unique<Impl>()) {
    m_impl->args.push_back(program);
    m_impl->args.insert(m_impl->args.end(), qtOptions.begin(), qtOptions.end());
    for (auto& arg : m_impl->args) m_impl->argv.push_back(arg.data());
    m_impl->argv.push_back(nullptr);
    m_impl->argc = static_cast<int>(m_impl->args.size());
    if (!windowed) qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setApplicationName("Frothly");
    QCoreApplication::setOrganizationName("Frothly");
    QCoreApplication::setApplicationVersion("1.0.300");
    QGuiApplication::setDesktopFileName("com.kelvora.Frothly");
    // The browser view of web pages shares OpenGL contexts with the window.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (windowed) m_impl->app = windowed->makeApplication(m_impl->argc, m_impl->argv.data());
    else m_impl->app = std::make_unique<QGuiApplication>(m_impl->argc, m_impl->argv.data());
    useApplicationFontsOnly(defaultResourceDir() + "/fonts");
}

Platform::~Platform() = default;

std::string Platform::defaultDataDir() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation).toStdString();
}

std::string Platform::defaultResourceDir() {
    QByteArray fromEnv = qgetenv("FROTHLY_RESOURCES");
    if (!fromEnv.isEmpty()) return fromEnv.toStdString();
    return (QCoreApplication::applicationDirPath() + "/resources").toStdString();
}

Folders Platform::makeFolders(const std::string& dataDir, const std::string& resourceDir,
                              std::string& error) {
    QDir root(QString::fromStdString(dataDir));
    // The store with the member token and the world's keys live in it: readable by its owner only.
    if (!QDir().mkpath(root.absolutePath()) ||
        !QFile::setPermissions(root.absolutePath(),
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        error = "Cannot create the data folder " + root.absolutePath().toStdString() +
                " (choose a writable data folder with --data DIR)";
        return {};
    }
    Folders f;
    f.resource = resourceDir;
    const std::pair<std::string*, const char*> parts[] = {
        {&f.documents, "documents"}, {&f.cache, "cache"}, {&f.temporary, "tmp"}};
    for (auto [target, name] : parts) {
        QString path = root.absoluteFilePath(name);
        if (!QDir().mkpath(path)) {
            error = "Cannot create the folder " + path.toStdString() +
                    " (choose a writable data folder with --data DIR)";
            return {};
        }
        QFile probe(path + "/.write-test");
        if (!probe.open(QIODevice::WriteOnly)) {
            error =
                "The data folder " + path.toStdString() + " is not writable (choose another with --data DIR)";
            return {};
        }
        probe.close();
        probe.remove();
        *target = path.toStdString();
    }
    return f;
}

std::string Platform::deviceIdentifier(const std::string& dataDir) {
    QFile file(QDir(QString::fromStdString(dataDir)).absoluteFilePath("device-id"));
    if (file.open(QIODevice::ReadOnly)) {
        QString id = QString::fromUtf8(file.readAll()).trimmed();
        if (!id.isEmpty()) return id.toStdString();
        file.close();
    }
    QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(id.toUtf8());
    return id.toStdString();
}

int Platform::exec(Runtime& rt) {
    // Without a window or a driver, the virtual clock keeps pace with real time; either way a
    // frame runs only when something needs one, and the loop sleeps until then.
    if (rt.headless()) rt.followRealTime();
    rt.requestFrame();
    return QGuiApplication::exec();
}

void Platform::quit() { QCoreApplication::quit(); }

}  // namespace engine
