// The endpoint catalogue.
#include "lib_api.h"

#include "class/myapp.h"
#include "engine/runtime.h"
#include "lib_runtime.h"

namespace app::api {

namespace {

// Maps each back-end operation to its endpoint name and passes it to apiCall, which builds and
// sends the request. Operations go through one of two helpers: plain sends the caller's parameters
// as they are, and withToken first puts the current session token into them. The token is read
// from myapp at the moment of the call, so a request made after sign-in carries the new token
// without any work by the caller.
Request plain(const char* endpoint, json params, ApiCallback cb) {
    return apiCall(endpoint, params, std::move(cb));
}

// The parameters arrive by value, so the token is written to this call's own copy.
Request withToken(const char* endpoint, json params, ApiCallback cb) {
    // Parameters that are not an object, such as null, are replaced by an empty one, because a
    // named field cannot be set on most other JSON kinds.
    if (!params.is_object()) params = json::object();
    // A caller's own mem_token never goes out: with session token "abc",
    // {"mem_token":"old","id":7} is sent with "abc", and with no session only the id remains.
    if (myapp.session_token) params["mem_token"] = *myapp.session_token;
    else params.erase("mem_token");
    return apiCall(endpoint, params, std::move(cb));
}

}  // namespace

// The simulator test comes first, so there myapp.os has no effect.
std::string osMobile() { return rt().system().info().simulator ? "ios" : myapp.os; }

// The endpoint text becomes the last part of the URL, so it must match the back-end's name letter
// for letter, here and in the operations below.
Request getMemberInfo(json p, ApiCallback cb) { return plain("getmemberinfo", std::move(p), std::move(cb)); }
Request memberLogin(json p, ApiCallback cb) { return plain("memberlogin", std::move(p), std::move(cb)); }
Request memberRegister(json p, ApiCallback cb) {
    return plain("memberregister", std::move(p), std::move(cb));
}
Request bannerFeed(json p, ApiCallback cb) { return plain("getbannerfeed", std::move(p), std::move(cb)); }
// The result is the request's handle; the answer itself reaches only the callback.
Request washDetail(json p, ApiCallback cb) { return withToken("washdetail", std::move(p), std::move(cb)); }
Request machineStart(json p, ApiCallback cb) { return withToken("washstart", std::move(p), std::move(cb)); }
Request accHistory(json p, ApiCallback cb) { return withToken("accountlist", std::move(p), std::move(cb)); }
Request getMylist(json p, ApiCallback cb) { return withToken("washlist", std::move(p), std::move(cb)); }
Request getPaymentList(json p, ApiCallback cb) {
    return withToken("paymentlist", std::move(p), std::move(cb));
}
Request reqPayment(json p, ApiCallback cb) {
    return withToken("requestpaymemtcredit", std::move(p), std::move(cb));
}
Request deleteCard(json p, ApiCallback cb) {
    return withToken("deletecardomise", std::move(p), std::move(cb));
}
Request updateCard(json p, ApiCallback cb) {
    return withToken("updatecardomise", std::move(p), std::move(cb));
}
Request omiseCheckExit(json p, ApiCallback cb) {
    return withToken("checkuseromise", std::move(p), std::move(cb));
}
Request omiseCreateCustomer(json p, ApiCallback cb) {
    return withToken("createcustomeromise", std::move(p), std::move(cb));
}
Request inputLang(json p, ApiCallback cb) { return withToken("inputlanguage", std::move(p), std::move(cb)); }
Request messageList(json p, ApiCallback cb) { return withToken("messagelist", std::move(p), std::move(cb)); }
Request messageRead(json p, ApiCallback cb) { return withToken("readmessage", std::move(p), std::move(cb)); }
Request changePass(json p, ApiCallback cb) {
    return withToken("changepassword", std::move(p), std::move(cb));
}
Request resetPass(json p, ApiCallback cb) { return withToken("forgotpassword", std::move(p), std::move(cb)); }
Request getNearby(json p, ApiCallback cb) { return withToken("nearbylist", std::move(p), std::move(cb)); }
Request getBranch(json p, ApiCallback cb) { return withToken("branchlist", std::move(p), std::move(cb)); }
Request addMywash(json p, ApiCallback cb) { return withToken("bookmark", std::move(p), std::move(cb)); }
Request addMywashByQR(json p, ApiCallback cb) {
    return withToken("bookmarkbyqrcode", std::move(p), std::move(cb));
}
Request getMywash(json p, ApiCallback cb) { return withToken("bookmarklist", std::move(p), std::move(cb)); }
Request updateProfile(json p, ApiCallback cb) {
    return withToken("updateprofile", std::move(p), std::move(cb));
}

}  // namespace app::api
