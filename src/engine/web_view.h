// A native web page in the display tree, so it moves and hides with its group. On the desktop a
// real browser view floats over it; headless it is a model that reports the page's events as
// tests and the driver make them happen.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display_object.h"
#include "engine/forward.h"

namespace engine {

enum class WebEventType {
    UrlChanged,  // the page moved to `url` (the request itself, a link, a redirect)
    Loaded,      // the page at `url` finished loading
    Error,       // the page at `url` could not be loaded: `errorMessage` says why
};

struct WebEvent {
    WebEventType type = WebEventType::UrlChanged;
    std::string url;
    std::string errorMessage;
};

class WebView : public DisplayObject {
public:
    static std::shared_ptr<WebView> create(double width, double height);

    // Starts loading an address; the events follow as the page answers.
    void request(const std::string& url);
    void stop();
    const std::string& requestedUrl() const { return m_requested; }
    // The page's address as last reported.
    const std::string& url() const { return m_url; }
    bool isLoading() const { return m_loading; }

    using Listener = std::function<void(const WebEvent&)>;
    void setListener(Listener l) { m_listener = std::move(l); }

    // What the page does: the desktop browser, tests and the driver report through these. A
    // removed web view reports nothing.
    void navigate(const std::string& url);
    // Ends the load: a Loaded event, or an Error event with the message (a default one when
    // empty).
    void finishLoad(const std::string& url, bool ok, const std::string& errorMessage = {});

    // Counts request() and stop() calls, so a front end knows which it has carried out.
    uint64_t requestCount() const { return m_requests; }
    uint64_t stopCount() const { return m_stops; }

    void paint(PaintContext& ctx) const override;

private:
    WebView() = default;
    void report(const WebEvent& e);

    std::string m_requested, m_url;
    bool m_loading = false;
    uint64_t m_requests = 0, m_stops = 0;
    Listener m_listener;
};

// Every web view under `root`, in drawing order.
std::vector<std::shared_ptr<WebView>> webViewsIn(const Group& root);

}  // namespace engine
