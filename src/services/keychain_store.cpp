// The secure store on the platform keychain (QtKeychain): entries are read once, at the store's
// first use (so a start that never needs the stored sign-in never reaches the secret service),
// and kept in memory; writes and removals go to the keychain in order, in the background.
#include <algorithm>
#include <deque>
#include <optional>

#include <qt6keychain/keychain.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include "engine/console.h"
#include "services/secure_store.h"

namespace services {
namespace {

constexpr int kLoadTimeoutMs = 3000;   // the first use waits this long at most for the keychain
constexpr int kFlushTimeoutMs = 3000;  // and the store's end waits this long for its writes

// The keychain cannot list its entries, so the store keeps the names of its keys (one a line)
// in an entry of their own.
const QString kIndexKey = QStringLiteral("frothly.keys");

// Errors that mean no keychain can be used (a missing entry is no such error).
bool meansUnavailable(QKeychain::Error error) {
    switch (error) {
        case QKeychain::NoError:
        case QKeychain::EntryNotFound:
        case QKeychain::CouldNotDeleteEntry:
            return false;
        case QKeychain::AccessDeniedByUser:
        case QKeychain::AccessDenied:
        case QKeychain::NoBackendAvailable:
        case QKeychain::NotImplemented:
        case QKeychain::OtherError:
            return true;
    }
    return true;
}

struct ReadResult {
    bool answered = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString errorString;
    QString text;
};

class KeychainStore final : public SecureStore {
public:
    KeychainStore(QString service, engine::Console& console)
        : m_service(std::move(service)), m_console(console) {}

    ~KeychainStore() override {
        if ((m_running || !m_queue.empty()) && QCoreApplication::instance()) {
            QEventLoop loop;
            m_flushLoop = &loop;
            QTimer::singleShot(kFlushTimeoutMs, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            m_flushLoop = nullptr;
        }
    }

    std::optional<std::string> read(const std::string& key) override {
        loadOnce();
        auto it = m_values.find(key);
        if (it == m_values.end()) return std::nullopt;
        return it->second;
    }

    bool write(const std::string& key, const std::string& value) override {
        loadOnce();
        if (!m_available || QString::fromStdString(key) == kIndexKey) return false;
        bool isNew = m_values.find(key) == m_values.end();
        m_values[key] = value;
        // The index first: an interrupted run then leaves at worst a listed key without an entry.
        if (isNew) enqueueIndex();
        enqueue({QString::fromStdString(key), value});
        return true;
    }

    void remove(const std::string& key) override {
        loadOnce();
        if (!m_available || QString::fromStdString(key) == kIndexKey) return;
        bool known = m_values.erase(key) > 0;
        enqueue({QString::fromStdString(key), std::nullopt});
        if (known) enqueueIndex();
    }

    bool available() override {
        loadOnce();
        return m_available;
    }

private:
    struct Op {
        QString key;
        std::optional<std::string> value;  // absent: delete the entry
    };

    void loadOnce() {
        if (m_loaded) return;
        m_loaded = true;
        if (!QCoreApplication::instance()) {
            becomeUnavailable(QStringLiteral("no Qt application is running"));
            return;
        }
        QDeadlineTimer deadline(kLoadTimeoutMs);
        ReadResult index = readNow(kIndexKey, deadline);
        if (!checkLoad(index)) return;
        if (index.error == QKeychain::EntryNotFound) return;
        const QStringList keys = index.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& key : keys) {
            ReadResult entry = readNow(key, deadline);
            if (!checkLoad(entry)) return;
            if (entry.error == QKeychain::NoError) m_values[key.toStdString()] = entry.text.toStdString();
        }
    }

    bool checkLoad(const ReadResult& result) {
        if (!result.answered) {
            becomeUnavailable(
                QStringLiteral("the keychain did not answer within %1 s").arg(kLoadTimeoutMs / 1000));
            return false;
        }
        if (meansUnavailable(result.error)) {
            becomeUnavailable(QStringLiteral("error %1: %2").arg(int(result.error)).arg(result.errorString));
            return false;
        }
        return true;
    }

    // One read, waited for in a nested loop; only made while the store loads.
    ReadResult readNow(const QString& key, const QDeadlineTimer& deadline) {
        ReadResult result;
        QEventLoop loop;
        auto* job = new QKeychain::ReadPasswordJob(m_service);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(key);
        // The loop is the receiver, so an answer after the time-out reaches nothing.
        QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* finished) {
            auto* reader = static_cast<QKeychain::ReadPasswordJob*>(finished);
            result.answered = true;
            result.error = reader->error();
            result.errorString = reader->errorString();
            result.text = reader->textData();
            loop.quit();
        });
        QTimer::singleShot(std::max<qint64>(0, deadline.remainingTime()), &loop, &QEventLoop::quit);
        job->start();
        if (!result.answered) loop.exec(QEventLoop::ExcludeUserInputEvents);
        return result;
    }

    void enqueueIndex() {
        if (m_values.empty()) {
            enqueue({kIndexKey, std::nullopt});
            return;
        }
        std::string keys;
        for (const auto& [key, value] : m_values) keys += key + '\n';
        enqueue({kIndexKey, keys});
    }

    void enqueue(Op op) {
        m_queue.push_back(std::move(op));
        startNext();
    }

    void startNext() {
        if (m_running) return;
        if (m_queue.empty() || !m_available) {
            m_queue.clear();
            if (m_flushLoop) m_flushLoop->quit();
            return;
        }
        Op op = std::move(m_queue.front());
        m_queue.pop_front();
        QKeychain::Job* job;
        if (op.value) {
            auto* writer = new QKeychain::WritePasswordJob(m_service);
            writer->setTextData(QString::fromStdString(*op.value));
            job = writer;
        } else {
            job = new QKeychain::DeletePasswordJob(m_service);
        }
        job->setKey(op.key);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        // m_context dies with the store, which drops this connection.
        QObject::connect(job, &QKeychain::Job::finished, m_context.get(),
                         [this](QKeychain::Job* finished) { jobFinished(finished); });
        m_running = true;
        job->start();
    }

    void jobFinished(QKeychain::Job* job) {
        m_running = false;
        if (meansUnavailable(job->error()))
            becomeUnavailable(QStringLiteral("error %1: %2").arg(int(job->error())).arg(job->errorString()));
        startNext();
    }

    void becomeUnavailable(const QString& why) {
        if (!m_available) return;
        m_available = false;
        m_values.clear();
        m_queue.clear();
        m_console.print("Secure storage unavailable for \"" + m_service.toStdString() + "\" (" +
                        why.toStdString() +
                        "): the sign-in password is not kept, so automatic sign-in will not work; "
                        "unlock or start the system keychain (secret service) to keep it");
    }

    QString m_service;
    engine::Console& m_console;
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
    std::map<std::string, std::string> m_values;
    std::deque<Op> m_queue;
    bool m_running = false;
    bool m_loaded = false;
    bool m_available = true;
    QEventLoop* m_flushLoop = nullptr;
};

}  // namespace

std::unique_ptr<SecureStore> makeKeychainStore(const std::string& dataFolder, engine::Console& console) {
    QString folder = QDir::cleanPath(QDir(QString::fromStdString(dataFolder)).absolutePath());
    return std::make_unique<KeychainStore>(QStringLiteral("Frothly ") + folder, console);
}

}  // namespace services
