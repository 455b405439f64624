// The card authorization popup: a veil over everything, a framed panel with a web view on the
// authorization page and a close picture. It ends when the page has loaded the return address
// (success, after 1000 ms) or when the close picture is touched (failure); either way it fades
// out in 200 ms and the web view goes.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/forward.h"
#include "engine/timers.h"

namespace engine {
struct WebEvent;
class WebView;
}  // namespace engine

namespace app {

class CardAuthorization : public std::enable_shared_from_this<CardAuthorization> {
public:
    using Done = std::function<void(bool success)>;
    // Opens on the overlay layer and loads `link`. An empty `postback` never matches a page.
    static std::shared_ptr<CardAuthorization> open(const std::string& link, const std::string& postback,
                                                   Done done);
    ~CardAuthorization();
    CardAuthorization(const CardAuthorization&) = delete;
    CardAuthorization& operator=(const CardAuthorization&) = delete;

private:
    CardAuthorization(std::string postback, Done done)
        : m_postback(std::move(postback)), m_done(std::move(done)) {}
    void build(const std::string& link);
    void onPage(const engine::WebEvent& event);
    void close(bool success);

    std::string m_postback;
    Done m_done;
    std::shared_ptr<engine::Group> m_group;
    std::shared_ptr<engine::WebView> m_web;
    engine::Timer m_wait;
    bool m_returned = false;  // the page loaded the return address
    bool m_ended = false;
};

}  // namespace app
