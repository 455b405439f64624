// state, push and scan for the driver.
#include "driver_commands.h"

#include "class/myapp_state.h"
#include "engine/driver.h"
#include "services/push.h"
#include "services/qr_scanner.h"

namespace app {

using nlohmann::json;

// Registers three commands that let a driver script read app state, deliver a notification and
// answer the QR scanner. Each handler checks its JSON input and replies with "ok" and, on failure,
// an "error" text. The push and scan handlers keep references to the two services, which must
// therefore outlive the registered commands.
void addDriverCommands(engine::Driver& driver, services::LocalPushService& push,
                       services::HeadlessQrScanner& scanner) {
    driver.addCommand("state", [](const json& cmd) {
        if (!cmd.contains("field") || !cmd["field"].is_string())
            return json{{"ok", false}, {"error", "state needs \"field\": the name of an app-state field"}};
        auto value = myappField(cmd["field"].get<std::string>());
        if (!value) return json{{"ok", false}, {"error", "no app-state field " + cmd["field"].dump()}};
        return json{{"ok", true}, {"value", *value}};
    });
    driver.addCommand("push", [&push](const json& cmd) {
        services::PushNotification n;
        // A message or active value of the wrong type is passed over and leaves the notification's
        // default, while data is taken in any JSON form.
        if (cmd.contains("message") && cmd["message"].is_string()) n.message = cmd["message"];
        n.additionalData = cmd.contains("data") ? cmd["data"] : json(nullptr);
        if (cmd.contains("active") && cmd["active"].is_boolean()) n.isActive = cmd["active"];
        push.deliver(n);
        return json{{"ok", true}};
    });
    // {"text":T} answers the open scanner with T; {"cancel":true} closes it without a code.
    driver.addCommand("scan", [&scanner](const json& cmd) {
        bool cancel = cmd.contains("cancel") && cmd["cancel"] == true;
        bool hasText = cmd.contains("text") && cmd["text"].is_string();
        // Equal flags mean that both or neither were given, and both cases are refused.
        // {"cancel":false,"text":"A"} counts as text alone and is accepted.
        if (cancel == hasText)
            return json{{"ok", false},
                        {"error", "scan needs \"text\" (the code's text) or \"cancel\": true"}};
        if (!scanner.isOpen()) return json{{"ok", false}, {"error", "no QR scanner is open"}};
        if (cancel) scanner.cancel();
        else scanner.answer(cmd["text"].get<std::string>());
        return json{{"ok", true}};
    });
}

}  // namespace app
