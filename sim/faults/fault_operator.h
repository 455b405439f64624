// The operator's endpoints of the fault switch, under "/operator/faults":
//   GET    faults                                      every fault set
//   POST   faults/<service>/<endpoint>/<fault>         sets it (backend, gateway, realtime)
//   DELETE faults/<service>/<endpoint>[/<fault>]       clears it
//   POST   faults/realtime/restart                     the real-time service drops every held
//                                                      poll and listens again, keeping its store
// The caller checks the operator's authorization before handing a request here.
#pragma once
#include <QString>
#include "sim/faults/fault_switch.h"
#include "sim/http/http_types.h"

namespace sim::faults {

// `path` is what follows "faults" ("" or "/backend/washlist/hang").
http::Reply serveFaultOperator(FaultSwitch& faults, const http::Request& request, const QString& path,
                               const std::function<void()>& restartRealtime);

}  // namespace sim::faults
