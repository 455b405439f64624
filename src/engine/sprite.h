// Image sheets (one picture cut into frames) and sprites that play named frame sequences.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/display_object.h"
#include "engine/geometry.h"

namespace engine {

// A picture cut into equal frames, left to right and top to bottom; sizes in the base file's
// pixels (a denser variant is cut in proportion).
class ImageSheet {
public:
    static std::shared_ptr<ImageSheet> create(Assets& assets, const std::string& file, int frameWidth,
                                              int frameHeight, int numFrames);
    int frameCount() const { return static_cast<int>(m_frames.size()); }
    double frameWidth() const { return m_frameWidth; }
    double frameHeight() const { return m_frameHeight; }
    // The frame's rectangle in the loaded picture's pixels (index from 1).
    Rect frame(int index) const;
    const std::shared_ptr<ImageData>& data() const { return m_data; }

private:
    ImageSheet() = default;
    std::shared_ptr<ImageData> m_data;
    double m_frameWidth = 0, m_frameHeight = 0;
    std::vector<Rect> m_frames;
};

struct SpriteSequence {
    std::string name;
    int start = 1;            // first frame (from 1) of a consecutive run ...
    int count = 1;            // ... of this many frames
    std::vector<int> frames;  // or these frames, when given
    int64_t time = 1000;      // for the whole sequence once
    int loopCount = 0;        // 0: forever
};

class Sprite : public DisplayObject {
public:
    static std::shared_ptr<Sprite> create(std::shared_ptr<ImageSheet> sheet,
                                          std::vector<SpriteSequence> sequences);
    const std::shared_ptr<ImageSheet>& sheet() const { return m_sheet; }
    // Chooses a sequence by name and shows its first frame (stops playing).
    void setSequence(const std::string& name);
    const std::string& sequence() const { return m_sequenceName; }
    void play();
    void pause();
    bool isPlaying() const { return m_playing; }
    // Shows the sequence's frame (from 1).
    void setFrame(int frame);
    int frame() const { return m_frame; }
    // Moves the animation to nowMs; the stage calls it every frame while the sprite plays.
    void advanceTo(int64_t nowMs);
    void paint(PaintContext& ctx) const override;
    double inkMargin() const override { return 0; }
    void attachStage(Stage* stage) override;  // a sprite that plays before it is shown starts then

private:
    Sprite() = default;
    const SpriteSequence* current() const;
    int sheetFrame() const;

    std::shared_ptr<ImageSheet> m_sheet;
    std::vector<SpriteSequence> m_sequences;
    std::string m_sequenceName;
    int m_frame = 1;
    bool m_playing = false;
    int64_t m_startedAt = -1;  // set by the first advance after play
    int m_startFrame = 1;
};

}  // namespace engine
