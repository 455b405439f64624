// The back-end's endpoint handlers, one function per endpoint name, grouped by file.
#pragma once
#include "sim/backend/call.h"
#include "sim/backend/staged.h"

namespace sim::backend {

// members.cpp (those that hash passwords are staged)
Staged memberLogin(Call& call);
Staged memberRegister(Call& call);
json getMemberInfo(Call& call);
Staged forgotPassword(Call& call);
Staged changePassword(Call& call);
json inputLanguage(Call& call);
json updateProfile(Call& call);

// machines.cpp
json washDetail(Call& call);
json washStart(Call& call);
json washList(Call& call);
json nearbyList(Call& call);
json bookmarkList(Call& call);

// machine_reports.cpp (called by the machines' controllers)
json machineReport(Call& call);

// branches.cpp
json branchList(Call& call);
json bookmark(Call& call);
json bookmarkByQrCode(Call& call);

// payments.cpp
json paymentList(Call& call);
json requestPayment(Call& call);
json accountList(Call& call);

// cards.cpp
json checkUserOmise(Call& call);
json createCustomerOmise(Call& call);
json updateCardOmise(Call& call);
json deleteCardOmise(Call& call);

// messages.cpp
json messageList(Call& call);
json readMessage(Call& call);
json bannerFeed(Call& call);

// uploads.cpp (multipart: the router hands the parts over instead of a form)
struct Upload;
json uploadFile(Call& call, const Upload& upload);

}  // namespace sim::backend
