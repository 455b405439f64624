// A real-time subscriber speaking HTTP/1.1 on its own socket, as light as a client can be: keeps
// one subscribe long-poll out on its channel and counts the messages that come.
#pragma once
#include <QTcpSocket>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

class RawSubscriber {
public:
    // A cursor of 0 starts with the handshake, which answers the current cursor and no message.
    RawSubscriber(quint16 port, std::string subscribeKey, std::string channel, uint64_t cursor,
                  std::string auth = {})
        : m_port(port),
          m_subscribeKey(std::move(subscribeKey)),
          m_channel(std::move(channel)),
          m_auth(std::move(auth)),
          m_cursor(cursor) {
        QObject::connect(&m_socket, &QTcpSocket::connected, [this] { poll(); });
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { read(); });
        m_socket.connectToHost("127.0.0.1", m_port);
    }
    size_t received() const { return m_received; }
    size_t answers() const { return m_answers; }

private:
    void poll() {
        const std::string request =
            "GET /v2/subscribe/" + m_subscribeKey + "/" + m_channel + "/0?tt=" + std::to_string(m_cursor) +
            "&uuid=raw" + (m_auth.empty() ? "" : "&auth=" + m_auth) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        m_socket.write(request.data(), static_cast<qint64>(request.size()));
    }
    void read() {
        m_buffer += m_socket.readAll().toStdString();
        const size_t headerEnd = m_buffer.find("\r\n\r\n");
        if (headerEnd == std::string::npos) return;
        const size_t lengthAt = m_buffer.find("Content-Length: ");
        if (lengthAt == std::string::npos || lengthAt > headerEnd) return m_socket.abort();
        const size_t length = std::stoul(m_buffer.substr(lengthAt + 16));
        if (m_buffer.size() < headerEnd + 4 + length) return;
        const auto answer = nlohmann::json::parse(m_buffer.substr(headerEnd + 4, length), nullptr, false);
        m_buffer.erase(0, headerEnd + 4 + length);
        if (!answer.is_object() || !answer.contains("t")) return m_socket.abort();  // refused: stays silent
        ++m_answers;
        m_received += answer.value("m", nlohmann::json::array()).size();
        m_cursor = std::stoull(answer["t"].value("t", "0"));
        poll();
    }

    QTcpSocket m_socket;
    quint16 m_port;
    std::string m_subscribeKey, m_channel, m_auth;
    uint64_t m_cursor;
    std::string m_buffer;
    size_t m_received = 0, m_answers = 0;
};
