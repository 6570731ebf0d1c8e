// Which web pages may use a server from a browser, and the CORS headers that tell the browser so.
//
//   WebOrigins origins;                       // loopback pages on any port
//   origins.add("http://game.example:8080, https://play.example", error);
//   if (origins.allows(request[http::field::origin])) ...
//
// An origin is "scheme://host[:port]" as a browser sends it; listed origins are compared without
// regard to case. Loopback pages (127.0.0.1, localhost, [::1], any port) are allowed unless the
// operator turns them off. A request without an Origin is not a web page's and is not judged here.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bs::servers {

namespace origin_detail {
inline std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}
inline std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}
}  // namespace origin_detail

// Splits "scheme://host[:port]" (lower case); false when the text is not such an origin.
inline bool splitOrigin(std::string_view origin, std::string& scheme, std::string& host) {
    const std::string text = origin_detail::lower(origin);
    const auto sep = text.find("://");
    if (sep == std::string::npos) return false;
    scheme = text.substr(0, sep);
    if (scheme != "http" && scheme != "https") return false;
    std::string rest = text.substr(sep + 3);
    if (rest.empty()) return false;
    std::string port;
    if (rest.front() == '[') {
        const auto close = rest.find(']');
        if (close == std::string::npos) return false;
        host = rest.substr(0, close + 1);
        rest = rest.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return false;
            port = rest.substr(1);
        }
    } else {
        const auto colon = rest.find(':');
        host = rest.substr(0, colon);
        if (colon != std::string::npos) port = rest.substr(colon + 1);
        if (colon != std::string::npos && port.empty()) return false;
    }
    if (host.empty() || host == "[]") return false;
    for (char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '[' || c == ']' || c == ':'))
            return false;
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    return true;
}

inline bool isLoopbackOrigin(std::string_view origin) {
    std::string scheme, host;
    if (!splitOrigin(origin, scheme, host)) return false;
    if (host == "localhost" || host == "[::1]") return true;
    // 127.x.y.z written as four numbers, not a name that merely starts like one.
    int parts = 0;
    std::size_t at = 0;
    while (at <= host.size()) {
        const auto dot = std::min(host.find('.', at), host.size());
        const std::string part = host.substr(at, dot - at);
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos || std::stoi(part) > 255)
            return false;
        if (parts == 0 && part != "127") return false;
        ++parts;
        at = dot + 1;
    }
    return parts == 4;
}

class WebOrigins {
public:
    // Adds a comma-separated list of origins; false with the reason for the first bad one.
    bool add(std::string_view list, std::string& error) {
        std::vector<std::string> added;
        while (!list.empty()) {
            const auto comma = list.find(',');
            const std::string_view item = origin_detail::trim(list.substr(0, comma));
            list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
            if (item.empty()) continue;
            std::string scheme, host;
            if (!splitOrigin(item, scheme, host) || item.find('/', item.find("://") + 3) != std::string_view::npos) {
                error = "\"" + std::string(item) + "\" is not an origin such as http://host:8080";
                return false;
            }
            added.push_back(origin_detail::lower(item));
        }
        listed_.insert(listed_.end(), added.begin(), added.end());
        return true;
    }
    void allowLoopback(bool allow) { loopback_ = allow; }

    bool allows(std::string_view origin) const {
        if (origin.empty()) return false;
        if (loopback_ && isLoopbackOrigin(origin)) return true;
        const std::string text = origin_detail::lower(origin);
        return std::find(listed_.begin(), listed_.end(), text) != listed_.end();
    }
    const std::vector<std::string>& listed() const { return listed_; }

    // The headers of an answer to a page of `origin`: none when the origin is not allowed (the
    // browser then keeps the answer from the page). Every answer varies by the origin asked for.
    std::vector<std::pair<std::string, std::string>> answerHeaders(std::string_view origin) const {
        std::vector<std::pair<std::string, std::string>> headers;
        if (origin.empty()) return headers;
        headers.emplace_back("Vary", "Origin");
        if (allows(origin)) headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
        return headers;
    }
    // The headers of the answer to a browser's preflight (OPTIONS) for `origin`; empty when the
    // origin is not allowed.
    std::vector<std::pair<std::string, std::string>> preflightHeaders(std::string_view origin, std::string_view methods,
                                                                      std::string_view requestHeaders) const {
        if (!allows(origin)) return {};
        auto headers = answerHeaders(origin);
        headers.emplace_back("Access-Control-Allow-Methods", std::string(methods));
        if (!requestHeaders.empty()) headers.emplace_back("Access-Control-Allow-Headers", std::string(requestHeaders));
        headers.emplace_back("Access-Control-Max-Age", "600");
        return headers;
    }

private:
    std::vector<std::string> listed_;
    bool loopback_ = true;
};

}  // namespace bs::servers
