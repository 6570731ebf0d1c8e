// Debian's haproxy as a child process in front of some servers on loopback: HTTP, round robin,
// on a free port. Stopped with SIGKILL when the object goes.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/loopback_port.h"

namespace bs::testfiles {

// Writes a haproxy configuration into the given folder, then forks a child that runs haproxy on
// it, spreading requests over the given loopback ports. The constructor does not wait for the
// child, so a test calls ready() before it connects to port(). The folder must already exist, and
// it also receives haproxy.log. The destructor kills the child and reaps it.
class HaproxyServer {
public:
    HaproxyServer(const std::filesystem::path& folder, const std::vector<int>& ports) {
        port_ = freeLoopbackPort();
        const auto config = folder / "haproxy.cfg";
        std::ofstream out(config);
        out << "global\n  maxconn 256\n"
               "defaults\n  mode http\n  timeout connect 2s\n  timeout client 10s\n  timeout server 10s\n"
               "frontend players\n  bind 127.0.0.1:" << port_ << "\n  default_backend backends\n"
               "backend backends\n  balance roundrobin\n";
        for (std::size_t i = 0; i < ports.size(); ++i) out << "  server b" << i << " 127.0.0.1:" << ports[i] << "\n";
        // Flushes the text to disk before the fork; otherwise haproxy could read a file that is
        // still incomplete.
        out.close();
        const std::string path = config.string();
        const std::string log = (folder / "haproxy.log").string();
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // The death signal covers only a parent that dies after prctl. If it died between fork
            // and prctl, the parent id has already changed, and the child leaves by itself.
            if (::getppid() != parent) ::_exit(127);
            const int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) {
                ::dup2(err, 1);
                ::dup2(err, 2);
            }
            ::execl("/usr/sbin/haproxy", "haproxy", "-db", "-f", path.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~HaproxyServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    HaproxyServer(const HaproxyServer&) = delete;
    HaproxyServer& operator=(const HaproxyServer&) = delete;

    // Waits until it accepts connections (or it ended, or the time is up).
    bool ready(double seconds = 10) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // A failed fork leaves pid_ at -1, so the loop is skipped and the answer is false at once.
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            // With WNOHANG this returns 0 while the child runs and its pid once it has ended, so
            // an early exit does not use up the whole wait.
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return false;
            // Each try takes a new socket, since one whose connect failed cannot be portably
            // reused.
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<std::uint16_t>(port_));
            const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            ::close(fd);
            if (up) return true;
            ::usleep(10000);
        }
        return false;
    }
    int port() const { return port_; }

private:
    pid_t pid_ = 0;
    int port_ = 0;
};

}  // namespace bs::testfiles
