// `lib_api`: one operation per back-end endpoint. Operations marked "token" set `mem_token` to
// the current `session_token` (left out when there is none), overwriting what the caller gave.
#pragma once
#include "lib_api_call.h"
#include "lib_api_upload.h"

namespace app::api {

// `osmobile` of the sign-in and registration calls: the platform in lower case, "ios" in a
// desktop simulator.
std::string osMobile();

void getMemberInfo(json params, ApiCallback cb);      // getmemberinfo
void memberLogin(json params, ApiCallback cb);        // memberlogin
void memberRegister(json params, ApiCallback cb);     // memberregister
void bannerFeed(json params, ApiCallback cb);         // getbannerfeed
void washDetail(json params, ApiCallback cb);         // washdetail, token
void machineStart(json params, ApiCallback cb);       // washstart, token
void accHistory(json params, ApiCallback cb);         // accountlist, token
void getMylist(json params, ApiCallback cb);          // washlist, token
void getPaymentList(json params, ApiCallback cb);     // paymentlist, token
void reqPayment(json params, ApiCallback cb);         // requestpaymemtcredit, token
void deleteCard(json params, ApiCallback cb);         // deletecardomise, token
void updateCard(json params, ApiCallback cb);         // updatecardomise, token
void omiseCheckExit(json params, ApiCallback cb);     // checkuseromise, token
void omiseCreateCustomer(json params, ApiCallback cb);  // createcustomeromise, token
void inputLang(json params, ApiCallback cb);          // inputlanguage, token
void messageList(json params, ApiCallback cb);        // messagelist, token
void messageRead(json params, ApiCallback cb);        // readmessage, token
void changePass(json params, ApiCallback cb);         // changepassword, token
void resetPass(json params, ApiCallback cb);          // forgotpassword, token
void getNearby(json params, ApiCallback cb);          // nearbylist, token
void getBranch(json params, ApiCallback cb);          // branchlist, token
void addMywash(json params, ApiCallback cb);          // bookmark, token
void addMywashByQR(json params, ApiCallback cb);      // bookmarkbyqrcode, token
void getMywash(json params, ApiCallback cb);          // bookmarklist, token
void updateProfile(json params, ApiCallback cb);      // updateprofile, token

}  // namespace app::api
