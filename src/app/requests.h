// Request lifetimes: every back-end request, upload and download returns a handle; what asks
// keeps its handles in a `Requests` owner, which cancels those still out when it goes. Sign-out
// cancels every request in flight. A cancelled request never calls back.
#pragma once
#include <utility>
#include <vector>

#include "engine/http.h"

namespace app {

using Request = engine::HttpHandle;

// The requests one screen or object has out; cancels them all when it is destroyed.
class Requests {
public:
    Requests() = default;
    Requests(const Requests&) = delete;
    Requests& operator=(const Requests&) = delete;
    Requests(Requests&& other) noexcept : m_requests(std::exchange(other.m_requests, {})) {}
    // Cancels what this one had out and takes over the other's requests.
    Requests& operator=(Requests&& other) noexcept;
    ~Requests() { cancelAll(); }

    // Keeps `request` until it ends or is cancelled; returns it.
    Request add(Request request);
    void cancelAll();
    // Requests still waiting for an answer.
    int active() const;

private:
    std::vector<Request> m_requests;
};

// Every request the app sends passes through here, so that sign-out can stop them all.
Request trackRequest(Request request);
void cancelAllRequests();

}  // namespace app
