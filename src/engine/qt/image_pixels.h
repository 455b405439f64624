// Private to the engine's Qt side: the QImage behind an ImageData.
#pragma once
#include <QImage>

#include "engine/image_data.h"

namespace engine {

struct ImageData::Pixels {
    QImage image;
    mutable QImage maskAlpha;  // the picture as a mask (white shows), made the first time it masks
};

}  // namespace engine
