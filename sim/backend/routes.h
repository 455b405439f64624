// The four kinds of address the back-end serves: the API, the media folder, the payment pages
// and the operator endpoints.
#pragma once
#include <nlohmann/json.hpp>
#include "sim/backend/context.h"
#include "sim/http/http_types.h"
#include "sim/http/responder.h"

namespace sim::backend {

// path after "/apis/frothlyv1.1/"; answers at once, or after password work
void serveApi(Context& ctx, const http::Request& request, const QString& endpoint, http::Responder responder);
// path after "/apis/media/"
http::Reply serveMedia(const Context& ctx, const http::Request& request, const QString& path);
// path after "/apis/payment/"
http::Reply servePaymentPage(Context& ctx, const http::Request& request, const QString& path);
// path after "/operator/"
http::Reply serveOperator(Context& ctx, const http::Request& request, const QString& path);

http::Reply jsonReply(const nlohmann::json& answer, int status = 200);

}  // namespace sim::backend
