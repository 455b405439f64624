// The wallet figures: reading them from the member record and counting their labels up.
#include "class/mywallet.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "class/myapp.h"
#include "engine/runtime.h"
#include "engine/text.h"
#include "lib_api.h"
#include "lib_console.h"
#include "lib_runtime.h"
#include "lib_util_format.h"
#include "lib_util_record.h"

namespace app {

namespace {

constexpr int64_t kCountUpMs = 2000;
// About one step per frame; the count-up is a whole number of steps, so the last one lands on
// 2000 ms exactly and writes the target itself.
constexpr int64_t kStepMs = 16;
static_assert(kCountUpMs % kStepMs == 0);
constexpr int kSteps = kCountUpMs / kStepMs;

enum class Format { Thousands, TwoDecimals };

// One figure of the member record as a registry shows it.
struct Figure {
    std::string source;           // where it is read, for the console
    std::optional<double> value;  // nothing when the record holds no number there
    Format format = Format::Thousands;
};

// The labels of one registry and the figure they show.
struct Registry {
    const WalletLabels* labels = nullptr;
    Figure figure;
};

std::optional<double> numberValue(const json* value) {
    return value ? app::numberValue(*value) : std::nullopt;
}

const json* fieldOf(const json& record, const char* name) {
    if (!record.is_object()) return nullptr;
    auto found = record.find(name);
    return found == record.end() ? nullptr : &*found;
}

Figure walletFigure(const json& member, const char* name) {
    const json* wallet = fieldOf(member, "wallet");
    return {std::string("wallet.") + name, numberValue(wallet ? fieldOf(*wallet, name) : nullptr)};
}

Figure balanceFigure(const json& member) {
    auto credit = walletFigure(member, "credit").value;
    auto bonus = walletFigure(member, "bonus").value;
    Figure sum{"wallet.credit + wallet.bonus", std::nullopt};
    if (credit && bonus) sum.value = *credit + *bonus;
    return sum;
}

Figure incomeFigure(const json& member) {
    return {"accum_income", numberValue(fieldOf(member, "accum_income")), Format::TwoDecimals};
}

// The registry called `name` in the wallet, with its figure read from `member`; no labels for a
// name that is no registry.
Registry registryNamed(const MyWallet& wallet, const std::string& name, const json& member) {
    if (name == "cash") return {&wallet.cash, walletFigure(member, "credit")};
    if (name == "credit") return {&wallet.credit, walletFigure(member, "bonus")};
    if (name == "point") return {&wallet.point, walletFigure(member, "point")};
    if (name == "balance") return {&wallet.balance, balanceFigure(member)};
    if (name == "income") return {&wallet.income, incomeFigure(member)};
    return {};
}

std::string formatted(double value, Format format) {
    switch (format) {
        case Format::Thousands:
            return format_thousand(value);
        case Format::TwoDecimals:
            return format_thousand_float(value);
    }
    return format_thousand(value);
}

// Counts the label from 0 to the target on an exponential ease-out, writing it on every step.
void countUp(const std::weak_ptr<engine::Text>& label, double target, Format format) {
    auto shown = label.lock();
    if (!shown || shown->removed()) return;
    shown->setText(formatted(0, format));
    auto timer = std::make_shared<engine::Timer>();
    *timer = rt().timers().performWithDelay(
        kStepMs,
        [label, target, format, timer](const engine::TimerEvent& step) {
            auto shown = label.lock();
            if (!shown || shown->removed()) {  // its screen went away meanwhile
                timer->cancel();
                return;
            }
            double progress = static_cast<double>(step.count * kStepMs) / kCountUpMs;
            shown->setText(formatted(target * engine::easing::outExpo(progress), format));
        },
        kSteps);
}

// Counts the labels (a copy of a registry's entries) up to the figure; a figure the record does
// not hold leaves them as they are.
void countUpLabels(WalletLabels labels, const Figure& figure, const std::string& registry) {
    if (labels.empty()) return;
    if (!figure.value) {
        console().print("mywallet: the member record has no number in " + figure.source + "; the " +
                        registry + " labels keep their text until a read brings one");
        return;
    }
    for (const auto& [key, label] : labels) countUp(label, *figure.value, figure.format);
}

void countUpAll(const MyWallet& wallet) {
    const json& member = myapp.MemberInfo;
    for (const char* name : {"cash", "credit", "point", "balance"}) {
        Registry registry = registryNamed(wallet, name, member);
        countUpLabels(*registry.labels, registry.figure, name);
    }
}

// The member record an answer carries, when it is a successful one.
const json* memberRecordIn(const json& answer) {
    const json* status = fieldOf(answer, "Status");
    if (!status || *status != "success") return nullptr;
    const json* results = fieldOf(answer, "ResultValues");
    if (!results || !results->is_array() || results->empty() || !(*results)[0].is_object()) return nullptr;
    return &(*results)[0];
}

json fieldOrNull(const json& record, const char* name) {
    const json* field = fieldOf(record, name);
    return field ? *field : json();
}

}  // namespace

std::optional<double> walletBalance(const json& member) { return balanceFigure(member).value; }

void MyWallet::updateAll() {
    json params = {{"mem_id", fieldOrNull(myapp.userInfo, "member_id")},
                   {"mem_token", myapp.session_token ? json(*myapp.session_token) : json()},
                   {"member_type", fieldOrNull(myapp.userInfo, "mem_type")}};
    // The record lives as long as the process; a read cancelled by sign-out never answers.
    requests.add(api::getMemberInfo(std::move(params), [this](const json& answer) {
        if (const json* member = memberRecordIn(answer)) myapp.MemberInfo = *member;
        countUpAll(*this);
    }));
}

void MyWallet::updateEach(const std::string& registry, const std::string& key) {
    Registry named = registryNamed(*this, registry, myapp.MemberInfo);
    if (!named.labels) {
        console().print("mywallet: no registry named \"" + registry +
                        "\"; use cash, credit, point, balance or income");
        return;
    }
    auto entry = named.labels->find(key);
    if (entry == named.labels->end()) return;
    countUpLabels({*entry}, named.figure, registry);
}

}  // namespace app
