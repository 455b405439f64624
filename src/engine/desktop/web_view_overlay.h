// Private to the desktop front end: a browser view over every web view of the display tree,
// following its place and visibility, carrying out its requests and reporting the page's events
// back into the model. The browser module (and with it Qt WebEngine) is loaded with the first
// web view: nothing of it runs before one exists. Without the module, web views show nothing.
#pragma once
#include <memory>
#include <vector>

namespace engine {

class BrowserMaker;
class Runtime;
class StageView;
class WebView;

class WebViewOverlay {
public:
    WebViewOverlay(Runtime& rt, StageView& view);
    ~WebViewOverlay();
    WebViewOverlay(const WebViewOverlay&) = delete;
    WebViewOverlay& operator=(const WebViewOverlay&) = delete;

    // After a painted frame: browser views come, follow and go with the web views of the tree.
    void sync();

private:
    struct Mirror;
    // The module's maker, loaded on the first call; null (reported once) if it cannot load.
    BrowserMaker* maker();
    Mirror& mirrorFor(const std::shared_ptr<WebView>& model);
    void follow(Mirror& mirror, WebView& model);

    Runtime& m_rt;
    StageView& m_view;
    bool m_moduleTried = false;
    // Declared before the mirrors: the browser views go before the maker (and its profile).
    std::unique_ptr<BrowserMaker> m_maker;
    std::vector<std::unique_ptr<Mirror>> m_mirrors;
};

}  // namespace engine
