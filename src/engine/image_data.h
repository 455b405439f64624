// A picture file, the density of the variant it is, and its pixels. Its size comes from the
// file's header; its pixels are decoded when first painted, at about the size they are painted.
#pragma once
#include <memory>
#include <optional>
#include <string>

namespace engine {

class ImageData {
public:
    struct Pixels;  // a decoded picture, known only inside the engine's painting code
    ImageData(std::string path, int pixelWidth, int pixelHeight, double variantScale);
    ~ImageData();
    // Its natural size in pixels.
    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }
    // 1 for the base file, 2 for "@2x" and so on: its natural size in content units is the pixel
    // size divided by this.
    double variantScale() const { return m_variantScale; }
    // Its pixels at `level` or finer: each level is the square root of 2 times smaller than the
    // one before, level 0 the natural size. One decode is kept, the finest asked for so far, so a
    // picture that grows is decoded again and one that shrinks is not. A file that no longer
    // decodes gives an empty picture.
    const Pixels& pixels(int level = 0) const;
    // The coarsest level that still has at least as many pixels as the picture shrunk `shrink` times.
    int levelFor(double shrink) const;
    // Whether its pixels were decoded (for painting) yet.
    bool decoded() const { return m_pixels != nullptr; }
    // No pixel of it lets anything through; found out the first time it is asked.
    bool opaque() const;
    // How far from its centre, in pixels at its natural size, anything of it shows when painted
    // (smoothing included): every pixel farther out is transparent, whichever way it is turned.
    // Found out from the first decode made for painting; nothing before there is one.
    std::optional<double> clearRadius() const;

private:
    std::string m_path;
    int m_pixelWidth, m_pixelHeight;
    double m_variantScale;
    mutable std::unique_ptr<Pixels> m_pixels;
    mutable int m_level = 0;
    mutable std::optional<bool> m_opaque;
    mutable std::optional<double> m_clearRadius;
};

}  // namespace engine
