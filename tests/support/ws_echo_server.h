// A small WebSocket server on an ephemeral loopback port for tests of the WebSocket clients.
// Every text message is echoed, except a few commands: "split" answers with a 10 000-byte
// message in three fragments, "twice" answers "one" and "two" back to back, "bye" closes the
// connection with status 1000 and the reason "done". A silent server takes every message and
// answers none, as a peer that has stopped answering does.
#pragma once

#include <sys/socket.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bs::testfiles {

class WsEchoServer {
public:
    enum class Answers { Echo, None };
    explicit WsEchoServer(Answers answers = Answers::Echo)
        : answers_(answers), acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        port_ = acceptor_.local_endpoint().port();
        thread_ = std::thread([this] { acceptLoop(); });
    }
    ~WsEchoServer() {
        boost::system::error_code ignored;
        // Wakes the blocked accept; closing alone does not.
        ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
        acceptor_.close(ignored);
        {
            std::lock_guard lock(mutex_);
            for (auto& s : sockets_) s->shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
        }
        thread_.join();
        for (auto& t : connections_) t.join();
    }
    WsEchoServer(const WsEchoServer&) = delete;
    WsEchoServer& operator=(const WsEchoServer&) = delete;

    std::string url() const { return "ws://127.0.0.1:" + std::to_string(port_); }
    unsigned short port() const { return port_; }
    // Whole messages received so far, oldest first.
    std::vector<std::string> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    using tcp = boost::asio::ip::tcp;

    void acceptLoop() {
        while (true) {
            auto socket = std::make_shared<tcp::socket>(io_);
            boost::system::error_code ec;
            acceptor_.accept(*socket, ec);
            if (ec) return;
            std::lock_guard lock(mutex_);
            sockets_.push_back(socket);
            connections_.emplace_back([this, socket] { serve(socket); });
        }
    }

    void serve(std::shared_ptr<tcp::socket> socket) {
        namespace websocket = boost::beast::websocket;
        try {
            websocket::stream<tcp::socket&> ws(*socket);
            ws.accept();
            while (true) {
                boost::beast::flat_buffer buffer;
                ws.read(buffer);
                const std::string text = boost::beast::buffers_to_string(buffer.data());
                {
                    std::lock_guard lock(mutex_);
                    received_.push_back(text);
                }
                ws.text(true);
                if (answers_ == Answers::None) continue;
                if (text == "split") {
                    const std::string big(10000, 'x');
                    ws.write_some(false, boost::asio::buffer(big.data(), 4000));
                    ws.write_some(false, boost::asio::buffer(big.data() + 4000, 4000));
                    ws.write_some(true, boost::asio::buffer(big.data() + 8000, 2000));
                } else if (text == "twice") {
                    ws.write(boost::asio::buffer(std::string("one")));
                    ws.write(boost::asio::buffer(std::string("two")));
                } else if (text == "bye") {
                    ws.close({websocket::close_code::normal, "done"});
                } else {
                    ws.write(boost::asio::buffer(text));
                }
            }
        } catch (const std::exception&) {
            // The client went, or the server is stopping.
        }
    }

    Answers answers_;
    boost::asio::io_context io_;
    tcp::acceptor acceptor_;
    unsigned short port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<tcp::socket>> sockets_;
    std::vector<std::thread> connections_;
    std::vector<std::string> received_;
};

}  // namespace bs::testfiles
