// Reading this process's figures from /proc.
#include "common/process_metrics.h"

#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace bs::servers {
namespace {

// Reads to the end of the stream rather than by file size, which /proc gives as zero. A file that
// cannot be opened yields an empty string.
std::string readWhole(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The seconds since the epoch at which the machine booted ("btime" of /proc/stat).
double bootTime() {
    std::ifstream in("/proc/stat");
    std::string key;
    while (in >> key) {
        if (key == "btime") {
            double value = 0;
            in >> value;
            return value;
        }
        // Skips the line's figures, so the next word read is the key of the following line.
        in.ignore(1 << 20, '\n');
    }
    // Without a boot time, the start time below counts from boot instead of from the epoch.
    return 0;
}

}  // namespace

// NaN and the infinities are spelled as the Prometheus text format wants them.
std::string metricNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
    char text[32];
    // Gives the shortest text that reads back as the same double, whatever the locale: 0.1 stays
    // "0.1".
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string("NaN");
}

std::string processMetricsText() {
    const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
    const double pageSize = static_cast<double>(::sysconf(_SC_PAGESIZE));
    // /proc/self/stat: the command name is in parentheses and may hold spaces; the fields
    // counted from 3 on follow the last ')'.
    const std::string stat = readWhole("/proc/self/stat");
    std::vector<std::string> fields;
    // The last ')' is sought because the command name may contain one itself.
    if (const auto close = stat.rfind(')'); close != std::string::npos) {
        std::istringstream rest(stat.substr(close + 1));
        for (std::string field; rest >> field;) fields.push_back(field);
    }
    auto field = [&fields](std::size_t number) {  // as numbered in proc(5)
        // Field 3 is at index 0, so field 14 is fields[11]. A field that is not there reads as 0,
        // and the first test keeps the subtraction from wrapping.
        return number >= 3 && number - 3 < fields.size() ? std::atof(fields[number - 3].c_str()) : 0.0;
    };
    // User and system time are in clock ticks: 250 ticks at 100 a second make 2.5 seconds.
    const double cpu = (field(14) + field(15)) / ticks;
    // Field 22 counts ticks from boot to the start of the process, hence the boot time added to
    // it.
    const double start = bootTime() + field(22) / ticks;
    const double virtualBytes = field(23);
    // Resident size is counted in pages, unlike the virtual size: 1000 pages of 4096 bytes make
    // 4096000.
    const double residentBytes = field(24) * pageSize;

    std::size_t openFds = 0;
    std::error_code ec;
    // The error_code forms end the count on a failure instead of throwing. The descriptor the
    // iterator itself holds open is counted too.
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) ++openFds;
    rlimit limit{};
    // No limit, or a failed call, becomes infinity and is written as "+Inf".
    const double maxFds = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                              ? static_cast<double>(limit.rlim_cur)
                              : INFINITY;

    std::string out;
    // Each metric is a HELP line, a TYPE line and then its sample, each ended by a newline.
    auto metric = [&out](const char* name, const char* type, const char* help, double value) {
        out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n" + name + " " +
               metricNumber(value) + "\n";
    };
    metric("process_cpu_seconds_total", "counter", "Total user and system CPU time spent in seconds.", cpu);
    metric("process_open_fds", "gauge", "Number of open file descriptors.", static_cast<double>(openFds));
    metric("process_max_fds", "gauge", "Maximum number of open file descriptors.", maxFds);
    metric("process_virtual_memory_bytes", "gauge", "Virtual memory size in bytes.", virtualBytes);
    metric("process_resident_memory_bytes", "gauge", "Resident memory size in bytes.", residentBytes);
    metric("process_start_time_seconds", "gauge", "Start time of the process since unix epoch in seconds.", start);
    return out;
}

}  // namespace bs::servers
