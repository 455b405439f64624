// The stage's list of the leaves that keep what lies under them.
#include "engine/qt/kept_pixels.h"

#include "engine/display_object.h"

namespace engine {

// The list lives in the root's single paint cache slot; a cache of another kind found there is
// replaced.
void BackdropHolders::add(const DisplayObject& root, const DisplayObject& leaf) {
    auto* holders = dynamic_cast<BackdropHolders*>(root.paintCache());
    if (!holders) {
        auto fresh = std::make_unique<BackdropHolders>();
        holders = fresh.get();
        root.setPaintCache(std::move(fresh));
    }
    // A freed leaf locks to null and matches nothing here; its entry stays until holding() sweeps
    // it out.
    for (const auto& held : holders->m_leaves)
        if (held.lock().get() == &leaf) return;
    holders->m_leaves.push_back(leaf.weak_from_this());
}

std::pair<std::shared_ptr<const DisplayObject>, KeptPixels*> BackdropHolders::holding(
    const DisplayObject& root, const QRect& box, double scale) {
    auto* holders = dynamic_cast<BackdropHolders*>(root.paintCache());
    if (!holders) return {};
    std::pair<std::shared_ptr<const DisplayObject>, KeptPixels*> found;
    // One pass both sweeps and searches: true erases an entry, and a live leaf that merely does
    // not match stays. The first match in order of adding wins.
    std::erase_if(holders->m_leaves, [&](const std::weak_ptr<const DisplayObject>& held) {
        auto leaf = held.lock();
        auto* kept = leaf ? dynamic_cast<KeptPixels*>(leaf->paintCache()) : nullptr;
        if (!kept || !kept->backdrop || leaf->stage() != root.stage()) return true;
        const KeptBackdrop& backdrop = *kept->backdrop;
        if (!found.first && backdrop.scale == scale && backdrop.area.contains(box) &&
            reachesInto(leaf->paintedBox(), scale, QRectF(box)))
            found = {leaf, kept};
        return false;
    });
    // The shared pointer keeps the leaf alive, and the raw KeptPixels pointer is good only while
    // that leaf keeps this cache.
    return found;
}

}  // namespace engine
