// A real-time subscriber speaking HTTP/1.1 on its own socket, as light as a client can be: keeps
// one subscribe long-poll out on its channel and counts the messages that come.
#pragma once
#include <QTcpSocket>
#include <charconv>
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
        size_t length = 0;
        if (std::from_chars(m_buffer.data() + lengthAt + 16, m_buffer.data() + headerEnd, length).ec !=
            std::errc())
            return m_socket.abort();
        if (m_buffer.size() < headerEnd + 4 + length) return;
        const auto answer = nlohmann::json::parse(m_buffer.substr(headerEnd + 4, length), nullptr, false);
        m_buffer.erase(0, headerEnd + 4 + length);
        const auto cursor = answer.is_object() ? answer.value("t", nlohmann::json()) : nlohmann::json();
        const std::string next = cursor.is_object() ? cursor.value("t", "") : "";
        // A refused or unreadable answer leaves the subscriber silent.
        if (std::from_chars(next.data(), next.data() + next.size(), m_cursor).ec != std::errc())
            return m_socket.abort();
        ++m_answers;
        m_received += answer.value("m", nlohmann::json::array()).size();
        poll();
    }

    QTcpSocket m_socket;
    quint16 m_port;
    std::string m_subscribeKey, m_channel, m_auth;
    uint64_t m_cursor;
    std::string m_buffer;
    size_t m_received = 0, m_answers = 0;
};
