// Kept pixels counted against a budget in bytes, in the order they last showed.
#include "engine/paint_cache.h"

namespace engine {

struct PaintCache::Ledger {
    std::list<PaintCache*> shown;  // most recently shown first
    size_t limit = 0, used = 0;
    uint64_t frame = 0;
    void forget(PaintCache& cache) {
        shown.erase(cache.m_place);
        // Takes off the size use() recorded: bytes() may have changed since, and from ~PaintCache
        // the derived part that answers it is already gone.
        used -= cache.m_counted;
        cache.m_ledger.reset();
    }
};

PaintCache::~PaintCache() {
    if (auto ledger = m_ledger.lock()) ledger->forget(*this);
}

PaintCacheBudget::PaintCacheBudget(size_t bytes) : m_ledger(std::make_shared<PaintCache::Ledger>()) {
    m_ledger->limit = bytes;
}

// Caches outlive the budget in objects the app still holds: they are only unlisted.
PaintCacheBudget::~PaintCacheBudget() {
    while (!m_ledger->shown.empty()) m_ledger->forget(*m_ledger->shown.front());
}

size_t PaintCacheBudget::limit() const { return m_ledger->limit; }
size_t PaintCacheBudget::used() const { return m_ledger->used; }

void PaintCacheBudget::beginFrame() { ++m_ledger->frame; }

bool PaintCacheBudget::use(PaintCache& cache) {
    auto& ledger = *m_ledger;
    // Unlisted first, so that its old size is not counted twice and the loop below cannot free the
    // cache about to show.
    if (cache.m_ledger.lock() == m_ledger) ledger.forget(cache);
    const size_t bytes = cache.bytes();
    // Past this check the loop below must end, at the latest with an empty list and nothing used.
    // With a limit of 100, 90 used and 30 wanted, it frees from the back until at most 70 remain.
    if (bytes > ledger.limit) {
        cache.releasePixels();
        return false;
    }
    while (ledger.used + bytes > ledger.limit) release(*ledger.shown.back());
    ledger.shown.push_front(&cache);
    cache.m_place = ledger.shown.begin();
    cache.m_counted = bytes;
    cache.m_usedInFrame = ledger.frame;
    cache.m_ledger = m_ledger;
    ledger.used += bytes;
    return true;
}

void PaintCacheBudget::endFrame() {
    auto& ledger = *m_ledger;
    // The back is the longest unshown, so the first recent one ends the loop. Pixels last used in
    // frame 5 go at the end of frame 125.
    while (!ledger.shown.empty() && ledger.shown.back()->m_usedInFrame + kFramesUnshown <= ledger.frame)
        release(*ledger.shown.back());
}

void PaintCacheBudget::release(PaintCache& cache) {
    m_ledger->forget(cache);
    cache.releasePixels();
}

}  // namespace engine
