// The top-up menu's fixed choices: the three payment methods and the five amounts.
#pragma once
#include <array>

namespace app {

struct PaymentMethod {
    int id;  // `paymenttype` of the payment request
    const char* labelKey;
    const char* icon;
    const char* scene;
};

inline constexpr int kCardMethod = 2;
inline constexpr int kCardMinimum = 100;

inline constexpr std::array<PaymentMethod, 3> kPaymentMethods = {{
    {9, "PromtPay", "assets/logo-promtpay.png", "topup_promtpay"},
    {kCardMethod, "credit_card", "assets/icon-creditcard2.png", "topup_creditcard"},
    {4, "counterservice", "assets/logo-7-11.png", "topup_counter"},
}};

inline constexpr std::array<int, 5> kTopupAmounts = {50, 100, 200, 500, 1000};

const PaymentMethod* paymentMethod(int id);

}  // namespace app
