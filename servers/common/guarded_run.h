// Running an io_context so that one handler's exception costs only what that handler was
// doing: the exception is logged with the connection and table it was working for, and the
// loop goes on.
#pragma once

#include <boost/asio/io_context.hpp>

#include <exception>
#include <functional>
#include <string>

#include "common/json_log.h"

namespace bs::servers {

// Names what the handlers on this thread are working for while it lives. When a handler
// throws, the scope the exception left is what the guard reports, and its `recover` (if any)
// runs after the log line: a connection closes itself, say, rather than hang half-read.
class HandlerScope {
public:
    HandlerScope(std::string connection, std::string table, std::function<void()> recover = {});
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    struct Saved;
    LogFields previous_;
    std::function<void()> previousRecover_;
    int unwinding_;
};

using HandlerFailure = std::function<void(const std::string& what, const LogFields& where)>;

// Runs `io` until it stops or runs out of work. An exception from a handler is given to
// `failed` (by default an error line in the log) and the loop carries on.
void runGuarded(boost::asio::io_context& io, const HandlerFailure& failed = {});

}  // namespace bs::servers
