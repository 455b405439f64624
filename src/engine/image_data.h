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
    // Cuts it into frames of this size in natural pixels (an image sheet): its decodes then
    // keep every frame a whole number of pixels, so that no frame takes in its neighbours.
    void setFrameSize(double width, double height);
    // Its pixels at `scale` times its natural size or finer (at most the natural size). One
    // decode is kept: asked smaller, it keeps the one it has; asked past it, it is decoded again
    // with a margin above the size asked, so a picture that grows over a transition is decoded
    // a few times, not every frame. A file that no longer decodes gives an empty picture.
    const Pixels& pixels(double scale = 1) const;
    // Whether its pixels were decoded (for painting) yet.
    bool decoded() const { return m_pixels != nullptr; }
    // Frees its decode, while nothing shown paints it; the next paint decodes it again.
    void releasePixels();
    // No pixel of it lets anything through; found out the first time it is asked.
    bool opaque() const;
    // How far from its centre, in pixels at its natural size, anything of it shows when painted
    // (smoothing included): every pixel farther out is transparent, whichever way it is turned.
    // Found out from the first decode made for painting; nothing before there is one.
    std::optional<double> clearRadius() const;

private:
    struct Size {
        int width, height;
    };
    Size decodeSize(double scale) const;

    std::string m_path;
    int m_pixelWidth, m_pixelHeight;
    double m_variantScale;
    double m_frameWidth = 0, m_frameHeight = 0;  // 0: not a sheet
    mutable std::unique_ptr<Pixels> m_pixels;
    mutable Size m_decodedSize{0, 0};  // as asked of the file: a failed decode is not retried
    mutable std::optional<bool> m_opaque;
    mutable std::optional<double> m_clearRadius;
};

}  // namespace engine
