// `topup_counter`: a counter-service bill for the amount chosen on the top-up menu, with the
// barcode picture and text the back-end returns, which the member shows at the counter.
#pragma once
#include <string>

#include "view/topup_bill.h"

namespace app {

// The barcode text as one line: each non-empty piece between carriage returns after one space.
std::string barcodeLine(const nlohmann::json& textbarcode);

class TopupCounter final : public TopupBill {
protected:
    Look look() const override;
    double fillBody(engine::Group& card, const nlohmann::json& record, double top) override;
    void showPicture(engine::Group& card, const std::string& file) override;

private:
    double m_barcodeTop = 0;
    std::string m_line;
};

}  // namespace app
