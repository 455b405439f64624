// Civil time from Unix seconds with a fixed +7 h offset.
#include "sim/util/bangkok_time.h"
#include <QDateTime>
#include <QTimeZone>

namespace sim {

std::string bangkokTime(int64_t unixSeconds) {
    constexpr int kOffsetSeconds = 7 * 3600;
    const QDateTime time = QDateTime::fromSecsSinceEpoch(unixSeconds, QTimeZone(kOffsetSeconds));
    return time.toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

}  // namespace sim
