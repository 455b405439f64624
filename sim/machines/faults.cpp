// Fault names as the operator endpoint spells them.
#include "sim/machines/faults.h"

namespace sim::machines {

// Keeps the spelling of each fault in one switch, which the reverse lookup searches too, so the
// two directions cannot disagree.
std::string_view faultName(Fault fault) {
    switch (fault) {
        case Fault::NoPingAnswer:
            return "no-ping-answer";
        case Fault::DropStartAck:
            return "drop-start-ack";
        case Fault::AckIdAsText:
            return "ack-id-as-text";
        case Fault::PowerFailure:
            return "power-failure";
        case Fault::Pause:
            return "pause";
        case Fault::Offline:
            return "offline";
    }
    return "unknown";
}

// Matching is exact, case included. A new fault must also join kAllFaults, or its name is never
// found.
std::optional<Fault> faultNamed(std::string_view name) {
    for (Fault fault : kAllFaults)
        if (faultName(fault) == name) return fault;
    return std::nullopt;
}

}  // namespace sim::machines
