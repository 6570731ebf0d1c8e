// The debug log's file and stream output.
#include "engine/log.h"

#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace bs::engine {
namespace {
std::mutex gMutex;
std::FILE* gFile = nullptr;
bool gEnabled = true;
bool gEcho = true;
}  // namespace

void DebugLog::open(const std::string& path) {
    std::lock_guard lock(gMutex);
    if (gFile) std::fclose(gFile);
    gFile = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void DebugLog::close() {
    std::lock_guard lock(gMutex);
    if (gFile) std::fclose(gFile);
    gFile = nullptr;
}

void DebugLog::setEnabled(bool enabled) { gEnabled = enabled; }
bool DebugLog::enabled() { return gEnabled; }
void DebugLog::setEchoToStderr(bool echo) { gEcho = echo; }

void DebugLog::write(std::string_view text) {
    if (!gEnabled) return;
    std::lock_guard lock(gMutex);
    if (gFile) {
        std::fwrite(text.data(), 1, text.size(), gFile);
        std::fputc('\n', gFile);
        std::fflush(gFile);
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
