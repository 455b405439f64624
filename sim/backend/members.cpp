// Sign-in, registration, the member record, passwords, language and profile picture. Hashing
// and checking a password is slow on purpose, so those endpoints are staged: they read and
// check first, the password work runs off the request thread, and the rest writes and answers.
// Password sign-ins and reset requests that keep failing are refused for a while
// (sign_in_limits.h); a Facebook sign-in brings no password to guess and has no limit.
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include "sim/backend/database.h"
#include "sim/backend/email_address.h"
#include "sim/backend/endpoints.h"
#include "sim/backend/outbox.h"
#include "sim/backend/sessions.h"
#include "sim/backend/sign_in_limits.h"
#include "sim/backend/version.h"
#include "sim/util/random_text.h"

namespace sim::backend {
namespace {

// The staged handlers read and check in the first stage, then hand back two closures that share a
// heap object through a shared_ptr: the work fills it off the request thread, the finisher reads
// it. Work closures hold only copies and that object, never the call or the database. What may
// have changed during the hashing is tested in the finisher, such as the sign-in lock or whether a
// name is still free. Sign-in and registration end alike: remember the device, open a session,
// build the answer, then commit.
constexpr size_t kMinPasswordBytes = 6;
// 86,400 seconds. The e-mail text in forgotPassword promises 24 hours in both languages, so change
// them together.
constexpr int64_t kResetValidSeconds = 24 * 3600;

// Facebook sign-in needs only a yes or no; memberRegister makes the same two tests separately to
// give each its own refusal.
bool usableEmail(const std::string& email) { return email.size() <= kMaxEmailBytes && plausibleEmail(email); }

// A name the upload endpoint gave a profile picture: 32 lower-case hex digits and ".jpg".
bool storedPictureName(const std::string& name) {
    constexpr std::string_view kSuffix = ".jpg";
    constexpr size_t kDigits = 32;
    // The length test comes first: at exactly 32 + 4 = 36 bytes, begin() + kDigits stays inside
    // the name. As slashes and dots are no hex digits, an accepted name cannot lead to another
    // folder.
    return name.size() == kDigits + kSuffix.size() && name.ends_with(kSuffix) &&
           std::all_of(name.begin(), name.begin() + kDigits,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Sign-ins count per member, so that a username and the e-mail address of one member share their
// tries; a login that names nobody counts as typed.
std::string loginKey(const std::optional<Member>& member, const std::string& typed) {
    // The two prefixes keep member 7 ("login member 7") apart from an unknown login typed as "7"
    // ("login name 7").
    return member ? "login member " + std::to_string(member->id) : "login name " + foldedKey(typed);
}

// Reset requests count per e-mail address the new password would go to, or as typed.
std::string resetKey(const std::optional<Member>& member, const std::string& typed) {
    // Username and e-mail address of one member both lead to the stored address, so switching
    // between them does not start a new count. The prefix keeps these counts apart from those of
    // sign-ins.
    return "reset " + foldedKey(member && !member->email.empty() ? member->email : typed);
}

void refuseWhileLocked(Call& call, const std::string& key) {
    // Zero seconds means no lock. The wait is told in minutes, rounded up: 61 seconds gives (61 +
    // 59) / 60 = 2, and 1 second gives 1, so the message never says 0.
    if (const int64_t seconds = call.ctx.signInLimits.lockedFor(key, call.ctx.now()))
        refuse(Text::TooManyAttempts, std::to_string((seconds + 59) / 60));
}

// The failure is recorded first because refuse does not come back. Being noreturn, it also lets
// callers dereference the member after an "if (!member)" line.
[[noreturn]] void refuseAttempt(Call& call, const std::string& key, Text text) {
    call.ctx.signInLimits.recordFailure(key, call.ctx.now());
    refuse(text);
}

// Wraps an answer that is already complete, its writes committed, as a Staged with empty work and
// a finisher that only returns it.
Staged answerNow(json answer) {
    return {[] {}, [answer = std::move(answer)](Call&) { return answer; }};
}

json loginRecord(Call& call, const Member& member, const std::string& token) {
    const std::string sentVersion = call.textOr("version", "");
    // A call that sends no version, or an empty one, is never told to update.
    const bool outdated = !sentVersion.empty() && versionBelow(sentVersion, call.ctx.config.minimumVersion);
    json record = memberRecord(member, call.ctx);
    record["member_token"] = token;
    record["need_update"] = outdated ? 1 : 0;
    record["ios_path"] = call.ctx.config.iosPath;
    record["android_path"] = call.ctx.config.androidPath;
    return record;
}

// A field the call lacks is bound as NULL, so COALESCE keeps the value stored at an earlier
// sign-in.
void rememberDevice(Call& call, int64_t memberId) {
    call.ctx.db.run(
        "UPDATE members SET osmobile = COALESCE(?, osmobile), app_version = COALESCE(?, app_version), "
        "pushid = COALESCE(?, pushid), deviceid = COALESCE(?, deviceid) WHERE id = ?",
        {call.has("osmobile") ? Value(call.text("osmobile")) : Value(nullptr),
         call.has("version") ? Value(call.text("version")) : Value(nullptr),
         call.has("pushid") ? Value(call.text("pushid")) : Value(nullptr),
         call.has("deviceid") ? Value(call.text("deviceid")) : Value(nullptr), memberId});
}

// The stored password, or a reset password sent by e-mail that has not expired; a reset
// password that is used becomes the password.
struct PasswordCheck {
    std::string password;
    std::string hash;
    std::string resetHash;  // empty when none is valid now
    bool matches = false;
    bool resetMatches = false;

    // The stored password is tried first, and the reset password only if that fails. Signing in
    // with the old password therefore leaves a pending reset untouched, and a wrong password can
    // cost two slow checks.
    void run() {
        matches = verifyPassword(hash, password);
        resetMatches = !matches && !resetHash.empty() && verifyPassword(resetHash, password);
    }
};

std::shared_ptr<PasswordCheck> passwordCheck(Call& call, const Member& member, const std::string& password) {
    // resetHash starts empty and is filled only from a row that has not expired, so run() can take
    // empty as "no reset to try". Both hashes are copied here because the work must not read the
    // database.
    auto check = std::make_shared<PasswordCheck>(PasswordCheck{password, member.passwordHash, {}});
    auto row = call.ctx.db.query("SELECT reset_hash, reset_expires FROM members WHERE id = ?", {member.id});
    // The expiry second itself still counts as valid.
    if (row.step() && row.integer(1) >= call.ctx.now()) check->resetHash = row.text(0);
    return check;
}

// After the check, on the back-end's thread: a matching reset password becomes the password.
bool passwordMatched(Call& call, const Member& member, const PasswordCheck& check) {
    // The hash that was just verified is stored as it is, which spares a second hashing on this
    // thread. Clearing the reset columns makes the promotion happen once. The caller holds the
    // transaction.
    if (check.resetMatches) {
        call.ctx.db.run(
            "UPDATE members SET password_hash = ?, reset_hash = '', reset_expires = 0 WHERE id = ?",
            {check.resetHash, member.id});
    }
    return check.matches || check.resetMatches;
}

int64_t insertMember(Call& call, const std::string& username, const std::string& email,
                     const std::string& passwordHash, const std::string& firstName,
                     const std::string& lastName, const std::string& facebookId, const std::string& pict,
                     const std::string& lang) {
    Database& db = call.ctx.db;
    db.run(
        "INSERT INTO members (username, email, password_hash, first_name, last_name, member_type, "
        "facebookid, pict, lang, created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {username, email, passwordHash, firstName, lastName, int64_t{kOrdinaryMember}, facebookId, pict, lang,
         call.ctx.now()});
    const int64_t id = db.lastInsertId();
    // The code is built from the row's id, which exists only after the insert: id 42 becomes
    // FR000042, and an id above six digits is printed in full. Both callers hold a transaction
    // around the two statements.
    db.run("UPDATE members SET mem_code = printf('FR%06d', id) WHERE id = ?", {id});
    return id;
}

json facebookLogin(Call& call) {
    const std::string& facebookId = call.text("fb_id");
    if (facebookId.empty()) refuse(Text::BadParameter, "fb_id");
    if (call.text("fb_token").empty()) refuse(Text::BadParameter, "fb_token");
    // Opened before the lookup, so that finding no member, creating one and opening the session
    // belong to one transaction.
    Transaction tx(call.ctx.db);
    auto member = findMemberByFacebook(call.ctx.db, facebookId);
    if (!member) {
        // First sign-in through Facebook creates the member; an e-mail address already held by
        // another member is not taken over.
        std::string email = call.textOr("fb_email", "");
        // An unusable or taken address is dropped without refusing the sign-in. The lookup covers
        // usernames too, so an address that equals another member's username is dropped as well.
        if (!usableEmail(email) || findMemberByLogin(call.ctx.db, email)) email.clear();
        std::string username = "fb" + facebookId;
        // If "fb123" is taken, names such as "fb123-a9k2" are tried until one matches neither a
        // username nor an e-mail address.
        while (findMemberByLogin(call.ctx.db, username))
            username = "fb" + facebookId + "-" + randomText(4, kLowerAlnum);
        // The empty password hash marks an account without a password; usernameLogin,
        // forgotPassword and changePassword test for it.
        const int64_t id =
            insertMember(call, username, email, "", call.textOr("fb_fname", ""), call.textOr("fb_lname", ""),
                         facebookId, call.textOr("fb_avatar", ""), "");
        // Read back so that the record includes the mem_code written after the insert.
        member = findMember(call.ctx.db, id);
    }
    call.setMember(*member);
    rememberDevice(call, member->id);
    const std::string token = openSession(call.ctx.db, member->id, call.ctx.now());
    json answer = call.success(Text::LoginOk, json::array({loginRecord(call, *member, token)}));
    tx.commit();
    return answer;
}

Staged usernameLogin(Call& call) {
    const std::string& username = call.text("username");
    const std::string& password = call.text("password");
    auto member = findMemberByLogin(call.ctx.db, username);
    // The member is looked up before the lock is tested because the key depends on who the login
    // names.
    const std::string key = loginKey(member, username);
    if (member) call.setMember(*member);
    // Tested before any other refusal and before the slow check, so a locked login costs no
    // password work.
    refuseWhileLocked(call, key);
    if (!member) refuseAttempt(call, key, Text::LoginFailed);
    auto check = passwordCheck(call, *member, password);
    // The finisher gets its own copy of the member, since this function's locals are gone by the
    // time it runs.
    return {[check] { check->run(); },
            [check, key, member = *member](Call& call) {
                // Tries that ran alongside this one may have used up the count meanwhile.
                refuseWhileLocked(call, key);
                // Covers the promoted reset password, the device fields and the session, so that a
                // sign-in is stored whole or not at all.
                Transaction tx(call.ctx.db);
                if (!passwordMatched(call, member, *check)) {
                    // A member with a Facebook id and no password is told to use Facebook; the try
                    // still counts as a failure.
                    if (member.passwordHash.empty() && !member.facebookid.empty())
                        refuseAttempt(call, key, Text::FacebookAccount);
                    refuseAttempt(call, key, Text::LoginFailed);
                }
                rememberDevice(call, member.id);
                const std::string token = openSession(call.ctx.db, member.id, call.ctx.now());
                json answer = call.success(Text::LoginOk, json::array({loginRecord(call, member, token)}));
                tx.commit();
                // Only after the commit, so the count of failures is dropped for a sign-in that
                // was really stored.
                call.ctx.signInLimits.clear(key);
                return answer;
            }};
}

}  // namespace

Staged memberLogin(Call& call) {
    // A missing type counts as "1", and type "2" without fb_id also goes on to the username
    // sign-in. The Facebook path hashes nothing, so it finishes here in the first stage.
    if (call.textOr("type", "1") == "2" && call.has("fb_id")) return answerNow(facebookLogin(call));
    return usernameLogin(call);
}

Staged memberRegister(Call& call) {
    const std::string lang = call.textOr("lang", "");
    // Set before the checks, so the call already carries the chosen language when one of them
    // refuses.
    call.lang = langFromCode(lang);
    const std::string& username = call.text("username");
    const std::string& email = call.text("email");
    const std::string& password = call.text("password");
    if (username.empty()) refuse(Text::EmptyUsername);
    if (email.size() > kMaxEmailBytes) refuse(Text::EmailTooLong);
    if (!plausibleEmail(email)) refuse(Text::InvalidEmail);
    // The length is counted in bytes, not characters, here and in changePassword.
    if (password.size() < kMinPasswordBytes) refuse(Text::ShortPassword);
    auto hash = std::make_shared<std::string>();
    return {
        [hash, password, strength = call.ctx.config.hashing] { *hash = hashPassword(password, strength); },
        [hash, username, email, lang](Call& call) {
            Database& db = call.ctx.db;
            Transaction tx(db);
            // Tested here and not before the hashing, because another registration may take the
            // name meanwhile; the test and the insert share a transaction. Each value is compared
            // with both columns, since a sign-in accepts either and must find one member.
            if (db.scalar(
                    "SELECT 1 FROM members WHERE username = ? COLLATE NOCASE OR email = ? COLLATE NOCASE",
                    {username, username})) {
                refuse(Text::UsernameTaken);
            }
            if (db.scalar(
                    "SELECT 1 FROM members WHERE email = ? COLLATE NOCASE OR username = ? COLLATE NOCASE",
                    {email, email})) {
                refuse(Text::EmailTaken);
            }
            // A language other than "th" or "en" is stored as empty instead of being refused.
            const int64_t id =
                insertMember(call, username, email, *hash, call.textOr("first_name", ""),
                             call.textOr("last_name", ""), "", "", lang == "th" || lang == "en" ? lang : "");
            rememberDevice(call, id);
            const std::string token = openSession(db, id, call.ctx.now());
            json answer = call.success(Text::Registered, json::array({{
                                                             {"mb_mem_token", token},
                                                             {"member_token", token},
                                                             {"mb_mem_id", id},
                                                             {"member_id", id},
                                                             {"mem_id", id},
                                                             {"member_type", kOrdinaryMember},
                                                             {"mem_type", kOrdinaryMember},
                                                         }}));
            tx.commit();
            return answer;
        }};
}

json getMemberInfo(Call& call) {
    return call.success(Text::Done, json::array({memberRecord(call.member(), call.ctx)}));
}

Staged forgotPassword(Call& call) {
    const std::string& typed = call.text("username");
    auto member = findMemberByLogin(call.ctx.db, typed);
    const std::string key = resetKey(member, typed);
    if (member) call.setMember(*member);
    refuseWhileLocked(call, key);
    if (!member) refuseAttempt(call, key, Text::UnknownUsername);
    // A reset needs a password to replace and an address to mail to. These refusals count as
    // failed tries too.
    if (member->passwordHash.empty() || member->email.empty())
        refuseAttempt(call, key, Text::FacebookAccount);

    // The plain text goes only into the e-mail; the database gets its hash.
    const std::string temporary = randomText(10, kAlnum);
    auto hash = std::make_shared<std::string>();
    return {
        [hash, temporary, strength = call.ctx.config.hashing] { *hash = hashPassword(temporary, strength); },
        [hash, temporary, key, member = *member](Call& call) {
            call.ctx.signInLimits.clear(key);
            // password_hash stays as it is, so the old password goes on working until
            // passwordMatched promotes this one. A newer request overwrites the hash, which ends
            // the earlier temporary password.
            call.ctx.db.run("UPDATE members SET reset_hash = ?, reset_expires = ? WHERE id = ?",
                            {*hash, call.ctx.now() + kResetValidSeconds, member.id});
            const bool thai = call.lang == Lang::Th;
            call.ctx.outbox.send({
                member.email,
                thai ? "รหัสผ่านใหม่สำหรับ Frothly" : "Your new Frothly password",
                (thai ? "รหัสผ่านใหม่ของคุณคือ " : "Your new password is ") + temporary +
                    (thai ? "\nใช้ได้ภายใน 24 ชั่วโมง รหัสผ่านเดิมยังใช้ได้จนกว่าคุณจะเข้าสู่ระบบด้วยรหัสใหม่"
                          : "\nIt works for 24 hours; your old password keeps working until you sign in with "
                            "the new one."),
                call.ctx.now(),
            });
            return call.success(Text::ResetSent, json::array());
        }};
}

Staged changePassword(Call& call) {
    const Member& member = call.member();
    const std::string& oldPassword = call.text("oldpassword");
    const std::string& newPassword = call.text("newpassword");
    if (member.passwordHash.empty()) refuse(Text::FacebookAccount);
    if (newPassword.size() < kMinPasswordBytes) refuse(Text::ShortPassword);

    struct Change {
        bool oldMatches = false;
        std::string newHash;
    };
    auto change = std::make_shared<Change>();
    return {[change, oldPassword, newPassword, oldHash = member.passwordHash,
             strength = call.ctx.config.hashing] {
                change->oldMatches = verifyPassword(oldHash, oldPassword);
                // The new password is hashed only when the old one matches; otherwise newHash
                // stays empty and the finisher refuses before using it.
                if (change->oldMatches) change->newHash = hashPassword(newPassword, strength);
            },
            [change](Call& call) {
                if (!change->oldMatches) refuse(Text::WrongOldPassword);
                Database& db = call.ctx.db;
                const int64_t id = call.member().id;
                Transaction tx(db);
                // Clearing the reset columns also ends a temporary password that was mailed but
                // not yet used.
                db.run(
                    "UPDATE members SET password_hash = ?, reset_hash = '', reset_expires = 0 WHERE id = ?",
                    {change->newHash, id});
                // Must come before openSession: the other way round, the new token would be closed
                // with the rest. Afterwards the caller's new session is the one left.
                closeSessions(db, id);
                const std::string token = openSession(db, id, call.ctx.now());
                json answer = call.success(Text::PasswordChanged, json::array({{{"member_token", token}}}));
                tx.commit();
                return answer;
            }};
}

json inputLanguage(Call& call) {
    const std::string& lang = call.text("lang");
    if (lang != "th" && lang != "en") refuse(Text::BadParameter, "lang");
    call.ctx.db.run("UPDATE members SET lang = ? WHERE id = ?", {lang, call.member().id});
    // Switched before the answer is built, so the confirmation goes with the new language.
    call.lang = langFromCode(lang);
    return call.success(Text::LanguageSaved, json::array());
}

json updateProfile(Call& call) {
    const std::string& imagefile = call.text("imagefile");
    const QString path = call.ctx.mediaDir() + "/prd/member/" + QString::fromStdString(imagefile);
    // The name is tested first and || stops there, so the disk is never asked about a path made
    // from an unchecked name.
    if (!storedPictureName(imagefile) || !QFileInfo::exists(path)) refuse(Text::UnknownImage);
    call.ctx.db.run("UPDATE members SET pict = ? WHERE id = ?",
                    {"prd/member/" + imagefile, call.member().id});
    // Read again so that the answer shows the new picture.
    auto member = findMember(call.ctx.db, call.member().id);
    return call.success(Text::ProfileSaved, json::array({memberRecord(*member, call.ctx)}));
}

}  // namespace sim::backend
