// getifaddrs-based reachability: cheap enough to ask every few seconds.
#include "platform/posix/posix_network.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

namespace bs::platform {
namespace {

// Every address of an interface that is up and not the loopback one.
std::vector<std::string> outsideAddresses() {
    std::vector<std::string> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* at = list; at; at = at->ifa_next) {
        if (!at->ifa_addr || !(at->ifa_flags & IFF_UP) || (at->ifa_flags & IFF_LOOPBACK)) continue;
        char text[INET6_ADDRSTRLEN] = {};
        if (at->ifa_addr->sa_family == AF_INET) {
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(at->ifa_addr)->sin_addr, text, sizeof text);
        } else if (at->ifa_addr->sa_family == AF_INET6) {
            const auto* a6 = reinterpret_cast<sockaddr_in6*>(at->ifa_addr);
            if (IN6_IS_ADDR_LINKLOCAL(&a6->sin6_addr)) continue;  // no way out through these alone
            inet_ntop(AF_INET6, &a6->sin6_addr, text, sizeof text);
        } else {
            continue;
        }
        out.emplace_back(text);
    }
    freeifaddrs(list);
    return out;
}

}  // namespace

bool PosixNetwork::isReachable() const { return !outsideAddresses().empty(); }

std::string PosixNetwork::hostName() const {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "localhost";
    return name;
}

std::vector<std::string> PosixNetwork::addresses() const {
    std::vector<std::string> out = outsideAddresses();
    out.emplace_back("127.0.0.1");
    return out;
}

}  // namespace bs::platform
