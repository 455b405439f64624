// The process's font configuration: the app shows only the faces it ships (resources/fonts), so
// its configuration names those files and no system font folder, and the system's font caches are
// never read: a desktop with a thousand faces costs megabytes of caches and of Qt's font list
// otherwise, and texts look the same on every machine. A configuration named in FONTCONFIG_FILE
// is used instead (to let texts fall back to the system's faces).
#pragma once
#include <string>

namespace engine {

// Once per process, right after the Qt application is made and before its first text; later
// calls do nothing.
void useApplicationFontsOnly(const std::string& fontsFolder);
// The system's configuration from now on, for a web browser whose pages name any face; the faces
// Qt has already found stay as they are.
void useSystemFonts();

}  // namespace engine
