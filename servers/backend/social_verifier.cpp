// The graph check of social logins, over libcurl.
#include "social_verifier.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

namespace bs::backend {
namespace {

// Asks the graph's /me address who owns an access token and turns the answer into an identity or
// an error. identify makes one blocking libcurl request per call, with collect gathering the body,
// then checks transfer, status and JSON in that order. Each call has its own curl handle, and the
// object holds only the address and timeout.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
    auto* body = static_cast<std::string*>(out);
    // A graph answer about one person is small; a huge one is not an answer.
    if (body->size() + size * count > 256 * 1024) return 0;
    body->append(data, size * count);
    return size * count;
}

class GraphVerifier final : public SocialVerifier {
public:
    GraphVerifier(std::string url, int timeout) : url_(std::move(url)), timeout_(timeout) {}

    SocialCheck identify(const std::string& token) override {
        SocialCheck check;
        // An alias into check, so each early return below carries its message along.
        std::string& error = check.error;
        if (token.empty() || token.size() > 4096) {
            error = "no usable social access token";
            return check;
        }
        CURL* curl = curl_easy_init();
        if (curl == nullptr) {
            error = "the HTTP client could not start";
            return check;
        }
        std::string body;
        const std::string header = "Authorization: Bearer " + token;
        curl_slist* headers = curl_slist_append(nullptr, header.c_str());
        const std::string url = url_ + "/me?fields=id,name,email";
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeout_));
        // Keeps libcurl from using signals for timeouts, which is needed when requests run on
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        const CURLcode code = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        // libcurl does not copy the header list, so it can be freed only after the transfer.
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        if (code != CURLE_OK) {
            error = std::string("the social graph could not be reached: ") + curl_easy_strerror(code);
            check.unreachable = true;
            return check;
        }
        if (status != 200) {
            // A 503 counts as the graph being unavailable, while a 401 counts as a refusal of the
            // token.
            check.unreachable = status >= 500;
            error = "the social graph refused the access token (status " + std::to_string(status) + ")";
            return check;
        }
        // With exceptions turned off, malformed JSON comes back as a discarded value, tested on
        // the next line.
        const auto json = nlohmann::json::parse(body, nullptr, false);
        if (json.is_discarded() || !json.is_object() || !json.contains("id")) {
            error = "the social graph's answer has no id";
            return check;
        }
        SocialIdentity identity;
        // Accepts a string or an integer, so an id sent as 12345 becomes "12345". A missing member
        // or another type gives an empty string, which is allowed for name and email but not for
        // id.
        const auto text = [&](const char* key) -> std::string {
            if (!json.contains(key)) return {};
            const auto& v = json[key];
            if (v.is_string()) return v.get<std::string>();
            if (v.is_number_integer()) return std::to_string(v.get<long long>());
            return {};
        };
        identity.id = text("id");
        identity.name = text("name");
        identity.email = text("email");
        // Catches an id that is present but unusable, such as null or an empty string.
        if (identity.id.empty()) {
            error = "the social graph's answer has no id";
            return check;
        }
        check.identity = std::move(identity);
        return check;
    }

private:
    std::string url_;
    int timeout_;
};

}  // namespace

std::unique_ptr<SocialVerifier> makeGraphVerifier(std::string graphUrl, int timeoutSeconds) {
    return std::make_unique<GraphVerifier>(std::move(graphUrl), timeoutSeconds);
}

}  // namespace bs::backend
