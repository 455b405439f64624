// What the renderer keeps of objects' pixels between frames, and the budget that bounds it: the
// least recently shown go first when it is full, and those not shown for a while are freed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

namespace engine {

class PaintCacheBudget;

// What a renderer keeps of one object between frames (its kept pixels, a masked object's layer);
// it goes away with the object, or its pixels earlier when the budget needs the room.
class PaintCache {
public:
    PaintCache() = default;
    PaintCache(const PaintCache&) = delete;
    PaintCache& operator=(const PaintCache&) = delete;
    virtual ~PaintCache();
    // The bytes its pixels hold.
    virtual size_t bytes() const = 0;
    // Frees its pixels: they are made again the next time they show.
    virtual void releasePixels() = 0;

private:
    friend class PaintCacheBudget;
    struct Ledger;
    std::weak_ptr<Ledger> m_ledger;  // the budget it is counted in, while it is
    std::list<PaintCache*>::iterator m_place;
    size_t m_counted = 0;
    uint64_t m_usedInFrame = 0;
};

class PaintCacheBudget {
public:
    // Pixels not shown in this many painted frames are freed.
    static constexpr uint64_t kFramesUnshown = 120;

    explicit PaintCacheBudget(size_t bytes);
    ~PaintCacheBudget();
    PaintCacheBudget(const PaintCacheBudget&) = delete;
    PaintCacheBudget& operator=(const PaintCacheBudget&) = delete;

    size_t limit() const;
    size_t used() const;
    // A frame starts painting.
    void beginFrame();
    // `cache` holds its pixels and shows in this frame: it is counted as the most recently
    // shown, and the least recently shown others are freed while the total is over the limit.
    // False (and `cache` freed) when it alone is larger than the whole budget.
    bool use(PaintCache& cache);
    // A frame finished painting: pixels not shown for kFramesUnshown frames are freed.
    void endFrame();

private:
    void release(PaintCache& cache);
    std::shared_ptr<PaintCache::Ledger> m_ledger;
};

}  // namespace engine
