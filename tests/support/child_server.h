// Starts one of the project's servers as a child process on a free loopback port: the server
// is given "--port 0" and prints the port it listens on as its first line. Stopped with
// SIGTERM when the object goes; what it wrote to standard error is kept in a file.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace bs::testfiles {

// The path of a program built in this tree ("servers/backend/brightstake-backend"): under
// BRIGHTSTAKE_BINARY_DIR, else under the build folder the test was compiled for.
inline std::filesystem::path builtProgram(const std::string& relative) {
    if (const char* dir = std::getenv("BRIGHTSTAKE_BINARY_DIR")) return std::filesystem::path(dir) / relative;
#ifdef BRIGHTSTAKE_BUILD_DIR
    return std::filesystem::path(BRIGHTSTAKE_BUILD_DIR) / relative;
#else
    return std::filesystem::path(".") / relative;
#endif
}

// Runs a program to its end; its exit status, or -1 when it could not start.
inline int runProgram(const std::filesystem::path& program, std::vector<std::string> args,
                      std::string* output = nullptr) {
    int out[2];
    if (::pipe(out) != 0) return -1;
    std::vector<char*> argv;
    std::string name = program.string();
    argv.push_back(name.data());
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, name.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        return -1;
    }
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0)
        if (output) output->append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ChildServer {
public:
    // Starts `program` with `args` plus "--port 0"; `started()` says whether it came up.
    ChildServer(const std::filesystem::path& program, std::vector<std::string> args, const std::filesystem::path& logFile) {
        if (!std::filesystem::exists(program)) {
            error_ = program.string() + " is not built";
            return;
        }
        int out[2];
        if (::pipe(out) != 0) return;
        args.push_back("--port");
        args.push_back("0");
        std::vector<char*> argv;
        std::string name = program.string();
        argv.push_back(name.data());
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string log = logFile.string();
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            // A test that dies (a failed assertion under a sanitizer) takes its servers along.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) ::_exit(127);
            ::dup2(out[1], 1);
            const int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) ::dup2(err, 2);
            ::close(out[0]);
            ::execv(name.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        if (pid_ < 0) {
            ::close(out[0]);
            pid_ = 0;
            error_ = "cannot start " + name;
            return;
        }
        out_ = out[0];
        // The first line is the port; a server that dies or stays silent did not start.
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char c;
            if (::read(out_, &c, 1) != 1) break;
            line += c;
        }
        port_ = std::atoi(line.c_str());
        if (port_ <= 0) error_ = name + " printed no port (see " + logFile.string() + ")";
    }
    ~ChildServer() {
        stop();
        if (out_ >= 0) ::close(out_);
    }
    // SIGTERM, then the exit code once it has stopped (-1 when it did not exit by itself).
    int stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = 0;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return exitCode_;
    }
    ChildServer(const ChildServer&) = delete;
    ChildServer& operator=(const ChildServer&) = delete;

    bool started() const { return port_ > 0; }
    // For a test that pauses the server (SIGSTOP) to stand for one that does not answer.
    pid_t pid() const { return pid_; }
    const std::string& error() const { return error_; }
    int port() const { return port_; }
    std::string host() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    pid_t pid_ = 0;
    int exitCode_ = -1;
    int out_ = -1;
    int port_ = 0;
    std::string error_;
};

}  // namespace bs::testfiles
