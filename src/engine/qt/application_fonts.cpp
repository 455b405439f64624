// A font configuration of the shipped font files, made current before Qt asks fontconfig for
// its first font, so that fontconfig never loads the system's.
#include "engine/qt/application_fonts.h"

#include <fontconfig/fontconfig.h>
#include <QDir>

namespace engine {

namespace {
bool applicationFontsOnly = false;
}

void useApplicationFontsOnly(const std::string& fontsFolder) {
    static bool configured = false;
    if (configured || !qEnvironmentVariableIsEmpty("FONTCONFIG_FILE")) return;
    configured = true;
    FcConfig* config = FcConfigCreate();
    if (!config) return;
    const QDir folder(QString::fromStdString(fontsFolder));
    for (const QString& name : folder.entryList({"*.ttf", "*.otf"}, QDir::Files, QDir::Name))
        FcConfigAppFontAddFile(config,
                               reinterpret_cast<const FcChar8*>(folder.filePath(name).toUtf8().constData()));
    // Current, it holds its own reference.
    applicationFontsOnly = FcConfigSetCurrent(config);
    FcConfigDestroy(config);
}

void useSystemFonts() {
    if (!applicationFontsOnly) return;
    applicationFontsOnly = false;
    FcInitReinitialize();
}

}  // namespace engine
