// The photo upload: the request, the "Uploading N%" overlay, and the completion rules.
#include "lib_api_upload.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "class/myapp.h"
#include "engine/console.h"
#include "engine/http.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/text.h"
#include "engine/widgets/progress_view.h"
#include "lib_console.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_format.h"

namespace app::api {

namespace {

// Sends one photo from the cache folder to the back-end while a screen-wide overlay shows the
// progress. `uploadImage` reads the file, shows the overlay and starts the request; progress
// reports move the label and bar, and `completed` takes the overlay down, judges the answer and
// calls the caller's callback. The request's two callbacks share ownership of the overlay object,
// so its destructor clears the screen when a cancelled request drops them.
int g_timeoutMs = 300000;

// The black layer that swallows every touch, its text and its bar, removed together: at the end
// of the upload, or when the upload is cancelled (a cancelled request never calls back, and its
// callbacks, which own this, go). Weak, so that it never outlives the stage it was shown on.
class UploadOverlay {
public:
    static std::shared_ptr<UploadOverlay> show() {
        auto& runtime = rt();
        double w = runtime.stage().contentWidth(), h = runtime.stage().contentHeight();
        auto group = engine::Group::create();
        auto layer = engine::RectShape::create(w / 2, h / 2, w, h);
        layer->setFillColor({0, 0, 0, 0.8f});
        layer->setTouchListener([](const engine::TouchEvent&) { return true; });
        layer->setTapListener([](const engine::TapEvent&) { return true; });
        group->insert(layer);
        auto label =
            engine::Text::create(runtime.assets(), "Uploading",
                                 {.font = myapp.mainFontBold, .fontSize = 18, .color = {1, 1, 1, 1}});
        label->setPosition(w / 2, h / 2);
        group->insert(label);
        auto bar = engine::ProgressView::create({.width = w * 0.8});
        // Half the bar's width left of the centre: at a content width of 320 the bar is 256 wide
        // and x is 160 - 128 = 32.
        bar->setPosition(w / 2 - w * 0.4, h / 2 + 24);
        group->insert(bar);
        runtime.stage().overlay()->insert(group);
        // The constructor is private, so `std::make_shared` could not reach it.
        return std::shared_ptr<UploadOverlay>(new UploadOverlay(group, label, bar));
    }
    // A copy would take the group off the screen when it was destroyed, even with the upload still
    // running.
    UploadOverlay(const UploadOverlay&) = delete;
    UploadOverlay& operator=(const UploadOverlay&) = delete;
    ~UploadOverlay() { remove(); }

    void progress(int64_t sent, int64_t total) const {
        // Without a positive total there is no fraction to show, and the division below would fail
        // on 0; the overlay keeps its last text.
        if (total <= 0) {
            console().print("Upload progress: " + std::to_string(sent));
            return;
        }
        // Multiplied before dividing, since `sent / total` in integers would stay 0 until the end.
        // The result is rounded down: 1999 of 2000 bytes gives 99.
        int percent = static_cast<int>(sent * 100 / total);
        report("Uploading " + std::to_string(percent) + "%",
               static_cast<double>(sent) / static_cast<double>(total));
    }
    void report(const std::string& text, double fraction) const {
        if (auto label = m_label.lock()) label->setText(text);
        if (auto bar = m_bar.lock()) bar->setProgress(fraction);
    }
    // May run twice, from `completed` and again from the destructor; once the group is gone the
    // lock yields nothing and the call has no effect.
    void remove() const {
        if (auto group = m_group.lock()) group->removeSelf();
    }

private:
    UploadOverlay(const std::shared_ptr<engine::Group>& group, const std::shared_ptr<engine::Text>& label,
                  const std::shared_ptr<engine::ProgressView>& bar)
        : m_group(group), m_label(label), m_bar(bar) {}

    std::weak_ptr<engine::Group> m_group;
    std::weak_ptr<engine::Text> m_label;
    std::weak_ptr<engine::ProgressView> m_bar;
};

void incompleteAlert() { rt().natives().showAlert(dict("error"), dict("process_incomplete"), {dict("ok")}); }

std::string lower(std::string s) {
    // `std::tolower` is undefined for negative values, which a plain `char` may hold for non-ASCII
    // bytes, hence the cast to `unsigned char`.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Every path calls `cb` exactly once, after the overlay is removed and any alert is requested. The
// HTTP status is not consulted: once an answer has arrived, its body alone decides.
void completed(const engine::HttpResponse& r, const UploadOverlay& overlay, const ApiCallback& cb) {
    if (r.outcome != engine::HttpOutcome::Answered) {
        overlay.remove();
        incompleteAlert();
        cb(failureRecord());
        return;
    }
    overlay.report("Uploading 100%", 1);
    overlay.remove();
    // Parsing without exceptions turns malformed text into a discarded value, which is not an
    // object, so empty, malformed and non-object bodies all take the failure path below.
    json answer = r.body.empty() ? json() : json::parse(r.body, nullptr, false);
    if (!answer.is_object()) {
        incompleteAlert();
        cb(failureRecord());
        return;
    }
    std::string status =
        answer.contains("Status") && answer["Status"].is_string() ? answer["Status"].get<std::string>() : "";
    // Case is ignored here, so "SUCCESS" raises no alert, but the title below compares exactly:
    // "fail" becomes "fail 1", while "Fail" becomes "Fail 2". A missing status counts as not
    // successful.
    if (lower(status) != "success") {
        std::string message = answer.contains("Message") && answer["Message"].is_string()
                                  ? answer["Message"].get<std::string>()
                                  : "";
        rt().natives().showAlert(status + (status == "fail" ? " 1" : " 2"), message, {dict("ok")});
    }
    // The caller gets the back-end's own record even after the alert above, so it still has to
    // check `Status` itself.
    cb(answer);
}

}  // namespace

void setUploadTimeoutMs(int ms) { g_timeoutMs = ms; }

Request uploadImage(const json& params, ApiCallback cb) {
    // An empty callback is replaced by one that does nothing, so `completed` can call it without a
    // check.
    auto callback = cb ? std::move(cb) : ApiCallback([](const json&) {});
    std::string file =
        params.contains("file") && params["file"].is_string() ? params["file"].get<std::string>() : "";
    // Text is sent as it is, since `dump()` would put quotes around it; other values go as their
    // JSON text, so the number 3 becomes "3".
    std::string mod = params.contains("mod") ? (params["mod"].is_string() ? params["mod"].get<std::string>()
                                                                          : params["mod"].dump())
                                             : "";
    engine::UploadRequest request;
    request.url = myapp.ApiURL + "frothlyv" + myapp.api_version + "/uploadfile";
    request.headers = {{"module", mod}, {"Authorization", myapp.auKey}};
    // Binary mode keeps the image bytes unchanged on platforms that translate line endings.
    std::ifstream in(rt().assets().pathOf(file, engine::Folder::Cache), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    request.parts = {{"fileupload", file, "image/jpeg", bytes.str()}};
    // Read when the request is built, so a later `setUploadTimeoutMs` affects only uploads started
    // after it.
    request.timeoutMs = g_timeoutMs;
    console().print("Call URI = " + request.url);
    auto overlay = UploadOverlay::show();
    return trackRequest(http().upload(
        std::move(request), [overlay](int64_t sent, int64_t total) { overlay->progress(sent, total); },
        [overlay, callback](const engine::HttpResponse& r) { completed(r, *overlay, callback); }));
}

}  // namespace app::api
