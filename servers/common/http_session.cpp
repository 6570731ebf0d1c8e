// The shared HTTP/1.1 connection and its registry.
#include "common/http_session.h"

#include <future>
#include <thread>

namespace bs::servers {

namespace beast = boost::beast;
using tcp = boost::asio::ip::tcp;

// The length is tested before each byte goes in, so an escape once begun is written whole. With a
// limit of 16 and 15 characters out, a newline still adds its four for 19, and any byte after it
// becomes the closing "...".
std::string printableForLog(std::string_view text, std::size_t limit) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char ch : text) {
        if (out.size() >= limit) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            out += ch;
        } else {
            // The backslash is itself escaped, so a \x in the log stands for a real byte and not
            // for text the client sent.
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

void stopAccepting(boost::asio::io_context& io, tcp::acceptor& acceptor, boost::asio::steady_timer& retry) {
    std::promise<void> closed;
    boost::asio::post(io, [&] {
        beast::error_code ignored;
        acceptor.close(ignored);
        retry.cancel();
        closed.set_value();
    });
    closed.get_future().wait_for(std::chrono::seconds(5));
}

// Polls every 5 ms. The state is looked at before the clock, so even a zero limit gets one look.
bool HttpSessionRegistry::settle(HttpClock::duration limit, bool none) const {
    const auto deadline = HttpClock::now() + limit;
    for (;;) {
        const std::size_t open = this->open();
        // No open connection satisfies both modes. Without `none`, 3 open and 3 waiting will do,
        // while 3 open and 2 waiting means one is still busy.
        if (open == 0 || (!none && open <= waiting())) return true;
        if (HttpClock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::size_t HttpSessionRegistry::open() const {
    std::lock_guard lock(mutex_);
    return count_;
}

std::size_t HttpSessionRegistry::waiting() const {
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (const HttpSessionBase* session : sessions_) {
        if (session->waitingSince_.load() != 0) ++count;
    }
    return count;
}

// True after a drop does not mean the count has fallen yet: the victim leaves the list only in its
// destructor, so the count may stand above the cap for a moment.
bool HttpSessionRegistry::makeRoom() {
    std::weak_ptr<HttpSessionBase> victim;
    {
        std::lock_guard lock(mutex_);
        if (count_ < cap_) return true;
        HttpSessionBase* oldest = nullptr;
        for (HttpSessionBase* session : sessions_) {
            // One already chosen stays listed until it is destroyed; passing over it makes the
            // next call pick another.
            if (session->dropping_.load()) continue;
            const auto since = session->waitingSince_.load();
            // Zero marks a connection at work on a request, which is never picked. Among the rest
            // the smallest clock value has waited longest.
            if (since != 0 && (oldest == nullptr || since < oldest->waitingSince_.load())) oldest = session;
        }
        if (oldest == nullptr) return false;
        oldest->dropping_ = true;
        // Only a weak pointer is taken under the mutex. Were a strong one the last and released
        // here, the destructor would call remove and lock the same mutex again.
        victim = oldest->weak_from_this();
    }
    ++dropped_;
    // One already on its way out needs no push.
    if (const auto session = victim.lock()) session->drop();
    return true;
}

// Drops are only posted, so connections may still be open on return; settle with `none` waits for
// them to go.
void HttpSessionRegistry::closeAll() {
    std::vector<std::weak_ptr<HttpSessionBase>> open;
    {
        std::lock_guard lock(mutex_);
        // A session being destroyed blocks in remove until this lock is released, so each listed
        // pointer can still be read; its weak pointer simply no longer locks.
        for (HttpSessionBase* session : sessions_) open.push_back(session->weak_from_this());
    }
    for (const auto& weak : open) {
        if (const auto session = weak.lock()) session->drop();
    }
}

HttpSessionRegistry::Entry HttpSessionRegistry::add(HttpSessionBase* session) {
    std::lock_guard lock(mutex_);
    ++count_;
    // A list iterator stays valid while other entries come and go, so a session can keep it for
    // its own removal.
    return sessions_.insert(sessions_.end(), session);
}

void HttpSessionRegistry::remove(Entry entry) {
    std::lock_guard lock(mutex_);
    --count_;
    sessions_.erase(entry);
}

HttpSessionBase::HttpSessionBase(tcp::socket&& socket, std::shared_ptr<HttpSessionRegistry> registry, HttpOptions options)
    : stream_(std::move(socket)), registry_(std::move(registry)), limits_(options) {
    beast::error_code ec;
    const auto remote = stream_.socket().remote_endpoint(ec);
    peer_ = ec ? "?" : remote.address().to_string() + ":" + std::to_string(remote.port());
}

HttpSessionBase::~HttpSessionBase() {
    // Empty when start was never called: such a session was not counted and has nothing to take
    // out.
    if (entry_) registry_->remove(*entry_);
}

// Needs a shared_ptr to own the session already, which is why this cannot be done in the
// constructor.
void HttpSessionBase::start() {
    entry_ = registry_->add(this);
    boost::asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->read(); });
}

void HttpSessionBase::drop() {
    // Set before the post, so a read that would follow an answer in the meantime is not begun.
    dropping_ = true;
    boost::asio::post(stream_.get_executor(), [self = shared_from_this()] {
        beast::error_code ignored;
        self->stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        self->stream_.socket().close(ignored);
    });
}

void HttpSessionBase::read() {
    if (dropping_) return;
    // A parser takes one message, so each request gets a new one. The buffer is kept, as it may
    // already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(limits_.headerBytes));
    parser_->body_limit(limits_.bodyBytes);
    // The lowest bit is forced on because zero means "not waiting"; it shifts the time by one tick
    // at most.
    waitingSince_ = HttpClock::now().time_since_epoch().count() | 1;
    stream_.expires_after(limits_.headerTime);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
}

void HttpSessionBase::onHeader(beast::error_code ec) {
    waitingSince_ = 0;
    // A request without a body is complete with its header and needs no second read.
    if (ec || parser_->is_done()) return onRead(ec);
    // The whole body must arrive within the request time, however slowly it trickles.
    stream_.expires_after(limits_.requestTime);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code e, std::size_t) { self->onRead(e); });
}

void HttpSessionBase::onRead(beast::error_code ec) {
    started_ = HttpClock::now();
    if (ec == http::error::end_of_stream) return shutdownSend();
    if (ec) {
        // A request that does not parse gets a last answer; time-outs and resets do not.
        if (ec.category() != http::make_error_code(http::error::bad_target).category()) return;
        // On a kept-alive connection these still hold the previous request's values, which the
        // access log would otherwise show.
        method_ = "-";
        target_ = "(unreadable request)";
        if (ec == http::error::body_limit) {
            return onUnreadable(413, "The body is larger than " + std::to_string(limits_.bodyBytes) + " bytes");
        }
        if (ec == http::error::header_limit) return onUnreadable(431, "The request's header is too large");
        return onUnreadable(400, "The request is not readable HTTP/1.1");
    }
    Request request = parser_->release();
    method_ = std::string(request.method_string());
    target_ = std::string(request.target());
    onRequest(std::move(request));
}

void HttpSessionBase::afterWrite(beast::error_code ec, bool close) {
    // No new operation is started, so the session ends once its last holder lets go.
    if (ec) return;
    if (close) return shutdownSend();
    read();
}

void HttpSessionBase::shutdownSend() {
    beast::error_code ignored;
    // Only the sending side is closed, so the client sees the end of the stream after the whole
    // answer.
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
}

}  // namespace bs::servers
