// A blocking HTTP/1.1 client on loopback for the backend tests: one connection that can
// carry several requests, and the reply's JSON.
#pragma once

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace bs::testhttp {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;
using Json = nlohmann::ordered_json;

struct Reply {
    unsigned status = 0;
    std::string contentType;
    std::string allow;
    std::string location;
    std::string body;
    bool keepAlive = false;
    std::map<std::string, std::string> headers;  // every header of the reply, by its name as sent

    // The body as JSON (discarded when it is not JSON).
    Json json() const { return Json::parse(body, nullptr, false); }
};

using Headers = std::map<std::string, std::string>;

class Connection {
public:
    explicit Connection(unsigned short port) : stream_(io_) {
        stream_.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    }

    Reply send(http::verb method, const std::string& target, const std::string& body = {}, const Headers& headers = {}) {
        http::request<http::string_body> request{method, target, 11};
        request.set(http::field::host, "127.0.0.1");
        request.keep_alive(true);
        for (const auto& [name, value] : headers) request.set(name, value);
        if (!body.empty() || method == http::verb::post || method == http::verb::patch) {
            if (!headers.count("Content-Type")) request.set(http::field::content_type, "application/json");
            request.body() = body;
            request.prepare_payload();
        }
        http::write(stream_, request);
        return readReply();
    }

    // Writes raw bytes, for requests that a proper client would never send.
    Reply sendRaw(const std::string& bytes) {
        boost::asio::write(stream_, boost::asio::buffer(bytes));
        return readReply();
    }

    Reply readReply() {
        http::response_parser<http::string_body> parser;
        parser.body_limit(64 * 1024 * 1024);
        http::read(stream_, buffer_, parser);
        const auto& response = parser.get();
        Reply reply{response.result_int(), std::string(response[http::field::content_type]),
                    std::string(response[http::field::allow]), std::string(response[http::field::location]),
                    response.body(), response.keep_alive(), {}};
        for (const auto& field : response) reply.headers[std::string(field.name_string())] = std::string(field.value());
        return reply;
    }

    tcp::socket& socket() { return stream_.socket(); }

    // True when the server has closed its side (the next read ends at once).
    bool closedByPeer() {
        beast::error_code ec;
        char byte;
        stream_.socket().read_some(boost::asio::buffer(&byte, 1), ec);
        return ec == boost::asio::error::eof || ec == boost::asio::error::connection_reset;
    }

private:
    boost::asio::io_context io_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
};

}  // namespace bs::testhttp
