// Top-up payments: each has a reference, stays pending until paid, and credits the wallet once.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace sim::backend {

class Database;
struct Context;

inline constexpr int kPromptPay = 9;
inline constexpr int kCard = 2;
inline constexpr int kCounter = 4;

// A payment still pending this long after it was created can no longer be paid: settling it
// then ends it as "failed" with the failure "expired".
inline constexpr int64_t kPaymentLifetimeSeconds = 30 * 60;

struct Payment {
    int64_t id = 0;
    std::string ref;  // random, unguessable: it names the payment's pages
    int64_t memberId = 0;
    int method = 0;
    int64_t amount = 0;  // satang
    std::string state;   // "pending", "paid", "declined" or "failed"
    int64_t created = 0;
    std::string qrPayload;
    std::string barcode;
    std::string failure;
};

std::optional<Payment> findPayment(Database& db, const std::string& ref);

// Ends a pending payment in the given state; "paid" credits the wallet, records the top-up and,
// for PromptPay and counter payments, tells the member's device {"update":3,"payment":ref}.
// Returns false when the payment is unknown, no longer pending or expired (which it then records).
bool settlePayment(Context& ctx, const std::string& ref, const std::string& state,
                   const std::string& failure = {});

// When the payment stops accepting settlement (whole seconds of the world's clock).
int64_t paymentExpiry(const Payment& payment);

// The addresses of a payment's pages; those of a card payment are on the card pages' base.
std::string paymentPage(const Context& ctx, const Payment& payment, const std::string& page);

}  // namespace sim::backend
