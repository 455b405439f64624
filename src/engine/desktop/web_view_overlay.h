// Private to the desktop front end: a real browser view (Qt WebEngine) over every web view of the
// display tree, following its place and visibility, carrying out its requests and reporting the
// page's events back into the model. WebEngine starts with the first web view: nothing of it
// runs before one exists.
#pragma once
#include <memory>
#include <vector>

class QWebEngineProfile;

namespace engine {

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
    Mirror& mirrorFor(const std::shared_ptr<WebView>& model);
    void follow(Mirror& mirror, WebView& model);
    QWebEngineProfile& profile();

    Runtime& m_rt;
    StageView& m_view;
    // Pages die before their profile: the mirrors (and the views they retired) go first.
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::vector<std::unique_ptr<Mirror>> m_mirrors;
};

}  // namespace engine
