// `lib_api`: one operation per back-end endpoint. Operations marked "token" set `mem_token` to
// the current `session_token` (left out when there is none), overwriting what the caller gave.
// Each returns the request's handle (see `apiCall`).
#pragma once
#include "lib_api_call.h"
#include "lib_api_upload.h"

namespace app::api {

// `osmobile` of the sign-in and registration calls: the platform in lower case, "ios" in a
// desktop simulator.
std::string osMobile();

Request getMemberInfo(json params, ApiCallback cb);        // getmemberinfo
Request memberLogin(json params, ApiCallback cb);          // memberlogin
Request memberRegister(json params, ApiCallback cb);       // memberregister
Request bannerFeed(json params, ApiCallback cb);           // getbannerfeed
Request washDetail(json params, ApiCallback cb);           // washdetail, token
Request machineStart(json params, ApiCallback cb);         // washstart, token
Request accHistory(json params, ApiCallback cb);           // accountlist, token
Request getMylist(json params, ApiCallback cb);            // washlist, token
Request getPaymentList(json params, ApiCallback cb);       // paymentlist, token
Request reqPayment(json params, ApiCallback cb);           // requestpaymemtcredit, token
Request deleteCard(json params, ApiCallback cb);           // deletecardomise, token
Request updateCard(json params, ApiCallback cb);           // updatecardomise, token
Request omiseCheckExit(json params, ApiCallback cb);       // checkuseromise, token
Request omiseCreateCustomer(json params, ApiCallback cb);  // createcustomeromise, token
Request inputLang(json params, ApiCallback cb);            // inputlanguage, token
Request messageList(json params, ApiCallback cb);          // messagelist, token
Request messageRead(json params, ApiCallback cb);          // readmessage, token
Request changePass(json params, ApiCallback cb);           // changepassword, token
Request resetPass(json params, ApiCallback cb);            // forgotpassword, token
Request getNearby(json params, ApiCallback cb);            // nearbylist, token
Request getBranch(json params, ApiCallback cb);            // branchlist, token
Request addMywash(json params, ApiCallback cb);            // bookmark, token
Request addMywashByQR(json params, ApiCallback cb);        // bookmarkbyqrcode, token
Request getMywash(json params, ApiCallback cb);            // bookmarklist, token
Request updateProfile(json params, ApiCallback cb);        // updateprofile, token

}  // namespace app::api
