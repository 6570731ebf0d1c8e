// Debian's redis-server as a child process on a free loopback port, with nothing saved to disk.
// Stopped with SIGKILL when the object goes (or by `kill()`, to take the store away mid-test).
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <chrono>
#include <string>
#include <vector>

#include "support/loopback_port.h"

namespace bs::testfiles {

class RedisServer {
public:
    RedisServer() {
        // A port the system just handed out is free; should another program take it before
        // Redis binds it, Redis ends at once and the next port is tried.
        for (int attempt = 0; attempt < 5 && !started(); ++attempt) {
            port_ = freeLoopbackPort();
            if (port_ > 0 && launch()) return;
            stop();
            port_ = 0;
        }
    }
    ~RedisServer() { stop(); }
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    bool started() const { return pid_ > 0 && port_ > 0; }
    int port() const { return port_; }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
    void kill() { stop(); }
    // Stands still (SIGSTOP) and goes on (SIGCONT) with what it keeps: a store nobody reaches.
    void pause() { ::kill(pid_, SIGSTOP); }
    void resume() { ::kill(pid_, SIGCONT); }

private:
    bool launch() {
        const std::string port = std::to_string(port_);
        int out[2];
        if (::pipe(out) != 0) return false;
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(127);
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::execl("/usr/bin/redis-server", "redis-server", "--port", port.c_str(), "--bind", "127.0.0.1", "--save", "",
                    "--appendonly", "no", "--daemonize", "no", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        if (pid_ < 0) {
            ::close(out[0]);
            return false;
        }
        // Ready once it says so; a Redis that ends first (its port taken) closes the pipe.
        std::string log;
        bool ready = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!ready && std::chrono::steady_clock::now() < deadline) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buffer[512];
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            log.append(buffer, static_cast<std::size_t>(n));
            ready = log.find("Ready to accept connections") != std::string::npos;
        }
        // Kept open until Redis goes, so its few later lines do not fail.
        out_ = out[0];
        return ready;
    }

    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = 0;
        if (out_ >= 0) ::close(out_);
        out_ = -1;
    }

    pid_t pid_ = 0;
    int out_ = -1;
    int port_ = 0;
};

// A plain client of a test's Redis, to look at what the servers keep and say there: a command
// and its reply as raw RESP text, or every message of the channels matching a pattern.
class RedisPeek {
public:
    explicit RedisPeek(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RedisPeek() {
        if (fd_ >= 0) ::close(fd_);
    }
    RedisPeek(const RedisPeek&) = delete;
    RedisPeek& operator=(const RedisPeek&) = delete;

    // One command; its reply as Redis wrote it ("$-1\r\n" for none).
    std::string command(const std::vector<std::string>& args) {
        send(args);
        read(0.5, true);
        std::string reply;
        reply.swap(seen_);
        return reply;
    }
    // Subscribes to `pattern`; `collect` then gathers what arrives.
    void listen(const std::string& pattern) {
        send({"PSUBSCRIBE", pattern});
        read(0.5, true);
        seen_.clear();
    }
    // What arrived within `seconds`, once nothing more comes for a tenth of a second.
    const std::string& collect(double seconds) {
        read(seconds, false);
        return seen_;
    }

private:
    void send(const std::vector<std::string>& args) {
        std::string text = "*" + std::to_string(args.size()) + "\r\n";
        for (const auto& a : args) text += "$" + std::to_string(a.size()) + "\r\n" + a + "\r\n";
        if (fd_ >= 0) (void)!::write(fd_, text.data(), text.size());
    }
    // Reads until quiet; with `once`, until the first bytes have come and then quiet.
    void read(double seconds, bool once) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        bool any = false;
        while (fd_ >= 0 && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) {
                if (any) return;
                continue;
            }
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            seen_.append(buffer, static_cast<std::size_t>(n));
            any = any || once;
        }
    }

    int fd_ = -1;
    std::string seen_;
};

}  // namespace bs::testfiles
