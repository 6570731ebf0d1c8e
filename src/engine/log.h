// The debug log: a file in the data directory and standard error, written only while enabled.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace bs::engine {

class DebugLog {
public:
    // Opens (appends to) the log file; an empty path writes to standard error only.
    static void open(const std::string& path);
    static void close();
    static void setEnabled(bool enabled);
    static bool enabled();
    static void setEchoToStderr(bool echo);
    static void write(std::string_view text);
    // What an exception says, for a log line: its what() or "an unknown exception".
    static std::string describe(std::exception_ptr error);
};

}  // namespace bs::engine
