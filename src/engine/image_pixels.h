// Private to the engine's Qt side: the QImage behind an ImageData.
#pragma once
#include <QImage>

#include "engine/image_data.h"

namespace engine {

struct ImageData::Pixels {
    QImage image;
};

}  // namespace engine
