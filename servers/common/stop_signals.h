// How every server waits for its stop: SIGINT and SIGTERM are blocked before any thread starts,
// so that every thread inherits the mask and the main thread alone takes them with sigwait; a
// peer that vanishes mid-write (SIGPIPE) never kills the process.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <csignal>

namespace bs::servers {

class StopSignals {
public:
    // Made in main before the server starts any thread.
    StopSignals() {
        std::signal(SIGPIPE, SIG_IGN);
        sigemptyset(&set_);
        sigaddset(&set_, SIGINT);
        sigaddset(&set_, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &set_, nullptr);
    }

    // Blocks until a stop signal comes; its name.
    const char* wait() {
        int received = 0;
        sigwait(&set_, &received);
        return received == SIGINT ? "SIGINT" : "SIGTERM";
    }

private:
    sigset_t set_{};
};

}  // namespace bs::servers
