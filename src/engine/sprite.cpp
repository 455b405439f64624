// Sprite frames by time: frame = start frame + elapsed / (time / frames), looping or stopping.
#include "engine/sprite.h"

#include <algorithm>

#include "engine/image_data.h"
#include "engine/paint_context.h"
#include "engine/stage.h"

namespace engine {

// Cuts a picture into frame rectangles and chooses by the time which one a sprite draws. After
// play() puts the sprite in the stage's list, the stage passes the current time to advanceTo,
// which sets m_frame, and paint turns m_frame into a sheet frame and then into a rectangle.
// m_frame counts from 1 within the current sequence, not within the sheet.
std::shared_ptr<ImageSheet> ImageSheet::create(Assets& assets, const std::string& file, int frameWidth,
                                               int frameHeight, int numFrames) {
    auto sheet = std::shared_ptr<ImageSheet>(new ImageSheet());
    sheet->m_data = assets.image(file);
    sheet->m_frameWidth = std::max(1, frameWidth);
    sheet->m_frameHeight = std::max(1, frameHeight);
    if (!sheet->m_data) return sheet;
    double s = sheet->m_data->variantScale();
    sheet->m_data->setFrameSize(sheet->m_frameWidth * s, sheet->m_frameHeight * s);
    // With s = 2, frames 32 wide and a picture 256 pixels wide this gives 4 columns, so i = 5
    // lands in column 1, row 1, at (64, 64). At least one column is kept because the loop divides
    // by it.
    int columns = std::max(1, static_cast<int>(sheet->m_data->pixelWidth() / (sheet->m_frameWidth * s)));
    for (int i = 0; i < std::max(0, numFrames); ++i) {
        int col = i % columns, row = i / columns;
        sheet->m_frames.push_back({col * sheet->m_frameWidth * s, row * sheet->m_frameHeight * s,
                                   sheet->m_frameWidth * s, sheet->m_frameHeight * s});
    }
    return sheet;
}

Rect ImageSheet::frame(int index) const {
    if (index < 1 || index > frameCount()) return {};
    return m_frames[static_cast<size_t>(index - 1)];
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<ImageSheet> sheet,
                                       std::vector<SpriteSequence> sequences) {
    auto sprite = std::shared_ptr<Sprite>(new Sprite());
    sprite->m_sheet = std::move(sheet);
    sprite->m_sequences = std::move(sequences);
    if (!sprite->m_sequences.empty()) sprite->m_sequenceName = sprite->m_sequences.front().name;
    if (sprite->m_sheet) sprite->setSize(sprite->m_sheet->frameWidth(), sprite->m_sheet->frameHeight());
    return sprite;
}

const SpriteSequence* Sprite::current() const {
    for (const auto& s : m_sequences)
        if (s.name == m_sequenceName) return &s;
    return nullptr;
}

static int framesIn(const SpriteSequence& s) {
    return s.frames.empty() ? std::max(1, s.count) : static_cast<int>(s.frames.size());
}

int Sprite::sheetFrame() const {
    const SpriteSequence* s = current();
    if (!s) return m_frame;
    if (!s->frames.empty()) return s->frames[static_cast<size_t>(std::clamp(m_frame, 1, framesIn(*s)) - 1)];
    // With start 5, count 4 and m_frame 3 this is sheet frame 7.
    return s->start + std::clamp(m_frame, 1, framesIn(*s)) - 1;
}

void Sprite::setSequence(const std::string& name) {
    m_sequenceName = name;
    m_playing = false;
    setFrame(1);
}

void Sprite::play() {
    if (m_playing) return;
    m_playing = true;
    // The next advanceTo takes its own time as the start, so time spent paused does not count and
    // play goes on from m_startFrame.
    m_startedAt = -1;
    m_startFrame = m_frame;
    if (stage()) stage()->addAnimated(std::static_pointer_cast<Sprite>(shared_from_this()));
}

void Sprite::pause() { m_playing = false; }

void Sprite::setFrame(int frame) {
    const SpriteSequence* s = current();
    int limit = s ? framesIn(*s) : 1;
    int f = std::clamp(frame, 1, limit);
    if (f != m_frame) {
        m_frame = f;
        changed();
    }
}

void Sprite::advanceTo(int64_t nowMs) {
    const SpriteSequence* s = current();
    if (!m_playing || !s) return;
    if (m_startedAt < 0) m_startedAt = nowMs;
    int frames = framesIn(*s);
    double perFrame = std::max<double>(1.0, static_cast<double>(s->time) / frames);
    // For 4 frames in 1000 ms, started at frame 3, 600 ms make 2 steps plus 2 already behind: 4.
    // With loopCount 1 that ends on frame 4; looping forever, it wraps to frame 1.
    int64_t steps = static_cast<int64_t>((nowMs - m_startedAt) / perFrame) + (m_startFrame - 1);
    if (s->loopCount > 0 && steps >= static_cast<int64_t>(frames) * s->loopCount) {
        setFrame(frames);
        m_playing = false;
        return;
    }
    setFrame(static_cast<int>(steps % frames) + 1);
}

void Sprite::attachStage(Stage* s) {
    // Compared before the base class takes the new stage, while stage() still tells the old one.
    bool arriving = s && s != stage();
    DisplayObject::attachStage(s);
    if (arriving && m_playing) s->addAnimated(std::static_pointer_cast<Sprite>(shared_from_this()));
}

void Sprite::paint(PaintContext& ctx) const {
    if (!m_sheet || !m_sheet->data()) return;
    Rect source = m_sheet->frame(sheetFrame());
    if (source.empty()) return;
    ctx.drawImage(*m_sheet->data(), ownBounds(), source);
}

}  // namespace engine
