// One HTTP/1.1 POST of a form to a plain address on this machine ("http://127.0.0.1:PORT/path"),
// for whole-process benchmarks that prepare the world they then measure.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <charconv>
#include <string>

// The answer's body, or "" when the address is not a loopback one or the exchange failed; waits
// 10 s at most for each read.
inline std::string postForm(const std::string& url, const std::string& authorization, const std::string& form) {
    const std::string scheme = "http://127.0.0.1:";
    if (url.rfind(scheme, 0) != 0) return {};
    const size_t pathAt = url.find('/', scheme.size());
    if (pathAt == std::string::npos) return {};
    int port = 0;
    if (std::from_chars(url.data() + scheme.size(), url.data() + pathAt, port).ec != std::errc() || port <= 0 ||
        port > 65535)
        return {};

    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return {};
    timeval wait{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "POST " + url.substr(pathAt) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                    "Authorization: " + authorization +
                                    "\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
                                    "Content-Length: " + std::to_string(form.size()) +
                                    "\r\nConnection: close\r\n\r\n" + form;
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, n);
        }
    }
    close(fd);
    const size_t bodyAt = answer.find("\r\n\r\n");
    return bodyAt == std::string::npos ? std::string() : answer.substr(bodyAt + 4);
}
