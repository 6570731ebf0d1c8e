// The debug log: a file in the data directory and standard error, written only while enabled.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace bs::engine {

class DebugLog {
public:
    // The size a log file reaches before it is rotated, unless the caller says otherwise.
    static constexpr std::int64_t kDefaultMaxBytes = 4 * 1024 * 1024;
    static constexpr std::int64_t kSmallestMaxBytes = 1024;

    // Opens (appends to) the log file; an empty path writes to standard error only. A line
    // that would take the file past `maxBytes` first moves it to "<path>.1" (replacing the
    // older one) and starts a new file, so the log never holds more than twice that on disk.
    // Sizes below kSmallestMaxBytes count as that.
    static void open(const std::string& path, std::int64_t maxBytes = kDefaultMaxBytes);
    static void close();
    static void setEnabled(bool enabled);
    static bool enabled();
    static void setEchoToStderr(bool echo);
    static void write(std::string_view text);
    // What an exception says, for a log line: its what() or "an unknown exception".
    static std::string describe(std::exception_ptr error);
};

}  // namespace bs::engine
