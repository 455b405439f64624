// The API's gatekeeping, in this order: known endpoint (404), POST (405), size (413), the
// authorization key (401), a readable body (400), the member token where the endpoint needs
// one; refunds of starts no controller confirmed in time; then the handler, whose refusals
// become "fail" answers in the member's language. The endpoints that hash passwords answer once
// that work is done off the request thread.
#include <QDebug>
#include "sim/backend/database.h"
#include "sim/backend/endpoints.h"
#include "sim/backend/password_work.h"
#include "sim/backend/refunds.h"
#include "sim/backend/routes.h"
#include "sim/backend/sessions.h"
#include "sim/backend/staged.h"
#include "sim/backend/uploads.h"
#include "sim/util/secrets.h"

namespace sim::backend {
namespace {

// Takes an API request through its checks and turns whatever comes out, an answer, a refusal or an
// exception, into one JSON reply. A table maps each endpoint name to its access level and to
// either a direct handler or a staged one, while uploads are handled beside the table. Direct
// handlers answer within the call. Staged ones check first, hand their work to the password worker
// and answer from its callback, with a shared Call keeping the request's state alive in between.
// Refusals are thrown, and a single function converts them, so handlers need no reply code of
// their own.
enum class Access { Open, Member };

// Each row sets exactly one of handler and staged, and serveApi picks the path by whether staged
// is null.
struct Endpoint {
    const char* name;
    Access access;
    json (*handler)(Call&);
    Staged (*staged)(Call&) = nullptr;  // in place of handler, for password work
};

// Rows with three values leave staged null; those for password work put nullptr in the handler's
// place. Open rows skip the member token but still need the authorization key.
constexpr Endpoint kEndpoints[] = {
    {"memberlogin", Access::Open, nullptr, memberLogin},
    {"memberregister", Access::Open, nullptr, memberRegister},
    {"forgotpassword", Access::Open, nullptr, forgotPassword},
    {"getbannerfeed", Access::Open, bannerFeed},
    {"getmemberinfo", Access::Member, getMemberInfo},
    {"changepassword", Access::Member, nullptr, changePassword},
    {"inputlanguage", Access::Member, inputLanguage},
    {"updateprofile", Access::Member, updateProfile},
    {"washdetail", Access::Member, washDetail},
    {"washstart", Access::Member, washStart},
    {"washlist", Access::Member, washList},
    {"nearbylist", Access::Member, nearbyList},
    {"bookmarklist", Access::Member, bookmarkList},
    {"branchlist", Access::Member, branchList},
    {"bookmark", Access::Member, bookmark},
    {"bookmarkbyqrcode", Access::Member, bookmarkByQrCode},
    {"paymentlist", Access::Member, paymentList},
    {"requestpaymemtcredit", Access::Member, requestPayment},
    {"accountlist", Access::Member, accountList},
    {"checkuseromise", Access::Member, checkUserOmise},
    {"createcustomeromise", Access::Member, createCustomerOmise},
    {"updatecardomise", Access::Member, updateCardOmise},
    {"deletecardomise", Access::Member, deleteCardOmise},
    {"messagelist", Access::Member, messageList},
    {"readmessage", Access::Member, readMessage},
    {"machinereport", Access::Open, machineReport},
};

// Kept out of the table because its handler needs the raw request, with its headers and multipart
// body, rather than a parsed form.
constexpr const char* kUploadEndpoint = "uploadfile";
constexpr qsizetype kMaxFormBytes = 1024 * 1024;
constexpr qsizetype kMaxUploadBytes = kMaxPictureBytes + 64 * 1024;  // the picture and its framing

int httpStatus(Text text) {
    switch (text) {
        case Text::BadKey:
        case Text::BadToken:
            return 401;
        case Text::WrongMember:
            return 403;
        case Text::MissingParameter:
        case Text::BadParameter:
        case Text::MalformedBody:
            return 400;
        case Text::UnknownEndpoint:
            return 404;
        case Text::MethodNotAllowed:
            return 405;
        case Text::TooLarge:
            return 413;
        case Text::TooManyAttempts:
            return 429;
        case Text::ServerError:
            return 500;
        default:
            return 200;
    }
}

http::Reply failReply(Text text, Lang lang, const std::string& detail = {}) {
    json answer = failAnswer(say(text, lang, detail));
    // The mark the app signs out on. A wrong authorization key is the app's setting, not the
    // member's session, and has none.
    if (text == Text::BadToken) answer["error"] = "invalid_token";
    return jsonReply(answer, httpStatus(text));
}

// The match is exact, including case; null means the name is not in the table.
const Endpoint* findEndpoint(const QString& name) {
    for (const Endpoint& e : kEndpoints) {
        if (name == QLatin1String(e.name)) return &e;
    }
    return nullptr;
}

// The member named by a mem_token that has not expired nor been revoked, who must also be the
// mem_id the call is about.
void admitMember(Call& call) {
    const auto memberId = memberOfToken(call.ctx.db, call.textOr("mem_token", ""), call.ctx.now());
    auto member = memberId ? findMember(call.ctx.db, *memberId) : std::nullopt;
    if (!member) refuse(Text::BadToken);
    call.setMember(*member);
    if (call.integer("mem_id") != member->id) refuse(Text::WrongMember);
}

json runUpload(Call& call, const http::Request& request) {
    const auto parts =
        http::parseMultipart(request.body, http::multipartBoundary(request.header("Content-Type")));
    // A body that does not split into parts is refused with 400 before uploadFile sees it.
    if (!parts) refuse(Text::MalformedBody);
    return uploadFile(call, Upload{request.header("module"), *parts});
}

}  // namespace

// Stands outside the unnamed namespace because the top-level routing in backend.cpp uses it too.
http::Reply jsonReply(const json& answer, int status) { return http::Reply::json(answer.dump(), status); }

namespace {

// The handler's answer, or the refusal or failure it ended in.
http::Reply answerOf(Call& call, const QString& name, const std::function<json()>& handler) {
    try {
        return jsonReply(handler());
    } catch (const Refusal& refusal) {
        return failReply(refusal.text, call.lang, refusal.detail);
    } catch (const std::exception& error) {
        // The exception's text goes to the log only; the client gets the general server error
        // without it.
        qWarning("backend: %s failed: %s", qPrintable(name), error.what());
        return failReply(Text::ServerError, call.lang);
    }
}

// Reads and checks now, hashes off the request thread, then writes and answers.
void runStaged(const Endpoint& endpoint, std::shared_ptr<Call> call, const QString& name,
               http::Responder responder) {
    // Stays empty if a check or the staged handler throws, since the assignment is then never
    // reached.
    Staged staged;
    const http::Reply early = answerOf(*call, name, [&] {
        // Refunds are written before admitMember reads the member, so the record the handler works
        // with is no older than they are.
        refundUnconfirmed(call->ctx.db, call->ctx.now());
        if (endpoint.access == Access::Member) admitMember(*call);
        staged = endpoint.staged(*call);
        // A placeholder: when the checks pass, the reply built from it is dropped and the real one
        // comes from finish.
        return json();
    });
    // No finish means the checks ended in a refusal or failure, and early already holds that
    // reply.
    if (!staged.finish) return responder.send(early);
    call->ctx.passwords->run(
        std::move(staged.work),
        [call, name, responder, finish = std::move(staged.finish)](std::exception_ptr failure) mutable {
            responder.send(answerOf(*call, name, [&] {
                // Rethrown inside answerOf, so a failure in the background work becomes a "fail"
                // reply just as one in finish would.
                if (failure) std::rethrow_exception(failure);
                return finish(*call);
            }));
        });
}

}  // namespace

void serveApi(Context& ctx, const http::Request& request, const QString& name, http::Responder responder) {
    const Endpoint* endpoint = findEndpoint(name);
    const bool upload = name == QLatin1String(kUploadEndpoint);
    // Past this check endpoint is null only for an upload, so each later use of it is guarded by
    // upload.
    if (!endpoint && !upload)
        return responder.send(failReply(Text::UnknownEndpoint, Lang::En, name.toStdString()));
    if (request.method != "POST") {
        // A 405 answer has to name the permitted methods in its Allow header. Replies up to the
        // body check are in English, as no form has been read that could tell the language.
        http::Reply reply = failReply(Text::MethodNotAllowed, Lang::En, "POST");
        reply.headers.emplace_back("Allow", "POST");
        return responder.send(reply);
    }
    if (request.body.size() > (upload ? kMaxUploadBytes : kMaxFormBytes)) {
        return responder.send(failReply(Text::TooLarge, Lang::En));
    }
    // Checked before the body is parsed, so a request with the wrong key costs no parsing.
    if (!sameSecret(request.header("Authorization").toStdString(), ctx.config.authKey)) {
        return responder.send(failReply(Text::BadKey, Lang::En));
    }
    // An upload gets an empty form here and its body is split later; only parseForm can yield
    // nullopt.
    std::optional<http::Form> form = upload ? http::Form() : http::parseForm(request.body);
    if (!form) return responder.send(failReply(Text::MalformedBody, Lang::En));

    // Shared rather than local, because a staged endpoint still needs it after this function has
    // returned.
    auto call = std::make_shared<Call>(ctx, std::move(*form));
    if (!upload && endpoint->staged) return runStaged(*endpoint, std::move(call), name, std::move(responder));
    // The lambda runs before answerOf returns, so capturing request and endpoint by reference is
    // enough here, unlike in the staged callback.
    responder.send(answerOf(*call, name, [&] {
        if (upload) return runUpload(*call, request);
        refundUnconfirmed(call->ctx.db, call->ctx.now());
        if (endpoint->access == Access::Member) admitMember(*call);
        return endpoint->handler(*call);
    }));
}

}  // namespace sim::backend
