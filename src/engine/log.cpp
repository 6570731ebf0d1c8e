// The debug log's file and stream output, and its rotation at a size.
#include "engine/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace bs::engine {
namespace {
// Appends log lines to a file of limited size and, if echo is on, to stderr. open() sets the path
// and limit, and write() calls rotate() when the next line would pass that limit, so one older
// file is kept beside the current one. openFile() and rotate() take no lock themselves and must be
// called with gMutex held.
std::mutex gMutex;
std::FILE* gFile = nullptr;
std::string gPath;
std::int64_t gMaxBytes = DebugLog::kDefaultMaxBytes;
std::int64_t gSize = 0;
bool gEnabled = true;
bool gEcho = true;

void openFile(const char* mode) {
    gFile = std::fopen(gPath.c_str(), mode);
    gSize = 0;
    // Bytes already in an appended file count towards the limit.
    if (gFile && std::fseek(gFile, 0, SEEK_END) == 0) gSize = std::max<long>(std::ftell(gFile), 0);
}

// The current file becomes the older one; writing goes on in a new, empty file.
void rotate() {
    std::fclose(gFile);
    gFile = nullptr;
    const std::string older = gPath + ".1";
    // Removed first because rename does not replace an existing file on every platform.
    std::remove(older.c_str());
    std::rename(gPath.c_str(), older.c_str());
    openFile("w");
}
}  // namespace

void DebugLog::open(const std::string& path, std::int64_t maxBytes) {
    std::lock_guard lock(gMutex);
    if (gFile) std::fclose(gFile);
    gFile = nullptr;
    gPath = path;
    gMaxBytes = std::max(maxBytes, kSmallestMaxBytes);
    // An empty path means no file; write() then only echoes.
    if (!path.empty()) openFile("a");
}

void DebugLog::close() {
    std::lock_guard lock(gMutex);
    if (gFile) std::fclose(gFile);
    gFile = nullptr;
    gPath.clear();
}

void DebugLog::setEnabled(bool enabled) { gEnabled = enabled; }
bool DebugLog::enabled() { return gEnabled; }
void DebugLog::setEchoToStderr(bool echo) { gEcho = echo; }

void DebugLog::write(std::string_view text) {
    if (!gEnabled) return;
    std::lock_guard lock(gMutex);
    if (gFile) {
        const auto line = static_cast<std::int64_t>(text.size()) + 1;
        // With a limit of 1000, a 20-byte line rotates at size 990 but still fits at 980. An empty
        // file is never rotated, however long the line.
        if (gSize > 0 && gSize + line > gMaxBytes) rotate();
    }
    // Tested again, since the reopening in rotate() can fail.
    if (gFile) {
        std::fwrite(text.data(), 1, text.size(), gFile);
        std::fputc('\n', gFile);
        std::fflush(gFile);
        gSize += static_cast<std::int64_t>(text.size()) + 1;
    }
    if (gEcho) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
}

std::string DebugLog::describe(std::exception_ptr error) {
    if (!error) return "no exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& ex) {
        return std::string("\"") + ex.what() + "\"";
    } catch (...) {
        return "an unknown exception";
    }
}

}  // namespace bs::engine
