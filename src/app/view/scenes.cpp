// The scene registry.
#include "view/scenes.h"

#include "engine/scene_manager.h"
#include "view/branch_list.h"
#include "view/confirm_photo.h"
#include "view/history_menu.h"
#include "view/homepage.h"
#include "view/landing.h"
#include "view/login.h"
#include "view/main_topup.h"
#include "view/message_detail.h"
#include "view/register.h"
#include "view/temp_scene.h"
#include "view/topup_counter.h"
#include "view/topup_creditcard.h"
#include "view/topup_promtpay.h"
#include "view/user_payment_complete.h"

namespace app {

// Ties each scene name to a function that makes the scene, so nothing is constructed here; an
// object comes into being when the manager calls the function. The names are the strings that
// gotoScene() is given, and the compiler does not check that the two match. A new screen therefore
// needs its entry here before anything navigates to it, and a renamed one needs its callers
// changed as well.
void registerScenes(engine::SceneManager& scenes) {
    scenes.registerScene("landing", [] { return std::make_shared<Landing>(); });
    scenes.registerScene("login", [] { return std::make_shared<Login>(); });
    scenes.registerScene("register", [] { return std::make_shared<Register>(); });
    scenes.registerScene("tempScene", [] { return std::make_shared<TempScene>(); });
    scenes.registerScene("homepage", [] { return std::make_shared<Homepage>(); });
    scenes.registerScene("message_detail", [] { return std::make_shared<MessageDetail>(); });
    scenes.registerScene("branchList", [] { return std::make_shared<BranchList>(); });
    scenes.registerScene("historyMenu", [] { return std::make_shared<HistoryMenu>(); });
    scenes.registerScene("confirmPhoto", [] { return std::make_shared<ConfirmPhoto>(); });
    scenes.registerScene("mainTopup", [] { return std::make_shared<MainTopup>(); });
    // The three payment screens are also named in the `scene` column of kPaymentMethods, so those
    // strings must stay equal to the ones here.
    scenes.registerScene("topup_promtpay", [] { return std::make_shared<TopupPromtpay>(); });
    scenes.registerScene("topup_counter", [] { return std::make_shared<TopupCounter>(); });
    scenes.registerScene("user_payment_complete", [] { return std::make_shared<UserPaymentComplete>(); });
    scenes.registerScene("topup_creditcard", [] { return std::make_shared<TopupCreditcard>(); });
}

}  // namespace app
