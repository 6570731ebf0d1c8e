// The servers' log: one JSON object a line on standard error, with the time, the level, the
// node and, where they apply, the connection, table, round and player. Lines are gathered in a
// buffer that a writer thread empties, so logging never waits for the terminal or the disk:
// the first line into an empty buffer wakes it, and what comes in the next 10 ms (or while it
// writes) goes out with it in one write.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace bs::servers {

enum class LogLevel { Info, Warning, Error };

// What a line is about; empty members are left out.
struct LogFields {
    std::string connection;
    std::string table;
    std::string round;
    std::string player;
};

// The node's name in every line (the host name until set).
void setLogNode(std::string node);

// One line; safe from any thread.
void writeLog(LogLevel level, std::string_view message, const LogFields& fields = {});

// A UTC moment to the millisecond as the log and the round record write it:
// "2026-01-04T05:40:02.123Z" (`millis` held to 0..999).
std::string utcStamp(std::time_t seconds, int millis);

// The line as writeLog writes it, without the newline (`time` in Unix seconds).
std::string jsonLogLine(double time, LogLevel level, std::string_view node, std::string_view message,
                        const LogFields& fields);

// Writes out what is buffered (at a stop, before the process ends).
void flushLog();

}  // namespace bs::servers
