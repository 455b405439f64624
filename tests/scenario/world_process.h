// frothly-world in a process of its own on a data folder: the settings line it prints once it
// listens, a stop as an operator ends it and a crash as the system kills it.
#pragma once
#include <QProcess>
#include <QStringList>
#include <nlohmann/json.hpp>

class WorldProcess {
public:
    // Starts the world and waits for its settings line (at most 30 s of real time).
    explicit WorldProcess(QStringList args) {
        m_process.setProgram(FROTHLY_WORLD_BIN);
        m_process.setArguments(args);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start();
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(30000)) return;
        m_settings = nlohmann::json::parse(m_process.readLine().toStdString(), nullptr, false);
    }
    ~WorldProcess() { crash(); }

    // Its settings, or not an object when it never printed them.
    const nlohmann::json& settings() const { return m_settings; }
    std::string setting(const char* key) const {
        return m_settings.is_object() ? m_settings.value(key, "") : "";
    }

    // SIGTERM: the world closes its database and ends.
    void stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        m_process.waitForFinished(10000);
    }
    // SIGKILL: the world ends wherever it is, as in a power cut of its process.
    void crash() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
    nlohmann::json m_settings;
};
