// Ending the member's session on this device: the side menu's "logout", and the back-end
// refusing the token the app holds (expired or revoked).
#pragma once

namespace app {

// Cancels every request, leaves every machine channel, closes the popups, the payment preview
// and the activity indicator, removes the sign-in keys, the member record, the token and the
// avatar, discards the hidden screens and goes to `landing`, which then shows the welcome view.
void signOut();

// The back-end refused the session's token: signs out and tells the member why, in one alert
// (`sorry`, `session_ended`, `ok`) in the app's language: the back-end, which no longer knows
// whose token it was, answers in English.
void endRefusedSession();

}  // namespace app
