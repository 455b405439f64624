// The faults a world operator can inject into one machine, and their names on the operator
// endpoint.
#pragma once
#include <optional>
#include <string_view>

namespace sim::machines {

enum class Fault {
    NoPingAnswer,  // pings go unanswered
    DropStartAck,  // starts are lost on the way: no acknowledgement, no cycle
    AckIdAsText,   // the acknowledgement carries the transaction id as text
    PowerFailure,  // power fails mid-cycle (at once when running); clearing it restores power
    Pause,         // the cycle pauses (at once when running, else half-way); clearing resumes it
    Offline,       // pings are answered "offline" and starts are ignored
};

inline constexpr Fault kAllFaults[] = {Fault::NoPingAnswer, Fault::DropStartAck, Fault::AckIdAsText,
                                       Fault::PowerFailure, Fault::Pause,        Fault::Offline};

std::string_view faultName(Fault fault);
std::optional<Fault> faultNamed(std::string_view name);

}  // namespace sim::machines
