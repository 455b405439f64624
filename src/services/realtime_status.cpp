// Translation of HTTP outcomes and statuses into request categories.
#include "services/realtime_status.h"

namespace services {

namespace {

// Sorts each HTTP response into one category, from which the client chooses its retry delay.
// categoryOf() looks at the outcome first and at the status only when an answer arrived;
// isTransient() then separates short waits from long ones.
RequestCategory categoryOfStatus(int status) {
    if (engine::isSuccessStatus(status)) return RequestCategory::Ok;
    if (status == 403) return RequestCategory::AccessDenied;
    if (status == 429) return RequestCategory::RateLimited;
    // 403 and 429 have to be tested before this range, which would otherwise take them in. A 404
    // lands here.
    if (status >= 400 && status < 500) return RequestCategory::BadRequest;
    return RequestCategory::ServerError;
}

}  // namespace

RequestCategory categoryOf(const engine::HttpResponse& response) {
    switch (response.outcome) {
        case engine::HttpOutcome::Answered:
            return categoryOfStatus(response.status);
        case engine::HttpOutcome::NetworkError:
            return RequestCategory::NetworkIssue;
        case engine::HttpOutcome::Timeout:
            return RequestCategory::Timeout;
        case engine::HttpOutcome::Cancelled:
            return RequestCategory::NetworkIssue;  // by the network stack
    }
    return RequestCategory::NetworkIssue;
}

// In the client's retryDelayMs(), false means waiting the full 60 s from the first failure, true a
// first retry after 500 ms.
bool isTransient(RequestCategory category) {
    switch (category) {
        case RequestCategory::NetworkIssue:
        case RequestCategory::Timeout:
        case RequestCategory::RateLimited:
        case RequestCategory::ServerError:
        case RequestCategory::Malformed:
            return true;
        case RequestCategory::Ok:
        case RequestCategory::AccessDenied:
        case RequestCategory::BadRequest:
            return false;
    }
    return true;
}

}  // namespace services
