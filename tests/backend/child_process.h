// Runs one of the project's programs as a child process for a test: its first output line
// (the port of a server started with --port 0), its log kept in a file, and SIGTERM at the end.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/test_files.h"

extern char** environ;

namespace bs::testprocess {

// Where the build put a program, e.g. programPath("servers/backend/brightstake-backend").
inline std::string programPath(const std::string& relative) {
    const char* binary = std::getenv("BRIGHTSTAKE_BINARY_DIR");
    if (binary == nullptr) throw std::runtime_error("BRIGHTSTAKE_BINARY_DIR is not set");
    return (std::filesystem::path(binary) / relative).string();
}

class ChildProcess {
public:
    // Starts `program` with `args`; its standard error goes to `logPath`.
    ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::string& logPath)
        : logPath_(logPath) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        out_ = pipeEnds[0];
        if (rc != 0) {
            ::close(out_);
            throw std::runtime_error("cannot start " + program);
        }
    }

    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of the child's standard output, waiting at most `limit`. Empty when the
    // child ended or said nothing in time.
    std::string readLine(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (const auto nl = pending_.find('\n'); nl != std::string::npos) {
                std::string line = pending_.substr(0, nl);
                pending_.erase(0, nl + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return {};
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
            char buffer[4096];
            const ssize_t n = ::read(out_, buffer, sizeof buffer);
            if (n <= 0) return {};
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // Everything the child printed after its first lines, until it ended.
    std::string readRest() {
        std::string out = pending_;
        pending_.clear();
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(out_, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
        return out;
    }

    // Waits for the child to end by itself; its exit status.
    int wait() {
        if (pid_ <= 0) return exitCode_;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return exitCode_;
    }

    // Asks the child to stop (SIGTERM) and waits; its exit status (0 for a clean stop).
    int stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            wait();
        }
        if (out_ >= 0) {
            ::close(out_);
            out_ = -1;
        }
        return exitCode_;
    }

    std::string log() const { return testfiles::readFile(logPath_); }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = 0;
    int out_ = -1;
    int exitCode_ = -1;
    std::string pending_;
    std::string logPath_;
};

// Runs a program to its end; its standard output and exit status.
struct RunResult {
    int status = -1;
    std::string out;
};

inline RunResult runToEnd(const std::string& program, const std::vector<std::string>& args, const std::string& logPath) {
    ChildProcess child(program, args, logPath);
    RunResult result;
    result.out = child.readRest();
    result.status = child.wait();
    return result;
}

// Runs a program to its end with both its outputs appended to `logPath`: for programs that
// leave daemons behind, which would hold a pipe open for ever.
inline int runLogged(const std::string& program, const std::vector<std::string>& args, const std::string& logPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace bs::testprocess
