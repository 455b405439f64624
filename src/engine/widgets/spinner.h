// A turning activity indicator: a ring of bars in the theme colour that steps round while
// started. A removed spinner stops by itself.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/color.h"
#include "engine/forward.h"
#include "engine/timers.h"
#include "engine/widgets/widget_group.h"
#include "engine/widgets/widget_style.h"

namespace engine {

struct SpinnerOptions {
    double width = 40, height = 40;
    Color color = widget_style::kTheme;
    double deltaAngle = 30;       // degrees per step
    int64_t incrementEvery = 80;  // ms between steps
};

class Spinner : public WidgetGroup {
public:
    static std::shared_ptr<Spinner> create(Runtime& rt, SpinnerOptions options = {});
    ~Spinner() override;

    void start();
    void stop();
    bool isSpinning() const { return m_timer.active(); }
    // The wheel's turn in degrees, for tests and the driver's tree.
    double angle() const;

private:
    Spinner(Runtime& rt, SpinnerOptions options);
    void build();
    void step();

    Runtime& m_rt;
    SpinnerOptions m_options;
    std::shared_ptr<Group> m_wheel;  // turns about the spinner's centre
    Timer m_timer;
};

}  // namespace engine
