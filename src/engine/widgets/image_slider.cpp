// Image sliders: the strip of picture slots, their downloads, the automatic move and the drag.
#include "engine/widgets/image_slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/assets.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/lifetime.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/stage.h"
#include "engine/text.h"
#include "engine/touch.h"

namespace engine {

namespace {

// One cache file per address, so a picture that is in is never fetched again.
std::string cacheName(const std::string& address) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : address) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char name[40];
    std::snprintf(name, sizeof name, "slider-%016llx", static_cast<unsigned long long>(hash));
    return name;
}

}  // namespace

std::shared_ptr<ImageSlider> ImageSlider::create(Runtime& rt, HttpClient& http, ImageSliderOptions options) {
    auto slider = std::shared_ptr<ImageSlider>(new ImageSlider(rt, http, std::move(options)));
    slider->build();
    return slider;
}

ImageSlider::ImageSlider(Runtime& rt, HttpClient& http, ImageSliderOptions options)
    : WidgetGroup(std::max(0.0, options.width), std::max(0.0, options.height)),
      m_rt(rt),
      m_http(http),
      m_options(std::move(options)) {
    if (m_options.animationTime < 0) m_options.animationTime = 0;
    if (!(m_options.dragTolerance >= 0)) m_options.dragTolerance = 0;
}

ImageSlider::~ImageSlider() {
    m_autoMove.cancel();
    for (auto& download : m_downloads) download.cancel();
}

void ImageSlider::build() {
    double w = width(), h = height();
    // The ground takes touches on every point of the frame, loaded or not; it shows only with
    // a background colour.
    auto ground = RectShape::create(w / 2, h / 2, w, h);
    if (m_options.backgroundColor) ground->setFillColor(*m_options.backgroundColor);
    ground->setVisible(m_options.backgroundColor.has_value());
    ground->setHitTestable(true);
    insert(ground);
    auto frame = Container::create(w, h);
    frame->setAnchor(0, 0);
    insert(frame);
    m_strip = Group::create();
    frame->insert(m_strip);
    size_t n = m_options.images.size();
    for (size_t i = 0; i < n; ++i) {
        auto slot = Group::create();
        slot->setPosition(static_cast<double>(i) * w, 0);
        auto loading = Text::create(m_rt.assets(), m_options.loadingText,
                                    {.fontSize = 16, .color = {0.5f, 0.5f, 0.5f, 1}});
        loading->setPosition(w / 2, h / 2);
        slot->insert(loading);
        m_strip->insert(slot);
        m_slots.push_back(slot);
    }
    m_loaded.assign(n, false);
    if (n > 0) {
        m_current = static_cast<size_t>(
            std::clamp<long long>(m_options.firstImage - 1, 0, static_cast<long long>(n) - 1));
        m_strip->setX(-static_cast<double>(m_current) * w);
    }
    for (size_t i = 0; i < n; ++i) load(i);

    setHitTestable(true);
    setTouchListener([weak = weakSelf(this)](const TouchEvent& e) {
        auto self = weak.lock();
        return self && self->onTouch(e);
    });
    startAutoMove();
}

bool ImageSlider::isLoaded(size_t index) const { return index < m_loaded.size() && m_loaded[index]; }

double ImageSlider::offset() const { return m_strip->x(); }

void ImageSlider::load(size_t index) {
    const std::string& address = m_options.images[index];
    if (address.empty()) return;  // nothing to fetch: the loading text stays
    std::string file = cacheName(address);
    std::string path = m_rt.assets().pathOf(file, Folder::Cache);
    std::error_code error;
    if (std::filesystem::exists(path, error)) return show(index, file);
    m_downloads.push_back(m_http.download({.url = address, .destination = path, .requirePicture = true}, {},
                                          [weak = weakSelf(this), index, file](const DownloadResult& result) {
                                              auto self = weak.lock();
                                              if (self && result.saved) self->show(index, file);
                                          }));
}

void ImageSlider::show(size_t index, const std::string& file) {
    auto picture = Image::create(m_rt.assets(), file, Folder::Cache);
    if (!picture->loaded() || !(picture->width() > 0) || !(picture->height() > 0)) return;
    // Fitted inside the slot, centred, keeping its proportions.
    double scale = std::min(width() / picture->width(), height() / picture->height());
    picture->setScale(scale, scale);
    picture->setPosition(width() / 2, height() / 2);
    auto& slot = m_slots[index];
    while (slot->numChildren() > 0) slot->child(0)->removeSelf();
    slot->insert(picture);
    m_loaded[index] = true;
}

void ImageSlider::moveTo(size_t index) {
    if (m_slots.empty()) return;
    m_current = std::min(index, m_slots.size() - 1);
    m_move.cancel();
    m_move = m_rt.transitions().to(m_strip, {.x = -static_cast<double>(m_current) * width(),
                                             .time = m_options.animationTime,
                                             .easing = m_options.easing});
}

void ImageSlider::startAutoMove() {
    m_autoMove.cancel();
    if (m_options.autoMoveMs <= 0 || m_slots.empty()) return;
    m_autoMove = m_rt.timers().performWithDelay(
        m_options.autoMoveMs,
        [weak = weakSelf(this)](const TimerEvent&) {
            auto self = weak.lock();
            if (!self) return;
            if (self->removed()) return self->m_autoMove.cancel();
            if (self->m_drag) return;  // the finger has it
            // Out of view it waits where it is: a move nobody sees would only run frames.
            if (!self->m_rt.stage().inView(*self)) return;
            self->moveTo((self->m_current + 1) % self->m_slots.size());
        },
        0);
}

// A touch may start on an object above the slider that lets its moves through, so a move
// without a beginning starts the drag too. The slider keeps the touch only once it is a
// sideways drag, so that what lies above can still take a vertical one.
bool ImageSlider::onTouch(const TouchEvent& e) {
    if (m_slots.empty()) return false;
    switch (e.phase) {
        case TouchPhase::Began:
            m_drag = Drag{e.id, m_strip->x(), false};
            return true;
        case TouchPhase::Moved: {
            if (!m_drag || m_drag->id != e.id) m_drag = Drag{e.id, m_strip->x(), false};
            double dx = e.pos.x - e.start.x;
            if (!m_drag->following && std::abs(dx) > m_options.dragTolerance) {
                m_drag->following = true;
                m_move.cancel();
                m_drag->startOffset = m_strip->x();
                m_rt.touches().setFocus(shared_from_this(), e.id);
            }
            if (m_drag->following) {
                double last = -static_cast<double>(m_slots.size() - 1) * width();
                m_strip->setX(std::clamp(m_drag->startOffset + dx, last - width() / 4, width() / 4));
            }
            return true;
        }
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            if (m_drag && m_drag->id == e.id) endDrag(e);
            return true;
    }
    return true;
}

void ImageSlider::endDrag(const TouchEvent& e) {
    bool following = m_drag->following;
    m_drag.reset();
    if (!following) return;  // a tap or a short nudge: nothing changes
    m_rt.touches().setFocus(nullptr, e.id);
    double dx = e.phase == TouchPhase::Ended ? e.pos.x - e.start.x : 0;
    size_t target = m_current;
    if (dx < -m_options.dragTolerance && m_current + 1 < m_slots.size()) ++target;
    if (dx > m_options.dragTolerance && m_current > 0) --target;
    moveTo(target);
    startAutoMove();  // a full period in view after the member chose it
}

}  // namespace engine
