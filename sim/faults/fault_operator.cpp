// Switching faults on and off by the operator's hand.
#include "sim/faults/fault_operator.h"
#include <QStringList>
#include <nlohmann/json.hpp>

namespace sim::faults {
namespace {

using nlohmann::json;

// Turns operator requests into changes of the FaultSwitch and answers in JSON.
// serveFaultOperator() handles the listing and the restart first, then reads the rest as setting
// or clearing, and checks service, endpoint and, when setting, the fault before it touches the
// switch. Listing, setting and clearing all answer with the full table as it then stands.
http::Reply answer(const json& body, int status = 200) { return http::Reply::json(body.dump(), status); }

http::Reply fail(const std::string& message, int status) {
    return answer({{"Status", "fail"}, {"Message", message}}, status);
}

// Entries follow the map's key order, by service and then endpoint, not the order in which they
// were set.
json faultList(const FaultSwitch& faults) {
    json list = json::array();
    for (const auto& [where, fault] : faults.all())
        list.push_back(
            {{"service", serviceName(where.first)}, {"endpoint", where.second}, {"fault", faultName(fault)}});
    return list;
}

}  // namespace

http::Reply serveFaultOperator(FaultSwitch& faults, const http::Request& request, const QString& path,
                               const std::function<void()>& restartRealtime) {
    // Skipping empty parts makes "" and "/" the same request and ignores a trailing slash.
    const QStringList parts = path.split('/', Qt::SkipEmptyParts);
    if (parts.isEmpty() && request.method == "GET")
        return answer({{"Status", "success"}, {"ResultValues", faultList(faults)}});
    if (parts == QStringList{"realtime", "restart"} && request.method == "POST") {
        restartRealtime();
        return answer({{"Status", "success"},
                       {"Message", "The real-time service dropped its polls and listens again."}});
    }
    const bool setting = request.method == "POST" && parts.size() == 3;
    // A fault name in a DELETE is accepted but not compared: the endpoint holds one fault at most,
    // and that one is cleared whatever its name.
    const bool clearing = request.method == "DELETE" && (parts.size() == 2 || parts.size() == 3);
    // Past this point parts[0] and parts[1] exist; parts[2] is certain only when setting.
    if (!setting && !clearing) return fail("Unknown fault endpoint faults" + path.toStdString(), 404);
    const auto service = serviceNamed(parts[0].toStdString());
    if (!service)
        return fail("Unknown service " + parts[0].toStdString() + ": use backend, gateway or realtime", 404);
    const std::string endpoint = parts[1].toStdString();
    // The gateway and the real-time service meet faults at one endpoint each.
    const char* only = *service == Service::Gateway    ? "tokens"
                       : *service == Service::Realtime ? "subscribe"
                                                       : nullptr;
    if (only && endpoint != only)
        return fail("The " + parts[0].toStdString() + " takes faults only at " + only, 404);
    if (clearing) {
        // Clearing an endpoint that has no fault also succeeds.
        faults.clear(*service, endpoint);
        return answer({{"Status", "success"}, {"ResultValues", faultList(faults)}});
    }
    const auto fault = faultNamed(parts[2].toStdString());
    // An unknown name and a fault that does not suit the service get the same 400; the null test
    // must come first because faultFits() needs a value.
    if (!fault || !faultFits(*service, *fault)) {
        return fail(
            "Fault " + parts[2].toStdString() + " does not fit " + parts[0].toStdString() +
                ": the real-time service takes status-403; the others status-500, html-502, status-504, "
                "hang, close, malformed, wrong-types or empty",
            400);
    }
    faults.set(*service, endpoint, *fault);
    return answer({{"Status", "success"}, {"ResultValues", faultList(faults)}});
}

}  // namespace sim::faults
