// `creditcard`: the card block of the card top-up. It asks the back-end whether the member has a
// card on file, then shows that card (masked, with a delete button) or the form for a new one,
// and the pay button: a new card goes to the gateway for a token and is attached to the member,
// then the charge opens the authorization popup.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "class/card_authorization.h"
#include "engine/forward.h"
#include "requests.h"

namespace app {

class CreditCard : public std::enable_shared_from_this<CreditCard> {
public:
    // What the screen hands the block: the amount and the method identifier sent as `paymenttype`.
    struct PaymentData {
        double price = 0;
        int typeId = 2;
    };
    using ReloadCallback = std::function<void()>;
    // After the authorization popup: true when its page reached the return address.
    using PaidCallback = std::function<void(bool paid)>;

    // `new`: `reload` runs after the card on file was removed.
    static std::shared_ptr<CreditCard> create(ReloadCallback reload, PaidCallback paid);

    // Asks the back-end for the card on file; answers 0 (the saved card will show) or 1 (the form).
    void checkExistingCard(std::function<void(int)> callback);
    // The block, centred on `centerX` from `top` down; after `checkExistingCard` has answered.
    std::shared_ptr<engine::Group> create(double centerX, double top, const PaymentData& data);
    // The lower edge of the block built last.
    double bottom() const { return m_bottom; }

    bool new_card = false;
    bool update = false;
    nlohmann::json card;

private:
    struct Entry {
        const char* name;  // the card record field, also the phrase key the empty-field alert names
        std::shared_ptr<engine::TextField> field;
        std::shared_ptr<engine::DisplayObject> hint;
    };

    CreditCard(ReloadCallback reload, PaidCallback paid)
        : m_reload(std::move(reload)), m_paid(std::move(paid)) {}
    double addForm(engine::Group& block, double centerX, double top, double width);
    double addSavedCard(engine::Group& block, double centerX, double top, double width);
    std::shared_ptr<engine::TextField> addEntry(engine::Group& block, const char* name,
                                                const std::string& hint, double x, double top, double width,
                                                bool numbers);
    void pay();
    void tokenize(const nlohmann::json& newCard);
    void attach(const std::string& tokenId);
    void charge();
    void openAuthorization(const std::string& link, const std::string& postback);
    void confirmDelete();
    void deleteCard();

    ReloadCallback m_reload;
    PaidCallback m_paid;
    PaymentData m_data;
    double m_bottom = 0;
    std::vector<Entry> m_entries;
    std::weak_ptr<engine::Group> m_block;
    std::shared_ptr<CardAuthorization> m_authorization;
    Requests m_requests;
};

// The brand picture of a card: visa, mastercard or jcb in any letter case; any other the visa one.
std::string brandPicture(const std::string& brand);
// "XXXX-XXXX-XXXX-" followed by the last digits.
std::string maskedNumber(const std::string& lastDigits);

}  // namespace app
