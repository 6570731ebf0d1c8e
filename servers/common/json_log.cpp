// The buffered JSON log.
#include "common/json_log.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

namespace bs::servers {
namespace {

void appendEscaped(std::string& out, std::string_view text) {
    static constexpr char digits[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (u < 0x20 || u == 0x7f) {
                    out += "\\u00";
                    out += digits[u >> 4];
                    out += digits[u & 15];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

std::string_view levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

std::string hostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "?";
    return name;
}

// Lines go into `pending_`; the writer thread takes the whole buffer at once and writes it
// with one call, so callers never wait for the terminal or the disk, and never flush.
class LogWriter {
public:
    static LogWriter& instance() {
        // Never destroyed: threads may log while the process ends; flushLog() empties it.
        static LogWriter* writer = new LogWriter;
        return *writer;
    }

    void setNode(std::string node) {
        std::lock_guard lock(mutex_);
        node_ = std::move(node);
    }

    void write(LogLevel level, std::string_view message, const LogFields& fields) {
        const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        std::string node;
        {
            std::lock_guard lock(mutex_);
            node = node_;
        }
        std::string line = jsonLogLine(now, level, node, message, fields);
        line += '\n';
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            if (!started_) {
                started_ = true;
                std::thread([this] { drain(); }).detach();
            }
            // The writer is woken by the first line into an empty buffer and then gathers for a
            // moment, so a busy server costs one wake-up and one write per batch, not per line.
            wake = pending_.empty() || (pending_.size() + line.size() > kEager && !hurry_);
            if (pending_.size() + line.size() > kEager) hurry_ = true;
            pending_ += line;
        }
        if (wake) ready_.notify_one();
    }

    // Waits until the writer has written everything logged so far.
    void flush() {
        std::unique_lock lock(mutex_);
        if (!started_) return;
        hurry_ = true;
        ready_.notify_one();
        written_.wait(lock, [this] { return pending_.empty() && !writing_; });
    }

private:
    LogWriter() : node_(hostName()) {}

    void drain() {
        std::string out;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                writing_ = false;
                written_.notify_all();
                ready_.wait(lock, [this] { return !pending_.empty(); });
                // What comes within the moment goes out with this line (a flush or a full
                // buffer cuts it short).
                ready_.wait_for(lock, kGather, [this] { return hurry_; });
                hurry_ = false;
                writing_ = true;
                out.clear();
                out.swap(pending_);
            }
            writeAll(out);
        }
    }

    static void writeAll(const std::string& text) {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable written_;
    std::string pending_;
    std::string node_;
    bool started_ = false;
    bool writing_ = false;  // the writer is busy: what comes meanwhile goes with its next write
    bool hurry_ = false;    // write what is gathered now: a flush waits, or the buffer is full
    static constexpr std::chrono::milliseconds kGather{10};
    static constexpr std::size_t kEager = 256 * 1024;
};

}  // namespace

std::string utcStamp(std::time_t seconds, int millis) {
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[40];
    const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(stamp + length, sizeof stamp - length, ".%03dZ", millis < 0 ? 0 : millis > 999 ? 999 : millis);
    return stamp;
}

std::string jsonLogLine(double time, LogLevel level, std::string_view node, std::string_view message,
                        const LogFields& fields) {
    const auto whole = static_cast<std::time_t>(time);
    std::string line = "{\"time\":\"";
    line += utcStamp(whole, static_cast<int>((time - static_cast<double>(whole)) * 1000));
    line += "\",\"level\":\"";
    line += levelName(level);
    line += "\",\"node\":";
    appendEscaped(line, node);
    const std::pair<const char*, const std::string*> members[] = {
        {"connection", &fields.connection}, {"table", &fields.table}, {"round", &fields.round}, {"player", &fields.player}};
    for (const auto& [name, value] : members) {
        if (value->empty()) continue;
        line += ",\"";
        line += name;
        line += "\":";
        appendEscaped(line, *value);
    }
    line += ",\"msg\":";
    appendEscaped(line, message);
    line += '}';
    return line;
}

void setLogNode(std::string node) { LogWriter::instance().setNode(std::move(node)); }

void writeLog(LogLevel level, std::string_view message, const LogFields& fields) {
    LogWriter::instance().write(level, message, fields);
}

void flushLog() { LogWriter::instance().flush(); }

}  // namespace bs::servers
