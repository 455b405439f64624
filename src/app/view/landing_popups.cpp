// The landing screen's popups.
#include "view/landing_popups.h"

#include "class/db.h"
#include "class/myapp.h"
#include "class/popup_mod.h"
#include "engine/runtime.h"
#include "lib_language.h"
#include "lib_runtime.h"

namespace app {

// Puts up two popups through pm: a message with one button and no callback, and a language choice
// that saves its answer to the store and to myapp.lang before it opens tempScene.
void showSorryPopup(const std::string& message) {
    pm.create(6, {}, {.title = dict("sorry"), .content = message, .btn = {dict("ok")}});
}

void showLanguagePopup() {
    pm.create(8,
              [](std::optional<int> choice) {
                  // Closing without a choice, or any number but 1 and 2, keeps the language. The
                  // numbers follow the order of .btn below, so the two must change together.
                  if (!choice || (*choice != 1 && *choice != 2)) return;
                  std::string lang = *choice == 1 ? "th" : "en";
                  db().SET_DATA("lang", lang);
                  myapp.lang = lang;
                  rt().scenes().gotoScene("tempScene",
                                          {.effect = engine::SceneEffect::ZoomOutInFade, .time = 300});
              },
              {.title = "SPINNARO",
               .content = dict("select_lang"),
               .btn = {dict("thai"), dict("english"), dict("cancel")}});
}

}  // namespace app
