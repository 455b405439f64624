// The demo world a newcomer finds: members, branches, machines, banners, messages and a
// history, so that every screen has something to show at once. Documented in the README.
#pragma once

namespace sim::backend {

struct Context;

// Fills an empty database; its media files are drawn when first asked for (seed_media.h).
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

// The sample videos of its video cards (paths under the media folder).
inline constexpr const char* kSeedVideoStart = "prd/video/start.avi";
inline constexpr const char* kSeedVideoTopup = "prd/video/topup.avi";

}  // namespace sim::backend
