// A decoded picture and the density of the variant file it came from.
#pragma once
#include <memory>
#include <optional>

namespace engine {

class ImageData {
public:
    struct Pixels;  // the decoded picture, known only inside the engine's painting code
    ImageData(std::unique_ptr<Pixels> pixels, double variantScale);
    ~ImageData();
    int pixelWidth() const;
    int pixelHeight() const;
    // 1 for the base file, 2 for "@2x" and so on: its natural size in content units is the pixel
    // size divided by this.
    double variantScale() const { return m_variantScale; }
    const Pixels& pixels() const { return *m_pixels; }
    // No pixel of it lets anything through; found out the first time it is asked.
    bool opaque() const;

private:
    std::unique_ptr<Pixels> m_pixels;
    mutable std::optional<bool> m_opaque;
    double m_variantScale;
};

}  // namespace engine
