// Picture loading with density variants, and the font map.
#include "engine/assets.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <nlohmann/json.hpp>

#include "engine/console.h"
#include "engine/qt/image_pixels.h"

namespace engine {

ImageData::ImageData(std::unique_ptr<Pixels> pixels, double variantScale)
    : m_pixels(std::move(pixels)), m_variantScale(variantScale) {}
ImageData::~ImageData() = default;
int ImageData::pixelWidth() const { return m_pixels->image.width(); }
int ImageData::pixelHeight() const { return m_pixels->image.height(); }

bool ImageData::opaque() const {
    if (!m_opaque) {
        const QImage& image = m_pixels->image;
        bool all = !image.isNull();
        if (all && image.hasAlphaChannel()) {
            QImage argb = image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; all && y < argb.height(); ++y) {
                auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
                for (int x = 0; all && x < argb.width(); ++x) all = qAlpha(row[x]) == 255;
            }
        }
        m_opaque = all;
    }
    return *m_opaque;
}

Assets::Assets(Folders folders, double pixelsPerUnit, Console& console)
    : m_folders(std::move(folders)), m_pixelsPerUnit(pixelsPerUnit), m_console(console) {}
Assets::~Assets() = default;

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

std::string cacheKey(const std::string& file, Folder folder) {
    return std::to_string(static_cast<int>(folder)) + ":" + file;
}
}  // namespace

std::shared_ptr<ImageData> Assets::image(const std::string& file, Folder folder) {
    if (file.empty()) return nullptr;
    auto key = cacheKey(file, folder);
    if (auto it = m_images.find(key); it != m_images.end()) return it->second;

    // Densest variant the screen wants first, then the lighter ones, then the base file.
    int wanted = m_pixelsPerUnit >= 4 ? 4 : m_pixelsPerUnit >= 3 ? 3 : m_pixelsPerUnit >= 1.5 ? 2 : 1;
    std::vector<int> order;
    if (folder == Folder::Resource) {
        for (int s = wanted; s >= 1; --s) order.push_back(s);
        for (int s = wanted + 1; s <= 4; ++s) order.push_back(s);
    } else {
        order.push_back(1);
    }
    for (int scale : order) {
        QString path = QString::fromStdString(pathOf(withSuffix(file, scale), folder));
        if (!QFileInfo::exists(path)) continue;
        QImageReader reader(path);
        reader.setAutoTransform(true);
        QImage img = reader.read();
        if (img.isNull()) continue;
        auto pixels = std::make_unique<ImageData::Pixels>();
        pixels->image = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        auto data = std::make_shared<ImageData>(std::move(pixels), scale);
        m_images[key] = data;
        return data;
    }
    if (!m_reportedMissing[key]) {
        m_reportedMissing[key] = true;
        m_console.print("Picture not found or unreadable: " + file +
                        " (add it to the assets or check the file name)");
    }
    return nullptr;
}

void Assets::forget(const std::string& file, Folder folder) {
    auto key = cacheKey(file, folder);
    m_images.erase(key);
    m_reportedMissing.erase(key);
}

Assets::FontFace Assets::fontFace(const std::string& fontName) {
    auto it = m_fonts.find(fontName);
    if (it == m_fonts.end()) return {fontName, 400};
    MappedFont& mapped = it->second;
    if (!mapped.registered) {
        mapped.registered = true;
        const std::string family = registerFontFile(mapped.file);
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
        if (mapped.file.empty()) continue;
        mapped.face.family = text(entry, "family");
        if (entry.contains("weight") && entry["weight"].is_number_integer())
            mapped.face.weight = entry["weight"].get<int>();
        if (entry.contains("latin")) {
            mapped.latinFile = text(entry["latin"], "file");
            if (!mapped.latinFile.empty()) mapped.face.latinFamily = text(entry["latin"], "family");
        }
        if (entry.contains("size_scale") && entry["size_scale"].is_number())
            mapped.face.sizeScale = std::clamp(entry["size_scale"].get<double>(), 0.25, 4.0);
        m_fonts[name] = mapped;
    }
}

}  // namespace engine
