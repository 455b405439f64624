// `washicon2`: one machine tile of the strip: icon by type, price or promotion tag, the status
// badge with the machine number or a one-second countdown, the washer drum or the dryer fan.
#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/timers.h"
#include "engine/transitions.h"
#include "requests.h"

namespace engine {
class Group;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace app {

// What a tile is made from (the record's fields, read by the strip).
struct TileFields {
    nlohmann::json assetId;
    int type = 1;
    nlohmann::json price;
    double promotion = 0;
    int status = 0;
    double starttime = 0, duration = 0;
    std::string number;
    nlohmann::json promotionPrice;
    nlohmann::json recordId;
};

class Washicon2 final : public std::enable_shared_from_this<Washicon2> {
public:
    explicit Washicon2(TileFields fields) : m_f(std::move(fields)) {}
    ~Washicon2();

    // Builds the tile centred at (x, y); a tap opens the payment preview in scan mode.
    std::shared_ptr<engine::Group> create(double x, double y);
    void setPrice(const nlohmann::json& price);
    // Shows the promotion tag (with the promotion price) when `flag` is not 0, else the price tag.
    void setPromotion(double flag);
    // Badge by status (1, 2, 3; others leave it); status 2 runs the countdown and the animation.
    void setStatus(int status, int type);
    void setTimes(double starttime, double duration);
    // Under the dashboard's cover a running tile neither turns nor counts down, so it asks for no
    // frames (the cover's next opening builds a new strip).
    void setCovered();

    const TileFields& fields() const { return m_f; }
    bool running() const { return m_running; }
    const std::shared_ptr<engine::Group>& group() const { return m_group; }

private:
    void tick();
    // Starts or stops the countdown and the animation as the status, the cover and the end of
    // the countdown call for.
    void follow();
    void playAnimation(bool play);
    void tapped();

    TileFields m_f;
    bool m_running = false;
    bool m_covered = false;
    bool m_ended = false;  // the countdown reached 00:00: nothing more to count
    std::shared_ptr<engine::Group> m_group;
    std::shared_ptr<engine::Group> m_priceTag, m_promotionTag;
    std::shared_ptr<engine::Text> m_priceText, m_promotionText, m_badgeText;
    std::shared_ptr<engine::Image> m_badge;
    std::shared_ptr<engine::Sprite> m_drum;
    std::shared_ptr<engine::Image> m_fan;
    engine::Transition m_fanTurn;
    engine::Timer m_clock;
    Requests m_requests;
};

}  // namespace app
