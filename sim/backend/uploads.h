// The parts of a multipart upload, as the router hands them to "uploadfile".
#pragma once
#include <QByteArray>
#include <vector>
#include "sim/http/multipart.h"

namespace sim::backend {

struct Upload {
    QByteArray module;  // the "module" header: 1 is a member picture
    std::vector<http::Part> parts;
};

inline constexpr qsizetype kMaxPictureBytes = 5 * 1024 * 1024;

}  // namespace sim::backend
