// Network reachability and the device's own names and addresses, read from the system.
#pragma once

#include "engine/services.h"

namespace bs::platform {

// Reachable while some interface other than loopback is up and holds an address.
class PosixNetwork : public engine::Network {
public:
    bool isReachable() const override;
    std::string hostName() const override;
    std::vector<std::string> addresses() const override;
};

}  // namespace bs::platform
