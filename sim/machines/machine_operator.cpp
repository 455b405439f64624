// Listing machines and switching their faults.
#include "sim/machines/machine_operator.h"

#include <QStringList>
#include <nlohmann/json.hpp>

#include "sim/machines/machines.h"

namespace sim::machines {
namespace {

using nlohmann::json;

// Turns operator requests into either a JSON list of machines or a switched fault. A request that
// is not a listing is checked for its shape first, then the fault name, then the machine, and the
// first failure decides the answer. Records are read from the live controllers, so the reply to a
// switch shows the phase and faults after it.
http::Reply answer(const json& body, int status = 200) { return http::Reply::json(body.dump(), status); }

http::Reply fail(const std::string& message, int status) {
    return answer({{"Status", "fail"}, {"Message", message}}, status);
}

const char* phaseName(MachineController::Phase phase) {
    switch (phase) {
        case MachineController::Phase::Idle:
            return "idle";
        case MachineController::Phase::Starting:
            return "starting";
        case MachineController::Phase::Running:
            return "running";
        case MachineController::Phase::Stopped:
            return "stopped";
        case MachineController::Phase::Finished:
            return "finished";
    }
    return "unknown";
}

json machineRecord(const MachineController& controller) {
    json faults = json::array();
    for (Fault fault : kAllFaults)
        if (controller.hasFault(fault)) faults.push_back(std::string(faultName(fault)));
    const MachineInfo& info = controller.info();
    return {{"asset_id", info.assetId},
            {"asset_name", info.assetName},
            {"channel", info.channel},
            {"phase", phaseName(controller.phase())},
            {"faults", faults}};
}

}  // namespace

http::Reply serveMachineOperator(Machines& machines, const http::Request& request, const QString& path) {
    if ((path.isEmpty() || path == "/") && request.method == "GET") {
        json list = json::array();
        for (const auto& [assetId, controller] : machines.controllers())
            list.push_back(machineRecord(*controller));
        return answer({{"Status", "success"}, {"ResultValues", list}});
    }
    // Empty parts are dropped, so "/12/faults/pause" gives "12", "faults" and "pause", and a
    // trailing slash changes nothing.
    const QStringList parts = path.split('/', Qt::SkipEmptyParts);
    if (parts.size() != 3 || parts[1] != "faults" || (request.method != "POST" && request.method != "DELETE"))
        return fail("Unknown machine operator endpoint " + path.toStdString(), 404);
    bool isNumber = false;
    // A bad id is only noted here; with an unknown fault as well, the 400 below wins over the 404.
    const qlonglong assetId = parts[0].toLongLong(&isNumber);
    const auto fault = faultNamed(parts[2].toStdString());
    if (!fault) {
        return fail(
            "Unknown fault " + parts[2].toStdString() +
                ": use no-ping-answer, drop-start-ack, ack-id-as-text, power-failure, pause or offline",
            400);
    }
    // The order matters: setFault runs only once the id has parsed. POST passes true and DELETE
    // false, and repeating either still succeeds, as the controller ignores a fault already in
    // that state.
    if (!isNumber || !machines.setFault(assetId, *fault, request.method == "POST"))
        return fail("No machine with asset id " + parts[0].toStdString(), 404);
    // at() finds the id here, because setFault returned true only after finding it in the same
    // map.
    return answer(
        {{"Status", "success"}, {"ResultValues", machineRecord(*machines.controllers().at(assetId))}});
}

}  // namespace sim::machines
