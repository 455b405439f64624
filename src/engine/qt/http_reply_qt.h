// Private to the engine's Qt side: a finished QNetworkReply in the engine's terms.
#pragma once
#include <QNetworkReply>

#include "engine/http.h"

namespace engine {

HttpOutcome outcomeOf(QNetworkReply::NetworkError error);
// Everything of a finished reply that is left to read; `timedOutAfterMs` > 0 when the client
// aborted it at its time-out.
HttpResponse responseOf(QNetworkReply& reply, int timedOutAfterMs);

}  // namespace engine
