// A plain blocking HTTP/1.1 client on loopback, and an MPEG decoder, for the speech tests.
#pragma once

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <mpg123.h>

#include <string>
#include <vector>

namespace bs::speech::testing {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

// Lets a test talk to a local speech server over a real socket and measure the audio it returns. A
// connection writes a request and blocks until a whole response is read, copying the status, body
// and a few headers into a plain struct; writing and reading can also be split, so several
// connections can have requests pending at once. The decoder then turns a body into a sample
// count, from which its length follows.
struct Reply {
    unsigned status = 0;
    std::string contentType;
    std::string allow;
    std::string body;
    std::string retryAfter;
};

// One connection to 127.0.0.1:port that can carry several requests.
class Connection {
public:
    // io_ must stay declared before stream_, which is built on it and must be destroyed first. A
    // failed connect throws.
    explicit Connection(unsigned short port) : stream_(io_) {
        stream_.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    }

    Reply send(http::verb method, const std::string& target) {
        write(method, target);
        return readReply();
    }

    // The request alone; readReply() takes its answer later.
    void write(http::verb method, const std::string& target) {
        // 11 is Beast's notation for HTTP/1.1.
        http::request<http::empty_body> request{method, target, 11};
        request.set(http::field::host, "127.0.0.1");
        request.keep_alive(true);
        http::write(stream_, request);
    }

    // Writes raw bytes and leaves the answer (if any) for readReply().
    void writeRaw(const std::string& bytes) { boost::asio::write(stream_, boost::asio::buffer(bytes)); }

    // Writes raw bytes, for requests that a proper client would never send.
    Reply sendRaw(const std::string& bytes) {
        boost::asio::write(stream_, boost::asio::buffer(bytes));
        return readReply();
    }

    Reply readReply() {
        // A parser holds a single message, so each reply needs a new one.
        http::response_parser<http::string_body> parser;
        parser.body_limit(16 * 1024 * 1024);
        // Blocks until the response is complete, with no timeout. Bytes read past its end stay in
        // buffer_ for the next call, which is why the buffer belongs to the connection.
        http::read(stream_, buffer_, parser);
        const auto& response = parser.get();
        return {response.result_int(), std::string(response[http::field::content_type]),
                std::string(response[http::field::allow]), response.body(),
                std::string(response[http::field::retry_after])};
    }

private:
    boost::asio::io_context io_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
};

inline Reply get(unsigned short port, const std::string& target) {
    return Connection(port).send(http::verb::get, target);
}

struct DecodedAudio {
    bool ok = false;
    long rate = 0;
    int channels = 0;
    std::size_t samples = 0;  // per channel
    std::string error;
    double seconds() const { return rate > 0 ? static_cast<double>(samples) / static_cast<double>(rate) : 0.0; }
};

// Decodes a whole MPEG stream with libmpg123 and counts its samples.
inline DecodedAudio decodeMpeg(const std::string& data) {
    DecodedAudio result;
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (handle == nullptr) {
        result.error = "mpg123_new failed";
        return result;
    }
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_open_feed(handle);
    // The whole stream is fed once, so a later request for more input means the data has run out.
    mpg123_feed(handle, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    std::vector<unsigned char> out(64 * 1024);
    std::size_t bytes = 0;
    int encoding = 0;
    for (;;) {
        std::size_t done = 0;
        const int status = mpg123_read(handle, out.data(), out.size(), &done);
        bytes += done;
        // Reports the format rather than a failure; rate, channels and encoding must be fetched
        // here, as the sample count below needs them.
        if (status == MPG123_NEW_FORMAT) {
            mpg123_getformat(handle, &result.rate, &result.channels, &encoding);
            continue;
        }
        if (status == MPG123_OK) continue;
        // Running out of fed data is the normal end; other statuses here are decoding errors.
        if (status != MPG123_NEED_MORE && status != MPG123_DONE) result.error = mpg123_plain_strerror(status);
        break;
    }
    const int sampleSize = encoding != 0 ? mpg123_encsize(encoding) : 0;
    if (result.error.empty() && result.channels > 0 && sampleSize > 0) {
        // Bytes become samples per channel: 8000 bytes of 2-byte stereo give 8000 / (2 * 2) =
        // 2000.
        result.samples = bytes / static_cast<std::size_t>(sampleSize * result.channels);
        result.ok = result.samples > 0;
    } else if (result.error.empty()) {
        result.error = "no MPEG frames found";
    }
    mpg123_delete(handle);
    return result;
}

}  // namespace bs::speech::testing
