// The push service: started with the app's identifiers, it reports this device's push user id
// and hands over notifications (message, additional data, whether the app was active).
#pragma once
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/forward.h"
#include "engine/http.h"
#include "engine/lifetime.h"
#include "engine/timers.h"

namespace services {

struct PushNotification {
    std::string message;
    nlohmann::json additionalData;  // null when the notification carries none
    bool isActive = true;
};

class PushService {
public:
    using NotificationHandler = std::function<void(const PushNotification&)>;
    using IdHandler = std::function<void(const std::string& userId, const std::string& pushToken)>;
    virtual ~PushService() = default;
    virtual void start(const std::string& iosAppId, const std::string& androidSender,
                       NotificationHandler onNotification) = 0;
    virtual void setIdHandler(IdHandler onId) = 0;
};

// The desktop stand-in: reports a push user id made from the device identifier once started,
// and delivers the notifications handed to `deliver` (the driver's push command) and those the
// simulated world's push sender queued for this device, asked for at `pollUrl` + "/" + the user
// id (none when the address is empty) by a request the world holds until it has news.
class LocalPushService final : public PushService {
public:
    LocalPushService(engine::Runtime& rt, std::string deviceId, engine::HttpClient* http = nullptr,
                     std::string pollUrl = {});
    ~LocalPushService() override;
    void start(const std::string& iosAppId, const std::string& androidSender,
               NotificationHandler onNotification) override;
    void setIdHandler(IdHandler onId) override;
    void deliver(const PushNotification& notification);
    const std::string& userId() const { return m_userId; }

private:
    engine::Runtime& m_rt;
    std::string m_userId;
    bool m_started = false;
    NotificationHandler m_onNotification;
    IdHandler m_onId;
    void poll();
    void pollAgainIn(int64_t ms);
    engine::HttpClient* m_http;
    std::string m_pollUrl;
    int64_t m_lastSeen = 0;
    engine::Timer m_pollTimer;
    engine::HttpHandle m_pollRequest;
    engine::Lifetime m_lifetime;  // for calls that run later
};

}  // namespace services
