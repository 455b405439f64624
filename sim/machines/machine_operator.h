// The world operator's endpoint for the machines, under "/operator/machines":
//   GET    /operator/machines                              every machine, its phase and faults
//   POST   /operator/machines/<asset_id>/faults/<fault>    injects the fault
//   DELETE /operator/machines/<asset_id>/faults/<fault>    clears it
// Faults: no-ping-answer, drop-start-ack, ack-id-as-text, power-failure, pause, offline.
// The caller checks the operator's authorization before handing a request here.
#pragma once
#include <QString>

#include "sim/http/http_types.h"

namespace sim::machines {

class Machines;

// `path` is what follows "/operator/machines" ("" or "/12/faults/pause").
http::Reply serveMachineOperator(Machines& machines, const http::Request& request, const QString& path);

}  // namespace sim::machines
