// Connection events as a channel's subscriber hears them, and how a request to the service
// ended, translated from the HTTP exchange at the client's edge.
#pragma once
#include "engine/http.h"

namespace services {

enum class RealtimeStatus {
    Connected,     // the first good answer for this subscription
    Disconnected,  // the link failed after it had been up
    Reconnected,   // the link is back after a failure
    Error,         // the link failed before it was ever up for this subscription
};

enum class RequestCategory {
    Ok,            // 2xx (the body is still to be read)
    NetworkIssue,  // no answer: refused, unreachable, closed early, TLS failure
    Timeout,       // no complete answer within our time-out
    AccessDenied,  // 403: bad signature, missing or wrong auth
    BadRequest,    // other 4xx: malformed parameters, too large
    RateLimited,   // 429
    ServerError,   // 5xx and statuses outside these ranges
    Malformed,     // a 2xx whose body is not the documented answer (a captive portal, say)
};

RequestCategory categoryOf(const engine::HttpResponse& response);

// Whether retrying soon can help (the network or the server); refusals are retried slowly.
bool isTransient(RequestCategory category);

}  // namespace services
