// Where pictures and fonts come from: the app folders, picture variants by pixel density, the
// font map. One per runtime; display objects that need a picture or a font take it.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/forward.h"

namespace engine {

enum class Folder { Resource, Documents, Cache, Temporary };

struct Folders {
    std::string resource;   // shipped pictures and fonts
    std::string documents;  // kept across runs
    std::string cache;      // may be cleared by the system
    std::string temporary;
};

class Assets {
public:
    Assets(Folders folders, double pixelsPerUnit, Console& console);
    ~Assets();

    const Folders& folders() const { return m_folders; }
    std::string pathOf(const std::string& file, Folder folder) const;
    double pixelsPerUnit() const { return m_pixelsPerUnit; }

    // The picture for a file name, choosing "@2x" / "@3x" / "@4x" files in the resource folder by
    // density; nothing (and one console line naming it) when the file is missing or its header
    // unreadable. Its pixels are decoded when it is painted.
    std::shared_ptr<ImageData> image(const std::string& file, Folder folder = Folder::Resource);
    // Forgets cached pictures of a folder (a file there was replaced).
    void forget(const std::string& file, Folder folder);

    // The face for a font name of the app ("Roboto-Regular"), its font files registered the
    // first time it is asked for; an unknown name is taken as a family name at normal weight.
    struct FontFace {
        std::string family;
        int weight = 400;         // CSS-style: 400 regular, 700 bold
        std::string latinFamily;  // for letters the face lacks (Thai faces without Latin)
        double sizeScale = 1;     // a stand-in face drawn at this share of the asked size
    };
    FontFace fontFace(const std::string& fontName);
    // Reads fonts/fontmap.json from the resource folder. Its font files wait until a text asks
    // for their face, so that only the faces in use take memory and start-up time.
    void loadFonts();
    // How many font files have been registered so far.
    size_t registeredFontFiles() const { return m_fontFiles.size(); }
    Console& console() { return m_console; }

private:
    Folders m_folders;
    double m_pixelsPerUnit;
    Console& m_console;
    // Pictures while something holds them; larger and downloaded ones go with the last holder.
    std::map<std::string, std::weak_ptr<ImageData>> m_images;
    std::map<std::string, std::shared_ptr<ImageData>> m_keptImages;  // small shipped ones
    std::map<std::string, bool> m_reportedMissing;
    // A face of the font map and the files it registers when first asked for.
    struct MappedFont {
        FontFace face;
        std::string file, latinFile;
        bool registered = false;
    };
    std::string registerFontFile(const std::string& file);
    std::map<std::string, MappedFont> m_fonts;
    std::map<std::string, std::string> m_fontFiles;  // file -> the family it holds ("" if it failed)
};

}  // namespace engine
