// The HTTP face of the speech service: routing a request and shaping its answers.
#pragma once

#include <boost/beast/http.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/http_session.h"
#include "speech_query.h"

namespace bs::speech {

namespace http = boost::beast::http;

// A response body that refers to one immutable text shared by every answer that sends it, so
// a rendered phrase is held once however many connections are sending it at a time.
struct SharedTextBody {
    using value_type = std::shared_ptr<const std::string>;

    static std::uint64_t size(const value_type& body) { return body ? body->size() : 0; }

    class writer {
    public:
        using const_buffers_type = boost::asio::const_buffer;

        template <bool isRequest, class Fields>
        writer(const http::header<isRequest, Fields>&, const value_type& body) : body_(body) {}
        void init(boost::beast::error_code& ec) { ec = {}; }
        boost::optional<std::pair<const_buffers_type, bool>> get(boost::beast::error_code& ec) {
            ec = {};
            if (!body_) return boost::none;
            return {{const_buffers_type(body_->data(), body_->size()), false}};
        }

    private:
        const value_type& body_;
    };
};
using Response = http::response<SharedTextBody>;

inline constexpr std::string_view kSpeechPath = "/translate_tts";

// Either an answer to send at once, or a job to render (or find in the cache).
struct Route {
    std::optional<SpeechJob> job;
    http::status status = http::status::ok;  // for an answer without a job
    std::string message;
};

// 404 for any path but "/translate_tts", 405 for any method but GET on it, 400 for a
// query that checkSpeechQuery refuses, otherwise the job.
Route routeRequest(http::verb method, std::string_view target, std::size_t maxTextChars);

// A plain-text answer; the message gets a final newline.
Response textResponse(http::status status, std::string_view message, unsigned version, bool keepAlive);

// A 200 with the MP3 stream as audio/mpeg; the answer shares the rendering, never copies it.
Response audioResponse(std::shared_ptr<const std::string> mp3, unsigned version, bool keepAlive);

// A 503 with Retry-After: the service has as much work as it takes and asks to be asked again.
Response busyResponse(std::string_view message, int retryAfterSeconds, unsigned version, bool keepAlive);

// The target as it may appear in a log line (the servers' common escaping).
using servers::printableForLog;

}  // namespace bs::speech
