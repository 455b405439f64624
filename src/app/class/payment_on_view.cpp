// The payment on view and what its arrival does.
#include "class/payment_on_view.h"

#include "class/mywallet.h"
#include "engine/runtime.h"
#include "lib_runtime.h"

namespace app {

namespace {
// Empty means that no payment is on view, and paymentArrived then ignores each push.
std::string onView;
}  // namespace

void setPaymentOnView(const std::string& ref) { onView = ref; }
void clearPaymentOnView() { onView.clear(); }
const std::string& paymentOnView() { return onView; }

void paymentArrived(const nlohmann::json& ref) {
    if (!ref.is_string() || onView.empty() || ref.get_ref<const std::string&>() != onView) return;
    // Cleared before the move, so a second push for the same payment fails the check above and
    // neither refreshes nor navigates again.
    clearPaymentOnView();
    mywallet.updateAll();
    rt().scenes().gotoScene(
        "user_payment_complete",
        {.effect = engine::SceneEffect::SlideLeft, .time = 400, .params = {{"payment", ref}}});
}

}  // namespace app
