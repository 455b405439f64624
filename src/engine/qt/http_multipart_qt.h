// Private to the engine's Qt side: multipart/form-data bodies from MultipartPart lists.
#pragma once
#include <QHttpMultiPart>
#include <memory>
#include <vector>

#include "engine/http.h"

namespace engine {

// The body, with a random boundary; it must outlive the reply that sends it.
std::unique_ptr<QHttpMultiPart> multipartOf(const std::vector<MultipartPart>& parts);

}  // namespace engine
