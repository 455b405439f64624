// The world's fault switch: per service and endpoint, one fault that every request to it meets
// until it is cleared, so tests and demos can see what the app does when a server misbehaves.
// It runs on the world's event loop; the HTTP fronts ask it before answering.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include "sim/http/responder.h"

namespace sim::faults {

enum class Service { Backend, Gateway, Realtime };

enum class Fault {
    Status500,   // 500 with a JSON failure body, the handler not run
    Html502,     // 502 with an HTML error page
    Status504,   // 504 with a JSON failure body
    Hang,        // no answer at all until the client gives up
    Close,       // the handler's answer cut mid-body, then the connection dropped
    Malformed,   // the handler's answer cut to half, a 200 that is no JSON
    WrongTypes,  // the handler's answer with numbers as text, records as null, lists as objects
    Empty,       // a 200 with no body
    Status403,   // 403 as an access manager refuses (real-time subscribe)
};

std::optional<Fault> faultNamed(const std::string& name);
const char* faultName(Fault fault);
std::optional<Service> serviceNamed(const std::string& name);
const char* serviceName(Service service);
// Whether a fault can be set on that service ("subscribe" takes only status-403; the others
// take every fault but status-403).
bool faultFits(Service service, Fault fault);

class FaultSwitch {
public:
    void set(Service service, const std::string& endpoint, Fault fault);
    void clear(Service service, const std::string& endpoint);
    std::optional<Fault> active(Service service, const std::string& endpoint) const;
    // Every fault set: (service, endpoint) -> fault.
    const std::map<std::pair<Service, std::string>, Fault>& all() const { return m_faults; }

    // Answers a request to the endpoint as its fault says, running the handler where the fault
    // works on its answer; with no fault, just runs the handler.
    void serve(Service service, const std::string& endpoint, http::Responder responder,
               const std::function<void(http::Responder)>& handler);

    // Requests held without an answer whose client is still waiting.
    size_t hungRequests();

private:
    std::map<std::pair<Service, std::string>, Fault> m_faults;
    std::vector<http::Responder> m_hung;
};

}  // namespace sim::faults
