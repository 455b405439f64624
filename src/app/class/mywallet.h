// `mywallet`: the process-wide record of every text label that shows a wallet figure, so that
// one refresh makes them all count up to the member record's figures together.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/forward.h"
#include "requests.h"

namespace app {

// Key chosen by the registering screen -> its label. The screen owns the label; an entry may
// outlive it, and then updating it does nothing.
using WalletLabels = std::map<std::string, std::weak_ptr<engine::Text>>;

struct MyWallet {
    // Screens store their labels here directly: `mywallet.cash["my-credit"] = label`.
    WalletLabels cash;     // wallet.credit
    WalletLabels credit;   // wallet.bonus
    WalletLabels point;    // wallet.point
    WalletLabels balance;  // wallet.credit + wallet.bonus
    WalletLabels income;   // accum_income, with two decimals; only `updateEach` touches it

    // Reads the member record again (kept only when the read succeeds), then counts every label
    // of cash, credit, point and balance up from 0 to its figure in 2000 ms.
    void updateAll();
    // Counts the one label under `key` in the registry named `registry` up from 0, from the
    // member record held now; no request. Nothing happens when no label is registered there.
    void updateEach(const std::string& registry, const std::string& key);

    // The member reads still out; sign-out cancels them with every other request.
    Requests requests;
};

// `wallet.credit` + `wallet.bonus` of a member record (numbers or numeric texts); nothing when
// either is missing.
std::optional<double> walletBalance(const nlohmann::json& member);

// The one record, alive for the whole process; start-up empties its registries.
inline MyWallet mywallet;

}  // namespace app
