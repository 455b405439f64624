// `topup_promtpay`: a PromptPay bill for the amount chosen on the top-up menu, with the QR code
// the back-end returns, which the member scans with a banking app or saves to the photo library.
#pragma once
#include "view/topup_bill.h"

namespace app {

class TopupPromtpay final : public TopupBill {
protected:
    Look look() const override;
    double fillBody(engine::Group& card, const nlohmann::json& record, double top) override;
    void showPicture(engine::Group& card, const std::string& file) override;

private:
    double qrSize() const;
    void save() const;

    double m_qrTop = 0;
};

}  // namespace app
