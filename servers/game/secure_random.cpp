// getrandom(2) behind the server's dice and codes.
#include "secure_random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace bs::game {
namespace {

std::uint64_t draw64() {
    std::uint64_t value = 0;
    secureFill(&value, sizeof value);
    return value;
}

}  // namespace

void secureFill(void* target, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(target);
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = getrandom(bytes + filled, size - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            // Without the system's generator there is no fair die to throw: stopping is the only
            // honest answer.
            std::cerr << "getrandom failed: " << std::strerror(errno) << '\n';
            std::abort();
        }
        filled += static_cast<std::size_t>(got);
    }
}

std::uint64_t secureBelow(std::uint64_t bound) { return uniformBelow(bound, draw64); }

std::string secureCode(std::size_t length, std::string_view alphabet) {
    std::string code;
    code.reserve(length);
    for (std::size_t i = 0; i < length; ++i) code.push_back(alphabet[secureBelow(alphabet.size())]);
    return code;
}

}  // namespace bs::game
