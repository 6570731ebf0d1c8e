// A program run as a child process with its standard output and error on one pipe, read line
// by line while it runs; it can be killed at any moment and waited for.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace bs::testfiles {

class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(fds[1]);
        fd_ = fds[0];
    }
    ~ChildProcess() {
        if (pid_ > 0 && !status_) {
            kill(SIGKILL);
            wait();
        }
        if (fd_ >= 0) close(fd_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    // The next line of output (without its newline), or nothing once the pipe is closed.
    std::optional<std::string> readLine() {
        for (;;) {
            const auto end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                output_ += line + "\n";
                return line;
            }
            char chunk[4096];
            const ssize_t n = fd_ >= 0 ? read(fd_, chunk, sizeof chunk) : 0;
            if (n <= 0) {
                if (buffer_.empty()) return std::nullopt;
                std::string line;
                line.swap(buffer_);
                output_ += line;
                return line;
            }
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // Reads up to the end of the output (the child closes the pipe when it ends).
    const std::string& readAll() {
        while (readLine()) {
        }
        return output_;
    }
    // Everything read so far.
    const std::string& output() const { return output_; }

    void kill(int signal) {
        if (pid_ > 0 && !status_) ::kill(pid_, signal);
    }
    // The exit status as waitpid gives it.
    int wait() {
        if (!status_ && pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
            status_ = status;
        }
        return status_.value_or(-1);
    }
    // The exit code, or -1 when the child did not exit normally.
    int exitCode() {
        const int status = wait();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string buffer_;
    std::string output_;
    std::optional<int> status_;
};

}  // namespace bs::testfiles
