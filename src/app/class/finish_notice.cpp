// The finished notice: one text for the notification and the toast.
#include "class/finish_notice.h"

#include "engine/runtime.h"
#include "lib_language.h"
#include "lib_runtime.h"

namespace app {

namespace {
constexpr int64_t kToastMs = 4000;
}

// Only the first "{number}" is replaced, and a dictionary text without one is returned unchanged.
// The number goes in as given, so "003" keeps its zeros.
std::string finishText(bool dryer, const std::string& number) {
    std::string text = dict(dryer ? "dryer_done" : "washer_done");
    const std::string mark = "{number}";
    if (auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), number);
    return text;
}

void noticeFinished(bool dryer, const std::string& number) {
    auto& runtime = rt();
    // Built once, so the notification and the toast have the same wording.
    const std::string text = finishText(dryer, number);
    runtime.natives().showNotification("Frothly", text);
    runtime.natives().showToast(text, runtime.clock().nowMs(), kToastMs);
}

}  // namespace app
