// Reads the text of a QR code in a picture file (PNG, JPEG, ...), as the scanner's picture
// choice does.
#pragma once
#include <optional>
#include <string>

namespace services {

// The code's text, or nothing with `error` saying why (no such picture, no code in it).
std::optional<std::string> decodeQrPicture(const std::string& path, std::string& error);

}  // namespace services
