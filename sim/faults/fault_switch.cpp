// Fault names, the switch's table, and what each fault makes of a request.
#include "sim/faults/fault_switch.h"
#include <nlohmann/json.hpp>
#include "sim/faults/wrong_types.h"

namespace sim::faults {
namespace {

// Holds at most one fault per service and endpoint and applies it to requests. serve() looks the
// fault up for each request, then answers by itself, keeps the responder unanswered, or prepares
// the responder to spoil the answer and runs the handler. The name tables translate in both
// directions, so a new fault or service needs a row here, and a new fault also needs a case in
// serve().
constexpr std::pair<Fault, const char*> kFaultNames[] = {
    {Fault::Status500, "status-500"},
    {Fault::Html502, "html-502"},
    {Fault::Status504, "status-504"},
    {Fault::Hang, "hang"},
    {Fault::Close, "close"},
    {Fault::Malformed, "malformed"},
    {Fault::WrongTypes, "wrong-types"},
    {Fault::Empty, "empty"},
    {Fault::Status403, "status-403"},
};

constexpr std::pair<Service, const char*> kServiceNames[] = {
    {Service::Backend, "backend"}, {Service::Gateway, "gateway"}, {Service::Realtime, "realtime"}};

http::Reply jsonFailure(int status, const char* message) {
    return http::Reply::json(nlohmann::json{{"Status", "fail"}, {"Message", message}}.dump(), status);
}

void retypeBody(http::Reply& reply) {
    // With exceptions off, a parse failure gives a discarded value, and a body that is not JSON
    // then stays as it was.
    const auto answer = nlohmann::json::parse(reply.body.toStdString(), nullptr, false);
    if (!answer.is_discarded()) reply.body = QByteArray::fromStdString(withWrongTypes(answer).dump());
}

}  // namespace

std::optional<Fault> faultNamed(const std::string& name) {
    for (const auto& [fault, text] : kFaultNames)
        if (name == text) return fault;
    return std::nullopt;
}

const char* faultName(Fault fault) {
    for (const auto& [f, text] : kFaultNames)
        if (f == fault) return text;
    return "unknown";
}

std::optional<Service> serviceNamed(const std::string& name) {
    for (const auto& [service, text] : kServiceNames)
        if (name == text) return service;
    return std::nullopt;
}

const char* serviceName(Service service) {
    for (const auto& [s, text] : kServiceNames)
        if (s == service) return text;
    return "unknown";
}

bool faultFits(Service service, Fault fault) {
    // True when both sides agree: Realtime with Status403, or another service with another fault.
    // Realtime with Hang is true against false, so it does not fit.
    return (service == Service::Realtime) == (fault == Fault::Status403);
}

void FaultSwitch::set(Service service, const std::string& endpoint, Fault fault) {
    // Replaces an earlier fault on the same endpoint. faultFits() is not consulted here, so
    // callers check it first.
    m_faults[{service, endpoint}] = fault;
}

void FaultSwitch::clear(Service service, const std::string& endpoint) { m_faults.erase({service, endpoint}); }

std::optional<Fault> FaultSwitch::active(Service service, const std::string& endpoint) const {
    const auto found = m_faults.find({service, endpoint});
    if (found == m_faults.end()) return std::nullopt;
    return found->second;
}

// Takes over the responder and passes it on, stores it or answers with it. The fault is read once
// at the start, so a later set() or clear() does not alter a request already under way, and
// clear() does not release the ones held in m_hung.
void FaultSwitch::serve(Service service, const std::string& endpoint, http::Responder responder,
                        const std::function<void(http::Responder)>& handler) {
    const auto fault = active(service, endpoint);
    if (!fault) return handler(std::move(responder));
    switch (*fault) {
        case Fault::Status500:
            return responder.send(jsonFailure(500, "Internal server error"));
        case Fault::Html502:
            return responder.send(
                http::Reply::html("<html><head><title>502 Bad Gateway</title></head><body>"
                                  "<h1>502 Bad Gateway</h1></body></html>",
                                  502));
        case Fault::Status504:
            return responder.send(jsonFailure(504, "Gateway time-out"));
        case Fault::Hang:
            // Pruning before each addition keeps abandoned requests from piling up.
            hungRequests();  // forgets the clients that gave up
            m_hung.push_back(std::move(responder));
            return;
        case Fault::Close:
            // This must precede the handler call, which moves the responder away; the same goes
            // for the two setTamper() calls below.
            responder.setCutMidBody();
            return handler(std::move(responder));
        case Fault::Malformed:
            // Integer halving: a body of 101 bytes keeps its first 50.
            responder.setTamper([](http::Reply& reply) { reply.body.truncate(reply.body.size() / 2); });
            return handler(std::move(responder));
        case Fault::WrongTypes:
            responder.setTamper(retypeBody);
            return handler(std::move(responder));
        case Fault::Empty:
            // The handler is not run, so the request has no effect behind this apparent success.
            return responder.send(http::Reply::json("", 200));
        case Fault::Status403:
            return responder.send(jsonFailure(403, "Forbidden"));
    }
}

// Counting also discards the responders whose clients have left, which is why the method is not
// const.
size_t FaultSwitch::hungRequests() {
    std::erase_if(m_hung, [](const http::Responder& r) { return r.clientGone(); });
    return m_hung.size();
}

}  // namespace sim::faults
