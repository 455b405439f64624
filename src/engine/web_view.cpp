// The web view model: requests, page events, and the plain panel drawn where the page shows.
#include "engine/web_view.h"

#include "engine/group.h"
#include "engine/paint_context.h"

namespace engine {

std::shared_ptr<WebView> WebView::create(double width, double height) {
    auto view = std::shared_ptr<WebView>(new WebView());
    view->setSize(width, height);
    return view;
}

void WebView::request(const std::string& url) {
    m_requested = url;
    m_loading = true;
    ++m_requests;
    changed();  // the front end carries it out after the next painted frame
}

void WebView::stop() {
    m_loading = false;
    ++m_stops;
    changed();
}

void WebView::navigate(const std::string& url) {
    if (removed()) return;
    m_url = url;
    report({WebEventType::UrlChanged, url, {}});
}

void WebView::finishLoad(const std::string& url, bool ok, const std::string& errorMessage) {
    if (removed()) return;
    m_loading = false;
    if (!url.empty()) m_url = url;
    if (ok) {
        report({WebEventType::Loaded, m_url, {}});
        return;
    }
    report(
        {WebEventType::Error, m_url, errorMessage.empty() ? "The page could not be loaded." : errorMessage});
}

void WebView::report(const WebEvent& e) {
    if (!m_listener) return;
    auto listener = m_listener;  // it may replace itself or remove the view
    listener(e);
}

void WebView::paint(PaintContext& ctx) const {
    ctx.fillRect(ownBounds(), {1, 1, 1, 1}, {0.89f, 0.89f, 0.89f, 1}, 1, 0);
}

namespace {
void collect(const Group& group, std::vector<std::shared_ptr<WebView>>& out) {
    for (const auto& child : group.children()) {
        if (auto view = std::dynamic_pointer_cast<WebView>(child)) out.push_back(view);
        else if (child->isGroup()) collect(static_cast<const Group&>(*child), out);
    }
}
}  // namespace

std::vector<std::shared_ptr<WebView>> webViewsIn(const Group& root) {
    std::vector<std::shared_ptr<WebView>> out;
    collect(root, out);
    return out;
}

}  // namespace engine
