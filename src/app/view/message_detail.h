// `message_detail`: one message on its own screen, given as the scene's parameters. Showing an
// unread one tells the back-end it was read; its picture is downloaded on every opening.
#pragma once
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/forward.h"
#include "engine/scene.h"
#include "requests.h"

namespace app {

class MessageDetail final : public engine::Scene {
public:
    void show(const engine::SceneEvent& event) override;
    void hide(const engine::SceneEvent& event) override;

private:
    void build();

    nlohmann::json m_message;
    std::shared_ptr<engine::ScrollView> m_body;
    Requests m_requests;  // the picture of this showing
};

}  // namespace app
