// The refund-policy popup (kind 7): the refund page of the production back-end in a web view over
// its picture, and the confirm button that records the member's acceptance.
#include "class/db.h"
#include "class/myapp.h"
#include "class/popup_mod_frame.h"
#include "class/popup_mod_kinds.h"
#include "engine/console.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/web_view.h"
#include "engine/widgets/button.h"
#include "lib_console.h"
#include "lib_language.h"
#include "lib_runtime.h"

namespace app::popup {

std::string refundPageUrl(const std::string& productionApiUrl) {
    return productionApiUrl + "media/prd/banner/refund_" + (myapp.lang == "en" ? "en" : "th") + ".html";
}

std::shared_ptr<engine::Group> refundPolicy(const std::string& productionApiUrl, PopupCallback callback) {
    const double W = rt().stage().contentWidth();
    auto popup = openPopup();
    auto picture = addWarningPicture(*popup, "assets/bg-warn3.png", 0.9);
    const double P = picture.height, pw = picture.width;

    if (productionApiUrl.empty())
        console().print("popup_mod: the refund page has no address; start-up must call loadPopupManager");
    auto page = engine::WebView::create(0.9 * pw - 16, 0.65 * P - 8);
    page->setAnchor(0.5, 0);
    page->setPosition(W / 2, picture.top + 0.2 * P);
    page->setTestName("refundPage");
    // Whatever the page does, confirm works; a failed load is only worth a console line.
    page->setListener([](const engine::WebEvent& e) {
        if (e.type == engine::WebEventType::Error)
            console().print("Refund page not loaded: " + e.url + " (" + e.errorMessage + ")");
    });
    popup->insert(page);
    page->request(refundPageUrl(productionApiUrl));

    auto choose = chooser(popup, std::move(callback), 1);
    auto confirm = choiceButton(
        {ButtonStyle::Primary, dict("confirm"), 0.9 * pw / 2 - 24, 40, myapp.mainFontBold}, [choose] {
            db().SET_DATA("policy", "accept");
            choose();
        });
    confirm->setPosition(W / 2, picture.bottom() - 0.1 * P);
    popup->insert(confirm);
    return popup;
}

}  // namespace app::popup
