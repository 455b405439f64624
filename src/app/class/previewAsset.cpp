// The preview's behaviour: the machine's answers on its channel, paying in both modes, the start
// command and its acknowledgement, the time-out, and the four ways the card closes.
#include "class/previewAsset.h"

#include <cmath>

#include "class/connector.h"
#include "class/myapp.h"
#include "class/popup_mod.h"
#include "class/previewAsset_card.h"
#include "engine/console.h"
#include "engine/group.h"
#include "engine/runtime.h"
#include "engine/timers.h"
#include "lib_api.h"
#include "lib_console.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_scanner.h"
#include "lib_util_format.h"
#include "lib_util_time.h"
#include "requests.h"

namespace app {

namespace {

// Runs one payment from the first ping to the closed card. previewAsset::create stores a Preview
// in the openPreview slot and opens it; open builds the card, listens on the machine's channel and
// pings. An answer that the machine is alive enables paying, tapPay leads to pay directly or
// through a scan, and paid sends the start command and shows the overlay. A matching
// acknowledgement, the time-out or a close button then ends in close. Callbacks hold weak
// references, so a late one finds the preview gone and leaves it alone.
constexpr int64_t kTimeoutMs = 50000;
constexpr int64_t kCloseAfterAckMs = 3000;

void sorry(const std::string& text) {
    pm.create(6, {}, {dict("sorry"), text, engine::TextAlign::Center, {dict("ok")}});
}

// credit + bonus, as a plain number; a wallet that is no record, or a figure that is no number,
// adds nothing.
std::string balanceOf(const json& member) {
    const json wallet = member.is_object() ? member.value("wallet", json()) : json();
    double sum = 0;
    if (wallet.is_object())
        for (const char* key : {"credit", "bonus"}) {
            const json value = wallet.value(key, json(0));
            if (value.is_number()) sum += value.get<double>();
        }
    return numberText(sum);
}

// dump would put quotes around a string, so strings are taken as they are.
std::string idText(const json& id) { return id.is_string() ? id.get<std::string>() : id.dump(); }

// Replaces the member record after payment and shows the pay-success popup. Not the preview's to
// cancel: the popup may come after the card closed.
void showPaySuccess(const json& transactionId) {
    const json& member = myapp.MemberInfo;
    json params = {{"mem_id", member.value("mb_mem_id", json())},
                   {"member_type", member.value("member_type", json())}};
    if (myapp.session_token) params["mem_token"] = *myapp.session_token;
    api::getMemberInfo(params, [transactionId](const json& answer) {
        auto records = answer.find("ResultValues");
        // Without a usable record the old MemberInfo stays and no popup appears, but the activity
        // indicator is switched off below in either case.
        if (records != answer.end() && records->is_array() && !records->empty() &&
            records->front().is_object()) {
            // Must come before the popup, whose balance is read from the new record.
            myapp.MemberInfo = records->front();
            pm.create(6, {},
                      {dict("paysuccess"),
                       dict("yourbalance") + " " + balanceOf(myapp.MemberInfo) + " " + dict("baht") + "\n" +
                           dict("tranid") + " : " + idText(transactionId),
                       engine::TextAlign::Center,
                       {dict("ok")}});
        }
        rt().natives().setActivityIndicator(false);
    });
}

// False until a payment has set the transaction id. The types are compared as well because the
// JSON library treats 5 and 5.0 as equal; here they do not match. The message must be an object,
// which onMessage checks first.
bool isAcknowledgement(const json& message, const std::optional<json>& transactionId) {
    const json* state = message.contains("machinestate") ? &message["machinestate"] : nullptr;
    const json* processing = message.contains("processing") ? &message["processing"] : nullptr;
    const json* id = message.contains("transaction_id") ? &message["transaction_id"] : nullptr;
    return transactionId && state && *state == "ready" && processing && *processing == true && id &&
           id->type() == transactionId->type() && *id == *transactionId;
}

// One open preview.
class Preview : public std::enable_shared_from_this<Preview> {
public:
    // m_channel is computed from m_record, not from the moved-from parameter, so m_record must
    // stay declared before it.
    Preview(json record, int mode)
        : m_record(std::move(record)), m_mode(mode), m_channel(channelName(m_record)) {}

    void open();
    // Every way out: the timers stop, the channel is left, the card goes, the dashboard reloads.
    void close(std::optional<int> reloadMode);
    std::shared_ptr<engine::Group> card() const { return m_card.group; }

private:
    void onMessage(const std::optional<json>& message);
    void tapPay();
    void scanned(const std::optional<std::string>& text);
    void pay();
    void paid(const json& answer);
    std::string mac() const { return m_record.value("device_macaddress", std::string()); }
    std::string payLabel() const;
    std::function<void()> weakly(std::function<void(Preview&)> fn);

    const json m_record;
    const int m_mode;
    const std::optional<std::string> m_channel;
    // Gates tapPay: set by a fresh "alive", cleared by "offline" and by close.
    bool m_alive = false;
    bool m_closed = false;
    int64_t m_pingTimestamp = 0;
    // Empty until paid stores the id that an acknowledgement has to carry.
    std::optional<json> m_transactionId;
    preview::Card m_card;
    engine::Timer m_timeout, m_closing;
    Requests m_requests;
};

// This slot keeps the open preview alive, since timers, channel and card actions refer to it
// weakly.
std::shared_ptr<Preview>& openPreview() {
    static std::shared_ptr<Preview> open;
    return open;
}

// A card action that does nothing once the preview is gone.
std::function<void()> Preview::weakly(std::function<void(Preview&)> fn) {
    // weak_from_this works only once a shared_ptr owns the object, which is why the card is built
    // in open and not in the constructor. The locked pointer keeps the preview alive while fn
    // runs, even if fn closes it.
    return [weak = weak_from_this(), fn] {
        if (auto self = weak.lock()) fn(*self);
    };
}

std::string Preview::payLabel() const {
    const bool promotion = m_record.value("as_asset_promotion", json()) == 1;
    // The promotion price replaces the normal one when the flag equals 1. A string price is used
    // unquoted, a number is printed as JSON, and a missing one leaves the place empty.
    const json price = m_record.value(promotion ? "as_asset_promotionprice" : "price", json());
    return dict("lpay") + " " +
           (price.is_string() ? price.get<std::string>()
            : price.is_null() ? ""
                              : price.dump()) +
           " " + dict("baht");
}

void Preview::open() {
    myapp.popupShow = true;
    m_card = preview::buildCard(
        m_record, {weakly([](Preview& p) { p.tapPay(); }), weakly([](Preview& p) { p.close(std::nullopt); }),
                   weakly([](Preview& p) {
                       console().print("close anime");
                       p.close(2);
                   })});
    const json status = m_record.value("status", json());
    if (status == 2) preview::setPayButton(m_card, false, dict("busy"));
    else if (status == 3) preview::setPayButton(m_card, false, dict("outofservice"));
    // For any other status, or without a channel, no ping is sent, so m_alive stays false and the
    // button stays disabled.
    if (status != 1 || !m_channel) return;
    connector().addChannel(*m_channel, [weak = weak_from_this()](const std::optional<json>& message) {
        if (auto self = weak.lock()) self->onMessage(message);
    });
    // Rounded down so that an answer stamped in whole units within the same unit still counts: a
    // ping at 100.7 stores 100 and accepts a stamp of 100.
    m_pingTimestamp = static_cast<int64_t>(std::floor(wallNow()));
    connector().pingMachine(*m_channel, mac());
}

void Preview::onMessage(const std::optional<json>& message) {
    if (!message || !message->is_object()) return;
    const json ans = message->value("ans", json());
    // Only an answer to this preview's ping counts: a stored "alive" may be hours old.
    const json stamp = message->value("timestamp", json());
    if (ans == "alive" && stamp.is_number() && stamp.get<double>() >= m_pingTimestamp) {
        m_alive = true;
        preview::setPayButton(m_card, true, payLabel());
    }
    if (ans == "offline") {
        m_alive = false;
        preview::setPayButton(m_card, false, dict("offline"));
    }
    // The active check keeps a repeated acknowledgement from starting the three-second wait again.
    if (isAcknowledgement(*message, m_transactionId) && !m_closing.active())
        m_closing = rt().timers().performWithDelay(kCloseAfterAckMs,
                                                   [weak = weak_from_this()](const engine::TimerEvent&) {
                                                       if (auto self = weak.lock()) self->close(std::nullopt);
                                                   });
}

void Preview::tapPay() {
    if (!m_alive) return;
    // Mode 2 must pass the scan first; any other mode pays at once.
    if (m_mode != 2) return pay();
    scanner().scan([weak = weak_from_this()](const std::optional<std::string>& text) {
        if (auto self = weak.lock()) self->scanned(text);
    });
}

void Preview::scanned(const std::optional<std::string>& text) {
    if (!text) return;  // the member cancelled the scanner
    const json expected = m_record.value("qr_string", json());
    // A record whose qr_string is missing or not a string matches no scan, so it ends in the
    // mismatch popup.
    if (expected.is_string() && *text == expected.get<std::string>()) return pay();
    sorry(dict("qr_code_not_match"));
}

void Preview::pay() {
    // The indicator stays on across two requests. It goes off in paid on failure, in
    // showPaySuccess once the member record is answered, or in the callback below if the preview
    // has gone.
    rt().natives().setActivityIndicator(true);
    const json& member = myapp.MemberInfo;
    json params = {{"mem_id", member.value("mb_mem_id", json())},
                   {"mem_type", member.value("member_type", json())},
                   {"asset_id", m_record.value("asset_id", json())}};
    m_requests.add(api::machineStart(params, [weak = weak_from_this()](const json& answer) {
        if (auto self = weak.lock()) self->paid(answer);
        else rt().natives().setActivityIndicator(false);
    }));
}

void Preview::paid(const json& answer) {
    const json status = answer.value("Status", json());
    if (status != "success") {
        rt().natives().setActivityIndicator(false);
        const json message = answer.value("Message", json());
        // The server's own message is shown only for the status "fail"; other outcomes get the
        // general retry text.
        sorry(status == "fail" && message.is_string() ? message.get<std::string>() : dict("tryagain1"));
        return;
    }
    // Stored before the start command goes out, because an acknowledgement is compared with it and
    // would not match an empty id.
    m_transactionId = answer.value("transactionid", json());
    showPaySuccess(*m_transactionId);
    if (m_channel)
        connector().startMachine(*m_channel, mac(), *m_transactionId, m_record.value("period", json()));
    preview::showOverlay(m_card);
    m_timeout =
        rt().timers().performWithDelay(kTimeoutMs, [weak = weak_from_this()](const engine::TimerEvent&) {
            if (auto self = weak.lock()) self->close(std::nullopt);
        });
}

// Every way out: the timers stop, the channel is left, the card goes, the dashboard reloads.
void Preview::close(std::optional<int> reloadMode) {
    // Timers and buttons can each lead here; only the first call has an effect.
    if (m_closed) return;
    m_closed = true;
    // Holds the object while the slot below lets go of it, and serves to test that the slot still
    // refers to this preview and not to a newer one.
    auto keep = shared_from_this();
    m_timeout.cancel();
    m_closing.cancel();
    m_alive = false;
    if (m_channel) connector().unsubscribe(*m_channel);
    myapp.popupShow = false;
    m_card.overlay->setVisible(false);
    if (!m_card.group->removed()) m_card.group->removeSelf();
    if (openPreview() == keep) openPreview().reset();
    // The overlay's close button passes 2 as the mode; the other ways out pass none.
    if (auto dashboard = myapp.Dashboard) dashboard->reload(reloadMode);
}

}  // namespace

std::shared_ptr<engine::Group> previewAsset::create(const json& record, int mode) const {
    // Preview reads the record with value(), which throws on anything but an object, so other
    // input is turned away here with a null result.
    if (!record.is_object()) {
        console().print("previewAsset.create: the machine record is not a record; nothing opened");
        return nullptr;
    }
    auto preview = std::make_shared<Preview>(record, mode);
    openPreview() = preview;
    preview->open();
    return preview->card();
}

void closePaymentPreview() {
    if (auto preview = openPreview()) preview->close(std::nullopt);
}

}  // namespace app
