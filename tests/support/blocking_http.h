// Plain blocking HTTP for tests that look at a real server from outside the game: a GET that
// returns the body, and a stand-in for the player's browser that follows a login page's
// redirects back to the game on a thread of its own.
#pragma once

#include <curl/curl.h>

#include <string>
#include <thread>
#include <vector>

namespace bs::testfiles {

inline std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* out) {
    if (out) static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// The body of a GET of `url` (empty when it fails), waiting at most 10 s, with one more
// header line when given ("Authorization: Bearer ...").
inline std::string fetch(const std::string& url, const std::string& header = {}) {
    std::string body;
    CURL* c = curl_easy_init();
    curl_slist* headers = header.empty() ? nullptr : curl_slist_append(nullptr, header.c_str());
    if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 10L);
    curl_easy_perform(c);
    curl_easy_cleanup(c);
    curl_slist_free_all(headers);
    return body;
}

// The body of a POST of the JSON `body` to `url` (empty when it fails), with one more header
// line when given.
inline std::string post(const std::string& url, const std::string& body, const std::string& header = {}) {
    std::string answer;
    CURL* c = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    if (!header.empty()) headers = curl_slist_append(headers, header.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 10L);
    curl_easy_perform(c);
    curl_easy_cleanup(c);
    curl_slist_free_all(headers);
    return answer;
}

// Follows the login page's redirect back to the game, as the player's browser would.
struct Browser {
    std::vector<std::thread> threads;
    void open(const std::string& url) {
        threads.emplace_back([url] {
            CURL* c = curl_easy_init();
            curl_easy_setopt(c, CURLOPT_URL, url.c_str());
            curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, appendBody);
            curl_easy_setopt(c, CURLOPT_WRITEDATA, static_cast<std::string*>(nullptr));
            curl_easy_setopt(c, CURLOPT_TIMEOUT, 10L);
            curl_easy_perform(c);
            curl_easy_cleanup(c);
        });
    }
    ~Browser() {
        for (auto& t : threads) t.join();
    }
};

}  // namespace bs::testfiles
