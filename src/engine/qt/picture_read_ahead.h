// Private to the engine's Qt side: the decode the read-ahead made, for the first paint.
#pragma once
#include <QImage>
#include <string>

namespace engine {

// The decode of `path` read ahead, once (waiting for it if need be): null when none was read
// ahead for that file, when it was taken before, or when it is not of the `natural` size.
QImage takePictureReadAhead(const std::string& path, QSize natural);

}  // namespace engine
