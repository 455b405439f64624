// A horizontal progress bar: a rounded track and a theme-coloured fill from its left end.
#pragma once
#include <memory>

#include "engine/color.h"
#include "engine/forward.h"
#include "engine/widgets/widget_group.h"
#include "engine/widgets/widget_style.h"

namespace engine {

struct ProgressViewOptions {
    double width = 200, height = 8;
    Color trackColor = widget_style::kRim;
    Color fillColor = widget_style::kTheme;
};

class ProgressView : public WidgetGroup {
public:
    static std::shared_ptr<ProgressView> create(ProgressViewOptions options = {});

    // 0 (empty) to 1 (full); values outside are taken as the nearer end, a non-number as 0.
    void setProgress(double fraction);
    double progress() const { return m_progress; }

private:
    explicit ProgressView(const ProgressViewOptions& options);
    void build(const ProgressViewOptions& options);
    std::shared_ptr<RoundedRect> m_fill;
    double m_progress = 0;
};

}  // namespace engine
