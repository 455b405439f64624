// The demo world a newcomer finds: members, branches, machines, banners, messages and a
// history, so that every screen has something to show at once. Documented in the README.
#pragma once
#include <QString>

namespace sim::backend {

struct Context;

// Fills an empty database and writes the media folder (pictures and refund pages).
void seedWorld(Context& ctx);

// The seeded Facebook member, whose identity the world hands to the app's Facebook stand-in.
struct FacebookIdentity {
    const char* id;
    const char* firstName;
    const char* lastName;
    const char* email;
};
inline constexpr FacebookIdentity kSeedFacebookMember = {"10158000000000001", "Kanya", "Wongsawat",
                                                         "kanya.w@frothly.test"};

// Media files written at seed time (paths under the media folder).
void writeSeedPictures(const QString& mediaDir);
void writeRefundPages(const QString& mediaDir);
void writeSeedVideos(const QString& mediaDir);
// The sample videos it writes.
inline constexpr const char* kSeedVideoStart = "prd/video/start.avi";
inline constexpr const char* kSeedVideoTopup = "prd/video/topup.avi";

}  // namespace sim::backend
