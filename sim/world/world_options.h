// How a world starts: its data folder, the ports it asks for, and how its services behave.
#pragma once
#include <QString>
#include <string>
#include "sim/util/secrets.h"

namespace sim {

// The operator endpoints' key among the settings: printed and answered to the operator, never
// part of the settings an app starts with.
inline constexpr const char* kOperatorKeySetting = "world.operator_key";

struct WorldOptions {
    QString dataDir;
    quint16 backendPort = 0;  // 0 lets the system choose a free port
    quint16 gatewayPort = 0;
    quint16 realtimePort = 0;
    quint16 pushPort = 0;
    quint16 backendTlsPort = 0;
    quint16 gatewayTlsPort = 0;
    // The app is given the card gateway and the card payments' pages over HTTPS (trusting the
    // world's authority, "gateway.ca_file"), or over plain HTTP.
    bool cardsOverHttps = true;
    bool reset = false;                       // delete the world's data and seed it anew (keys stay)
    std::string minimumAppVersion = "1.0.0";  // older apps are asked to update at sign-in
    HashStrength hashing = HashStrength::Interactive;
    int hashThreads = 2;  // password hashing off the request thread; 0 hashes on it
};

}  // namespace sim
