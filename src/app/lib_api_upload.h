// `uploadImage`: a photo from the cache folder sent as multipart form data, with a progress
// overlay over the whole screen; network and answer failures are reported here.
#pragma once
#include "lib_api_call.h"

namespace app::api {

// Parameters `file` (a file name in the cache folder) and `mod` (sent as the "module" header).
Request uploadImage(const json& params, ApiCallback cb);

// The upload time-out (300 s); tests shorten it.
void setUploadTimeoutMs(int ms);

}  // namespace app::api
