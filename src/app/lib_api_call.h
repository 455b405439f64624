// `apiCall`: the one request function of the back-end client. A form-encoded POST to a named
// endpoint; network failures are reported here, every other outcome goes to the callback, which
// is called exactly once. The one exception: when the back-end refuses the session's token
// (HTTP 401 with `error` "invalid_token" for the `mem_token` the app holds), the app signs out,
// which cancels every request, this one included.
#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "requests.h"

namespace app {

using json = nlohmann::json;
using ApiCallback = std::function<void(const json& answer)>;

// The record a callback gets when no usable answer exists.
json failureRecord();

// Parameters: a record of name to text or number; null values are left out. The handle stops
// the request (no callback then); every request is also stopped by `cancelAllRequests`.
Request apiCall(const std::string& endpoint, const json& params, ApiCallback callback,
                const std::string& method = "POST");

// The form body: every present pair followed by "&".
std::string formBody(const json& params);
// The parameters as the console shows them, secrets masked.
std::string maskedParams(const json& params);

// The request time-out (90 s); tests shorten it.
void setApiTimeoutMs(int ms);

}  // namespace app
