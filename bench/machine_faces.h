// Three machine faces where the dashboard's swipe panel puts them (the current one on screen, the
// others beside it), each running: its drum turning, its countdown ticking, its highlight
// moving. The app state a face reads is set first; the runtime must be the app's.
#pragma once
#include <memory>
#include <vector>

#include "class/myapp.h"
#include "class/washface2.h"
#include "codecolor.h"
#include "engine/group.h"
#include "engine/runtime.h"
#include "lib_util_time.h"

inline nlohmann::json machineFaceRecord(int type, const char* name, const char* mac) {
    return {{"asset_name", name},      {"asset_type", type},        {"price", 40},
            {"as_asset_promotion", 0}, {"user_pict", ""},           {"user_fullname", "Ploy Demo"},
            {"as_asset_userid", 5},    {"device_brand", "frothly"}, {"device_queencode", "bkk01"},
            {"device_macaddress", mac}};
}

inline std::vector<std::shared_ptr<app::washface2>> runningMachineFaces(engine::Runtime& rt, double width,
                                                                        const std::string& lang) {
    auto& state = app::myapp;
    state.lang = lang;
    state.reso = 2;
    state.b2 = app::codecolor("#26F1E8");
    state.numFont2 = "Roboto-Bold";
    state.numberFont = "Antonio-Regular";
    state.mainFontBold = "SukhumvitSet-SemiBold";
    state.MemberInfo = {{"mb_mem_id", 5}};
    std::vector<std::shared_ptr<app::washface2>> faces;
    const nlohmann::json records[] = {machineFaceRecord(1, "ARI005", "a4cf12010005"),
                                      machineFaceRecord(2, "ARI003", "a4cf12010003"),
                                      machineFaceRecord(1, "ARI001", "a4cf12010001")};
    for (int i = 0; i < 3; ++i) {
        auto face = std::make_shared<app::washface2>();
        auto made = face->create(0, 0, records[i]);
        made.group->setX(i == 0 ? 0 : 2 * width);
        rt.stage().scenes()->insert(made.group);
        // 901 s left on the first washer: its highlight moves to "Rinse" during a run.
        made.handler(nlohmann::json{{"doorstate", "close"},
                                    {"doorlock", "lock"},
                                    {"power", "on"},
                                    {"broadcast", 1},
                                    {"machinestate", "running"},
                                    {"period", 2400},
                                    {"counter", 1499},
                                    {"timestamp", app::wallNow()},
                                    {"pauseStatus", 0}});
        faces.push_back(face);
    }
    return faces;
}
