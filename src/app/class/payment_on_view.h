// The payment whose QR code or barcode is on screen. When the push announcing that payment's
// money arrives, the member goes to the payment result and the wallet figures count up.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace app {

// The bill screens name the payment they show, and clear it as they hide.
void setPaymentOnView(const std::string& ref);
void clearPaymentOnView();
const std::string& paymentOnView();

// The `payment` field of a push {"update":3,...}: when it names the payment on view, refreshes
// the wallet figures and goes to `user_payment_complete`. Anything else changes nothing.
void paymentArrived(const nlohmann::json& ref);

}  // namespace app
