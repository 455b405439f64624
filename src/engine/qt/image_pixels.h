// Private to the engine's Qt side: the QImage behind an ImageData.
#pragma once
#include <QImage>

#include "engine/image_data.h"

namespace engine {

struct ImageData::Pixels {
    QImage image;
    mutable QImage maskAlpha;  // the picture as a mask (white shows), made the first time it masks
    // The last look at whether a border of the picture is transparent (the renderer's).
    struct BorderCheck {
        QRect area;
        int border = -1;
        bool clear = false;
    };
    mutable BorderCheck lastBorderCheck;
};

}  // namespace engine
