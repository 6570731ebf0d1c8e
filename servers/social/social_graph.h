// The social network's graph as the game uses it, for one machine: configured people and
// friendships, a login that approves a configured test user, and the graph requests.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace bs::social {

struct Person {
    std::string id;  // digits
    std::string name;
    std::string email;
};

struct GraphConfig {
    std::vector<Person> people;
    std::vector<std::pair<std::string, std::string>> friendships;
    std::string loginUser;                       // whom the login dialog approves
    std::map<std::string, std::string> tokens;   // access tokens issued ahead, token -> id
};

// Reads {"users":[{"id","name","email"}], "friendships":[["a","b"]], "login_user":"a",
// "tokens":{"TOKEN":"a"}}. Returns the error text, empty on success.
std::string readGraphConfig(const std::string& text, GraphConfig& config);

struct GraphReply {
    unsigned status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::string location;  // for redirects
};

struct GraphRequest {
    std::string method;
    std::string target;
    std::string authorization;
    std::string body;
    std::string contentType;
};

class SocialGraph {
public:
    explicit SocialGraph(GraphConfig config);
    GraphReply handle(const GraphRequest& request);

    // Logs the configured test user (or `who`) in at once, as the login dialog would.
    std::optional<std::string> issueToken(const std::string& who);

private:
    GraphReply me(const std::string& id, const std::map<std::string, std::string>& query);
    GraphReply friends(const std::string& id);
    GraphReply post(const std::string& id, const std::map<std::string, std::string>& form);

    std::mutex mutex_;
    GraphConfig config_;
    std::map<std::string, Person> people_;
    std::map<std::string, std::set<std::string>> friends_;
    std::map<std::string, std::string> tokens_;  // token -> person id
    std::map<std::string, std::string> codes_;   // one-use login code -> person id
    std::vector<std::pair<std::string, std::string>> posts_;  // person id, message JSON
};

}  // namespace bs::social
