// The endpoint catalogue.
#include "lib_api.h"

#include "class/myapp.h"
#include "engine/runtime.h"
#include "lib_runtime.h"

namespace app::api {

namespace {

void plain(const char* endpoint, json params, ApiCallback cb) {
    apiCall(endpoint, params, std::move(cb));
}

void withToken(const char* endpoint, json params, ApiCallback cb) {
    if (!params.is_object()) params = json::object();
    if (myapp.session_token) params["mem_token"] = *myapp.session_token;
    else params.erase("mem_token");
    apiCall(endpoint, params, std::move(cb));
}

}  // namespace

std::string osMobile() { return rt().system().info().simulator ? "ios" : myapp.os; }

void getMemberInfo(json p, ApiCallback cb) { plain("getmemberinfo", std::move(p), std::move(cb)); }
void memberLogin(json p, ApiCallback cb) { plain("memberlogin", std::move(p), std::move(cb)); }
void memberRegister(json p, ApiCallback cb) { plain("memberregister", std::move(p), std::move(cb)); }
void bannerFeed(json p, ApiCallback cb) { plain("getbannerfeed", std::move(p), std::move(cb)); }
void washDetail(json p, ApiCallback cb) { withToken("washdetail", std::move(p), std::move(cb)); }
void machineStart(json p, ApiCallback cb) { withToken("washstart", std::move(p), std::move(cb)); }
void accHistory(json p, ApiCallback cb) { withToken("accountlist", std::move(p), std::move(cb)); }
void getMylist(json p, ApiCallback cb) { withToken("washlist", std::move(p), std::move(cb)); }
void getPaymentList(json p, ApiCallback cb) { withToken("paymentlist", std::move(p), std::move(cb)); }
void reqPayment(json p, ApiCallback cb) { withToken("requestpaymemtcredit", std::move(p), std::move(cb)); }
void deleteCard(json p, ApiCallback cb) { withToken("deletecardomise", std::move(p), std::move(cb)); }
void updateCard(json p, ApiCallback cb) { withToken("updatecardomise", std::move(p), std::move(cb)); }
void omiseCheckExit(json p, ApiCallback cb) { withToken("checkuseromise", std::move(p), std::move(cb)); }
void omiseCreateCustomer(json p, ApiCallback cb) {
    withToken("createcustomeromise", std::move(p), std::move(cb));
}
void inputLang(json p, ApiCallback cb) { withToken("inputlanguage", std::move(p), std::move(cb)); }
void messageList(json p, ApiCallback cb) { withToken("messagelist", std::move(p), std::move(cb)); }
void messageRead(json p, ApiCallback cb) { withToken("readmessage", std::move(p), std::move(cb)); }
void changePass(json p, ApiCallback cb) { withToken("changepassword", std::move(p), std::move(cb)); }
void resetPass(json p, ApiCallback cb) { withToken("forgotpassword", std::move(p), std::move(cb)); }
void getNearby(json p, ApiCallback cb) { withToken("nearbylist", std::move(p), std::move(cb)); }
void getBranch(json p, ApiCallback cb) { withToken("branchlist", std::move(p), std::move(cb)); }
void addMywash(json p, ApiCallback cb) { withToken("bookmark", std::move(p), std::move(cb)); }
void addMywashByQR(json p, ApiCallback cb) { withToken("bookmarkbyqrcode", std::move(p), std::move(cb)); }
void getMywash(json p, ApiCallback cb) { withToken("bookmarklist", std::move(p), std::move(cb)); }
void updateProfile(json p, ApiCallback cb) { withToken("updateprofile", std::move(p), std::move(cb)); }

}  // namespace app::api
