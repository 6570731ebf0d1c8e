// The guarded run loop.
#include "common/guarded_run.h"

namespace bs::servers {
namespace {

struct Current {
    LogFields fields;
    std::function<void()> recover;
};
thread_local Current current;

}  // namespace

HandlerScope::HandlerScope(std::string connection, std::string table, std::function<void()> recover)
    : previous_(current.fields), previousRecover_(std::move(current.recover)), unwinding_(std::uncaught_exceptions()) {
    current.fields.connection = std::move(connection);
    current.fields.table = std::move(table);
    current.recover = std::move(recover);
}

HandlerScope::~HandlerScope() {
    // Left by an exception: what this scope names stays for the guard to report.
    if (std::uncaught_exceptions() > unwinding_) return;
    current.fields = std::move(previous_);
    current.recover = std::move(previousRecover_);
}

void runGuarded(boost::asio::io_context& io, const HandlerFailure& failed) {
    for (;;) {
        std::string what;
        try {
            io.run();
            return;
        } catch (const std::exception& error) {
            what = error.what();
        } catch (...) {
            what = "an exception of unknown type";
        }
        Current failure = std::move(current);
        current = Current{};
        if (failed) {
            failed(what, failure.fields);
        } else {
            writeLog(LogLevel::Error, "a handler failed: " + what, failure.fields);
        }
        if (failure.recover) {
            try {
                failure.recover();
            } catch (...) {
            }
        }
        // io_context::run may be called again at once after a handler's exception.
    }
}

}  // namespace bs::servers
