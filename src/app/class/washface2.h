// `washface2`: the live face of one machine the member is using: top strip and upper panel with
// the machine number, the user's picture and name, five phase rows with a sliding highlight, the
// machine picture with its turning drum, four lamps, the countdown, how fresh the state is, the
// price tag (a tap sets the machine idle) and the menu icon. Its message handler follows the
// machine's state messages.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "class/connector.h"
#include "class/face_machine.h"
#include "engine/timers.h"
#include "engine/transitions.h"

namespace engine {
class DisplayObject;
class Group;
class Text;
class RoundedRect;
}  // namespace engine

namespace app {

class washface2 : public std::enable_shared_from_this<washface2> {
public:
    struct Face {
        std::shared_ptr<engine::Group> group;
        ChannelHandler handler;  // holds the face weakly: it does nothing once the face is gone
    };

    washface2() = default;  // `new()`
    ~washface2();
    washface2(const washface2&) = delete;
    washface2& operator=(const washface2&) = delete;

    // Builds the face of `record` below `topY`, centred on the screen (`x` is not used).
    Face create(double x, double topY, const nlohmann::json& record);
    // The set idle command for the machine on `channel`.
    static void clearMachine(const std::string& channel, const std::string& mac, const std::string& kind);

    // A lit image and a dark one, exactly one of them visible.
    struct Lamp {
        std::shared_ptr<engine::DisplayObject> lit, dark;
        void set(bool on) const;
    };
    // A phase row's normal and highlighted texts.
    struct Row {
        std::shared_ptr<engine::Text> normal, highlighted;
    };
    enum LampIndex { kPower, kLock, kDoor, kTimer };

private:
    void build(engine::Group& face);
    void buildUpperPanel(engine::Group& face, double top);
    void buildMachine(engine::Group& face, double top);
    void buildLampsAndTag(engine::Group& face, double top);
    void buildMenuIcon(engine::Group& face);

    void onMessage(const std::optional<nlohmann::json>& message);
    void onRunning(const nlohmann::json& message);
    void startCountdown(double start, double duration, std::optional<int> continueAt);
    void tick();
    void stopCountdown();
    void highlight(int row);
    void turnDrum();
    void pauseDrum();
    void finished();
    // The cycle is over for this face and the app; true when one was running.
    bool endCycle();

    void heard(const nlohmann::json& message);
    void showFreshness();

    FaceMachine m_machine;
    std::array<Lamp, 4> m_lamps;
    std::array<Row, 5> m_rows;
    std::shared_ptr<engine::RoundedRect> m_bar;
    std::shared_ptr<engine::Text> m_time, m_fresh;
    std::shared_ptr<engine::Group> m_noSignal;
    std::shared_ptr<engine::DisplayObject> m_drum;
    engine::Transition m_drumTurn, m_barSlide;
    engine::Timer m_countdown, m_freshness;
    double m_start = 0, m_duration = 0;
    double m_heardAt = 0;
    int m_row = 0;           // the highlighted row, 0 before the first highlight
    bool m_cycleOn = false;  // from a countdown's start to the cycle's end
};

}  // namespace app
