// The frame the PromptPay and counter screens share: the bar with its back arrow to the top-up
// menu, a scroll view that stays empty until the back-end answers, the payment request under the
// activity indicator (a failed one is told and leads back to the menu), the bill card that each
// screen fills, and the bill's picture downloaded into a new cache file on every visit.
#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene.h"
#include "requests.h"

namespace engine {
class Group;
class Image;
class Text;
class ScrollView;
}  // namespace engine

namespace app {

class TopupBill : public engine::Scene {
public:
    void show(const engine::SceneEvent& event) override;
    void hide(const engine::SceneEvent& event) override;

protected:
    struct Look {
        const char* barTitleKey;
        const char* logo;
        const char* titleKey;
        const char* noteKey;
        const char* conditionsKey;
        const char* filePrefix;  // of the cache file: prefix, Unix seconds, ".jpg"
        bool scrolls;
    };
    virtual Look look() const = 0;
    // Fills the card's body from the payment record, starting at `top`; returns its bottom.
    virtual double fillBody(engine::Group& card, const nlohmann::json& record, double top) = 0;
    // The bill's picture has arrived in `file` of the cache folder.
    virtual void showPicture(engine::Group& card, const std::string& file) = 0;

    double cardWidth() const;
    double cardLeft() const { return 16; }
    // A line or paragraph of the card, centred on the card, wrapped to its inside; returns it.
    std::shared_ptr<engine::Text> addText(engine::Group& card, const std::string& text, double top,
                                          double fontSize, bool bold = false);
    // The picture, fading in, its top centre at (x, top), sized w x h (h 0: in its proportions).
    // Nothing when the file holds no picture.
    std::shared_ptr<engine::Image> addFadingPicture(engine::Group& card, const std::string& file, double x,
                                                    double top, double w, double h);
    // The amount chosen on the menu, as a plain number.
    static std::string amountText();
    const std::string& pictureFile() const { return m_file; }

private:
    void build();
    void requestBill();
    void showBill(const nlohmann::json& record);
    void refuse();

    std::shared_ptr<engine::ScrollView> m_body;
    std::shared_ptr<engine::Group> m_card;
    std::string m_file;
    int m_paymenttype = 0;
    Requests m_requests;
};

}  // namespace app
