// The request owner and the process-wide list of requests in flight.
#include "requests.h"

#include <algorithm>

namespace app {

namespace {

void dropEnded(std::vector<Request>& requests) {
    std::erase_if(requests, [](const Request& r) { return !r.active(); });
}

Requests& inFlight() {
    static Requests all;
    return all;
}

}  // namespace

Requests& Requests::operator=(Requests&& other) noexcept {
    if (this != &other) {
        cancelAll();
        m_requests = std::exchange(other.m_requests, {});
    }
    return *this;
}

Request Requests::add(Request request) {
    dropEnded(m_requests);
    if (request.active()) m_requests.push_back(request);
    return request;
}

void Requests::cancelAll() {
    // Cancelling may run code that adds requests: work from a copy.
    auto requests = std::move(m_requests);
    m_requests.clear();
    for (auto& r : requests) r.cancel();
}

int Requests::active() const {
    return static_cast<int>(
        std::count_if(m_requests.begin(), m_requests.end(), [](const Request& r) { return r.active(); }));
}

Request trackRequest(Request request) { return inFlight().add(request); }

void cancelAllRequests() { inFlight().cancelAll(); }

}  // namespace app
