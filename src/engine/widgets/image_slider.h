// An image slider: pictures from addresses side by side in a clipped frame, one in view, moving
// on by itself after a while (back to the first after the last) and by a sideways drag. Each
// picture shows a loading text until its download is in; downloads are kept in the cache folder.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/easing.h"
#include "engine/forward.h"
#include "engine/http.h"
#include "engine/timers.h"
#include "engine/transitions.h"
#include "engine/widgets/widget_group.h"

namespace engine {

struct ImageSliderOptions {
    double width = 320, height = 160;
    std::vector<std::string> images;  // addresses, in showing order
    int firstImage = 1;               // 1-based; out of range shows the nearest end
    std::string loadingText = "...";
    Easing easing = easing::outExpo;
    std::optional<Color> backgroundColor;  // none: transparent
    int64_t autoMoveMs = 0;                // 0: no automatic move
    int64_t animationTime = 1200;          // ms per move
    double dragTolerance = 10;             // a sideways drag longer than this changes the image
};

class ImageSlider : public WidgetGroup {
public:
    static std::shared_ptr<ImageSlider> create(Runtime& rt, HttpClient& http, ImageSliderOptions options);
    ~ImageSlider() override;

    // The image in view, from 0; while a move runs, the one it moves to.
    size_t current() const { return m_current; }
    size_t count() const { return m_slots.size(); }
    // Whether the picture of image `index` is in (else its loading text shows).
    bool isLoaded(size_t index) const;
    // Moves to image `index` (clamped), animated.
    void moveTo(size_t index);
    // The strip's offset: 0 with the first image in view, -width per image after it.
    double offset() const;

private:
    ImageSlider(Runtime& rt, HttpClient& http, ImageSliderOptions options);
    void build();
    void load(size_t index);
    void show(size_t index, const std::string& file);
    void startAutoMove();
    bool onTouch(const TouchEvent& e);
    void endDrag(const TouchEvent& e);

    Runtime& m_rt;
    HttpClient& m_http;
    ImageSliderOptions m_options;
    std::shared_ptr<Group> m_strip;
    std::vector<std::shared_ptr<Group>> m_slots;
    std::vector<bool> m_loaded;
    std::vector<HttpHandle> m_downloads;
    size_t m_current = 0;
    Timer m_autoMove;
    Transition m_move;
    struct Drag {
        int id;
        double startOffset;
        bool following;  // past the tolerance: the strip follows the finger
    };
    std::optional<Drag> m_drag;
};

}  // namespace engine
