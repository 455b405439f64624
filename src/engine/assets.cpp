// Picture loading with density variants, and the font map.
#include "engine/assets.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <nlohmann/json.hpp>

#include "engine/console.h"
#include "engine/image_data.h"
#include "engine/qt/picture_reader.h"

namespace engine {

// The console is held by reference and must outlive this object. The density is fixed here, which
// is why the picture cache keys can leave it out.
Assets::Assets(Folders folders, double pixelsPerUnit, Console& console)
    : m_folders(std::move(folders)), m_pixelsPerUnit(pixelsPerUnit), m_console(console) {}
Assets::~Assets() = default;

// Only joins strings and doesn't check that the file exists. With an empty base folder the name is
// returned as it is, so a relative one resolves against the working directory.
std::string Assets::pathOf(const std::string& file, Folder folder) const {
    const std::string* base = &m_folders.resource;
    switch (folder) {
        case Folder::Resource:
            base = &m_folders.resource;
            break;
        case Folder::Documents:
            base = &m_folders.documents;
            break;
        case Folder::Cache:
            base = &m_folders.cache;
            break;
        case Folder::Temporary:
            base = &m_folders.temporary;
            break;
    }
    if (base->empty()) return file;
    return *base + "/" + file;
}

namespace {
std::string withSuffix(const std::string& file, int scale) {
    if (scale == 1) return file;
    auto dot = file.rfind('.');
    auto slash = file.rfind('/');
    std::string suffix = "@" + std::to_string(scale) + "x";
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file + suffix;
    return file.substr(0, dot) + suffix + file.substr(dot);
}

// Shipped pictures up to this many content units a side stay decoded once read: icons, row
// pictures and masks are asked for again and again, and all of them together take a few MB.
constexpr int kKeptSide = 256;

// The folder number keeps equal names in different folders apart: "a.png" in Resource gives
// "0:a.png", in Cache "2:a.png".
std::string cacheKey(const std::string& file, Folder folder) {
    return std::to_string(static_cast<int>(folder)) + ":" + file;
}
}  // namespace

std::shared_ptr<ImageData> Assets::image(const std::string& file, Folder folder) {
    if (file.empty()) return nullptr;
    auto key = cacheKey(file, folder);
    // An entry may outlive its picture. When the weak pointer has expired, the file is read again
    // and the entry replaced below.
    if (auto it = m_images.find(key); it != m_images.end()) {
        if (auto shown = it->second.lock()) return shown;
    }

    // Densest variant the screen wants first, then the lighter ones, then the base file.
    int wanted = m_pixelsPerUnit >= 4 ? 4 : m_pixelsPerUnit >= 3 ? 3 : m_pixelsPerUnit >= 1.5 ? 2 : 1;
    std::vector<int> order;
    if (folder == Folder::Resource) {
        for (int s = wanted; s >= 1; --s) order.push_back(s);
        // Denser files than wanted are the last resort: a density of 2 tries 2, 1, 3, 4.
        for (int s = wanted + 1; s <= 4; ++s) order.push_back(s);
    } else {
        order.push_back(1);
    }
    for (int scale : order) {
        QString path = QString::fromStdString(pathOf(withSuffix(file, scale), folder));
        if (!QFileInfo::exists(path)) continue;
        // Only the header now: the pixels are decoded when painted, at the size painted.
        PictureReader reader(path);
        const QSize size = shownSizeOf(reader);
        // An unreadable header counts like a missing file, so the next variant gets its turn.
        if (size.isEmpty()) continue;
        auto data = std::make_shared<ImageData>(path.toStdString(), size.width(), size.height(), scale);
        // The limit grows with the variant: a "@2x" file is kept up to 512 pixels a side. This
        // strong pointer is what keeps the weak entry in m_images alive.
        if (folder == Folder::Resource && std::max(size.width(), size.height()) <= kKeptSide * scale)
            m_keptImages[key] = data;
        m_images[key] = data;
        return data;
    }
    // Only the message is remembered, not the failure: a later call looks on disk again, so a file
    // that arrives afterwards is found.
    if (!m_reportedMissing[key]) {
        m_reportedMissing[key] = true;
        m_console.print("Picture not found or unreadable: " + file +
                        " (add it to the assets or check the file name)");
    }
    return nullptr;
}

// Needed after a file is overwritten, since image() would otherwise return the old picture while
// anything holds it. Existing holders keep the old one; clearing the report flag lets a new
// failure be printed.
void Assets::forget(const std::string& file, Folder folder) {
    auto key = cacheKey(file, folder);
    m_images.erase(key);
    m_keptImages.erase(key);
    m_reportedMissing.erase(key);
}

Assets::FontFace Assets::fontFace(const std::string& fontName) {
    auto it = m_fonts.find(fontName);
    if (it == m_fonts.end()) return {fontName, 400};
    MappedFont& mapped = it->second;
    if (!mapped.registered) {
        // Set before loading, so a file that fails is not tried again on each call.
        mapped.registered = true;
        const std::string family = registerFontFile(mapped.file);
        // A family named in the map wins over the one read from the file.
        if (mapped.face.family.empty()) mapped.face.family = family;
        if (!mapped.latinFile.empty()) {
            const std::string latin = registerFontFile(mapped.latinFile);
            if (mapped.face.latinFamily.empty()) mapped.face.latinFamily = latin;
        }
    }
    // A file that did not load and a map that names no family leave the name as the family.
    if (mapped.face.family.empty()) return {fontName, 400};
    return mapped.face;
}

// Results are remembered by file, failures included as "", so font names that share a file
// register it once.
std::string Assets::registerFontFile(const std::string& file) {
    if (auto known = m_fontFiles.find(file); known != m_fontFiles.end()) return known->second;
    const QString path = QString::fromStdString(pathOf("fonts/" + file, Folder::Resource));
    const int id = QFontDatabase::addApplicationFont(path);
    std::string family;
    if (id < 0) m_console.print("Font file could not be loaded: " + path.toStdString());
    else if (!QFontDatabase::applicationFontFamilies(id).isEmpty())
        family = QFontDatabase::applicationFontFamilies(id).front().toStdString();
    m_fontFiles[file] = family;
    return family;
}

void Assets::loadFonts() {
    QString mapPath = QString::fromStdString(pathOf("fonts/fontmap.json", Folder::Resource));
    QFile f(mapPath);
    if (!f.open(QIODevice::ReadOnly)) {
        m_console.print("Font map not found: " + mapPath.toStdString() +
                        " (build the resources, or start with the resource folder set)");
        return;
    }
    // With exceptions off, malformed text yields a discarded value, which the object check below
    // catches.
    auto doc = nlohmann::json::parse(f.readAll().toStdString(), nullptr, false);
    if (!doc.is_object()) {
        m_console.print("Font map is not a JSON object: " + mapPath.toStdString());
        return;
    }
    auto text = [](const nlohmann::json& entry, const char* key) {
        return entry.is_object() && entry.contains(key) && entry[key].is_string()
                   ? entry[key].get<std::string>()
                   : std::string();
    };
    for (const auto& [name, entry] : doc.items()) {
        MappedFont mapped;
        mapped.file = text(entry, "file");
        // This also drops entries that are not objects, because text() returns "" for them.
        if (mapped.file.empty()) continue;
        mapped.face.family = text(entry, "family");
        if (entry.contains("weight") && entry["weight"].is_number_integer())
            mapped.face.weight = entry["weight"].get<int>();
        if (entry.contains("latin")) {
            mapped.latinFile = text(entry["latin"], "file");
            // A Latin family counts only together with a Latin file.
            if (!mapped.latinFile.empty()) mapped.face.latinFamily = text(entry["latin"], "family");
        }
        if (entry.contains("size_scale") && entry["size_scale"].is_number())
            mapped.face.sizeScale = std::clamp(entry["size_scale"].get<double>(), 0.25, 4.0);
        // Loading again resets the entry's registered flag, but m_fontFiles still prevents a
        // second registration of the same file.
        m_fonts[name] = mapped;
    }
}

}  // namespace engine
