// The app as a child process under the driver: one JSON command a line in, one answer a line out.
#pragma once
#include <QProcess>
#include <QStringList>
#include <nlohmann/json.hpp>

class AppProcess {
public:
    explicit AppProcess(QStringList args) {
        m_process.setProgram(FROTHLY_BIN);
        m_process.setArguments(args);
        m_process.start();
    }
    ~AppProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Sends one command and reads its one answer line (at most 30 s of real time).
    nlohmann::json send(const nlohmann::json& command) {
        m_process.write(QByteArray::fromStdString(command.dump() + "\n"));
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(30000))
                return nlohmann::json{{"ok", false}, {"error", "no answer"}};
        return nlohmann::json::parse(m_process.readLine().toStdString(), nullptr, false);
    }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};
