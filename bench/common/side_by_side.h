// What the side-by-side benchmarks share: the cores the server and the clients are pinned to,
// and a process's CPU time from /proc.
#pragma once

#include <sched.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace bs::bench {

// The cores named by the environment variable `name` ("0-6", "0,2,4-7"), or [from, to).
inline std::vector<int> cpuList(const char* name, int from, int to) {
    std::vector<int> cpus;
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        for (int c = from; c < to; ++c) cpus.push_back(c);
        return cpus;
    }
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        const auto dash = part.find('-');
        const int a = std::stoi(part.substr(0, dash));
        const int b = dash == std::string::npos ? a : std::stoi(part.substr(dash + 1));
        for (int c = a; c <= b; ++c) cpus.push_back(c);
    }
    return cpus;
}

// Pins a thread or process (0: the calling thread) to `cpus`.
inline void pinTo(const std::vector<int>& cpus, pid_t who = 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int c : cpus) CPU_SET(c, &set);
    sched_setaffinity(who, sizeof set, &set);
}

// A process's user and system CPU seconds so far, all its threads together.
inline double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::stringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace bs::bench
