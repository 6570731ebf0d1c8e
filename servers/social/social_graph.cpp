// The graph requests, the login dialog and the code exchange of the local social network.
#include "social_graph.h"

#include <nlohmann/json.hpp>
#include <openssl/rand.h>

#include <cctype>

#include "png_picture.h"

namespace bs::social {
namespace {

using Json = nlohmann::ordered_json;

// Plays a small social network from memory: it reads the config, keeps people, friendships,
// tokens, login codes and posts, and answers requests on them. SocialGraph::handle merges the
// query and body into one map, strips the address down to a plain path and tries the routes in
// order. The login routes and pictures come first, because what follows them needs a token that
// resolves to a person. Requests share their state under mutex_, and issueToken takes that lock
// itself, so its callers must have let go of it.
std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> data(bytes);
    RAND_bytes(data.data(), static_cast<int>(data.size()));
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : data) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Ids pass with 1 to 20 ASCII digits; empty text, signs and letters fail.
bool allDigits(const std::string& text) {
    if (text.empty() || text.size() > 20) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Undoes form encoding: "a+b%21" gives "a b!". A percent sign without two hex digits after it is
// kept as it stands, so stoi never sees text it would throw on.
std::string formDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Escapes each byte outside letters, digits and the four marks, so UTF-8 text goes out byte by
// byte and a space becomes %20, not a plus.
std::string formEncoded(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// Splits at & and then at the first =, before decoding, so an escaped & or = stays inside its
// value. "a=1&b" gives a as "1" and b as empty text. For a repeated key the first value stays,
// since emplace does not overwrite.
std::map<std::string, std::string> formOf(std::string_view text) {
    std::map<std::string, std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        const auto pair = text.substr(start, end - start);
        const auto eq = pair.find('=');
        const std::string key = formDecoded(pair.substr(0, eq));
        const std::string value = eq == std::string_view::npos ? std::string() : formDecoded(pair.substr(eq + 1));
        out.emplace(key, value);
        start = end + 1;
    }
    return out;
}

GraphReply error(unsigned status, const std::string& message, int code = 100, const char* type = "GraphMethodException") {
    Json body;
    body["error"] = {{"message", message}, {"type", type}, {"code", code}};
    return {status, "application/json", body.dump(), {}};
}

GraphReply json(const Json& value) { return {200, "application/json", value.dump(), {}}; }

// Only this machine may receive a login: the redirect must come back to loopback.
bool loopbackRedirect(const std::string& uri) {
    for (const char* prefix : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/",
                               "http://[::1]:"}) {
        if (uri.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

}  // namespace

// Returns empty text on success, otherwise the reason. Entries are appended to config as they are
// read, so after an error it may be partly filled and the caller should drop it.
std::string readGraphConfig(const std::string& text, GraphConfig& config) {
    // With exceptions turned off, broken JSON comes back as a discarded value.
    const auto root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return "the config is not a JSON object";
    try {
        for (const auto& user : root.value("users", nlohmann::json::array())) {
            Person person;
            // An id may be written as "1001" or 1001; both are kept as text. A negative number
            // turns into text with a minus sign and fails the digit test below.
            person.id = user.at("id").is_string() ? user.at("id").get<std::string>() : std::to_string(user.at("id").get<long long>());
            person.name = user.value("name", "");
            person.email = user.value("email", "");
            if (!allDigits(person.id)) return "a user's id must be digits: " + person.id;
            config.people.push_back(person);
        }
        for (const auto& pair : root.value("friendships", nlohmann::json::array())) {
            if (!pair.is_array() || pair.size() != 2) return "a friendship is a pair of ids";
            // Unlike user ids, these must be strings; a number throws and is reported as a wrong
            // member.
            config.friendships.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
        }
        // Without login_user the first person of the config logs in, or nobody when there are no
        // people.
        config.loginUser = root.value("login_user", config.people.empty() ? std::string() : config.people[0].id);
        // Held in a variable because items() only refers to the object, which has to live through
        // the loop.
        const auto tokens = root.value("tokens", nlohmann::json::object());
        for (const auto& [token, id] : tokens.items()) {
            config.tokens[token] = id.get<std::string>();
        }
    } catch (const nlohmann::json::exception& e) {
        return std::string("the config has a wrong member: ") + e.what();
    }
    return {};
}

// Builds the lookup maps from the config lists. A friendship is entered for both sides, so one
// pair is enough; of two people with the same id the later one stays.
SocialGraph::SocialGraph(GraphConfig config) : config_(std::move(config)) {
    for (const auto& person : config_.people) people_[person.id] = person;
    for (const auto& [a, b] : config_.friendships) {
        friends_[a].insert(b);
        friends_[b].insert(a);
    }
    for (const auto& [token, id] : config_.tokens) tokens_[token] = id;
}

// Makes a new token for the given person, or for the configured login user when who is empty; an
// unknown id gives nullopt. Earlier tokens of that person stay in the map. Takes mutex_, so it
// must not be called with the lock held.
std::optional<std::string> SocialGraph::issueToken(const std::string& who) {
    std::lock_guard lock(mutex_);
    const std::string id = who.empty() ? config_.loginUser : who;
    if (!people_.count(id)) return std::nullopt;
    const std::string token = "EAA" + randomHex(24);
    tokens_[token] = id;
    return token;
}

GraphReply SocialGraph::handle(const GraphRequest& request) {
    std::string path = request.target;
    std::map<std::string, std::string> query;
    if (const auto q = path.find('?'); q != std::string::npos) {
        // The view points into path, so the form is read before path is cut.
        query = formOf(std::string_view(path).substr(q + 1));
        path.resize(q);
    }
    if (request.method == "POST" && request.contentType.find("application/x-www-form-urlencoded") != std::string::npos) {
        // emplace keeps what is already there: a field in the address wins over the same field in
        // the body.
        for (auto& [k, v] : formOf(request.body)) query.emplace(k, v);
    } else if (request.method == "POST" && !request.body.empty()) {
        const auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (body.is_object()) {
            // Values that are not strings are kept as their JSON text, so true becomes "true". A
            // body that is not a JSON object adds nothing.
            for (const auto& [k, v] : body.items()) query.emplace(k, v.is_string() ? v.get<std::string>() : v.dump());
        }
    }
    // Graph addresses may carry an API version first ("/v18.0/me").
    if (path.size() > 2 && path[1] == 'v' && std::isdigit(static_cast<unsigned char>(path[2]))) {
        // For "/v18.0/me" the next slash is at 6, which leaves "/me"; "/v18.0" alone becomes "/".
        const auto next = path.find('/', 1);
        path = next == std::string::npos ? "/" : path.substr(next);
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();

    if (path == "/dialog/oauth") {
        const std::string redirect = query.count("redirect_uri") ? query["redirect_uri"] : "";
        if (!loopbackRedirect(redirect)) return error(400, "redirect_uri must be an address on this machine", 191);
        const std::string who = query.count("login_as") ? query["login_as"] : "";
        std::string code;
        {
            // The lock ends with this block, because the token branch below locks again and calls
            // issueToken.
            std::lock_guard lock(mutex_);
            const std::string id = who.empty() ? config_.loginUser : who;
            if (!people_.count(id)) return error(400, "no such test user: " + id);
            code = randomHex(16);
            codes_[code] = id;
        }
        std::string location;
        if (query.count("response_type") && query["response_type"] == "token") {
            // The implicit form: the token itself, in the fragment the browser keeps local.
            std::string id;
            {
                // No code is handed out in this form, so the one just stored is taken back.
                std::lock_guard lock(mutex_);
                id = codes_[code];
                codes_.erase(code);
            }
            const auto token = issueToken(id);
            location = redirect + "#access_token=" + *token + "&token_type=bearer&expires_in=5183944&user_id=" + id;
        } else {
            location = redirect + (redirect.find('?') == std::string::npos ? "?" : "&") + "code=" + code;
        }
        // formOf decoded the state, so it is encoded again for the caller to get the same value
        // back. The & fits both forms, as each location already carries a parameter.
        if (query.count("state")) location += "&state=" + formEncoded(query["state"]);
        GraphReply reply{302, "text/plain; charset=utf-8", "Logged in; going back to the game.", location};
        return reply;
    }
    if (path == "/oauth/access_token") {
        // A login code is traded for a token once; a logged-in session may also trade its token
        // for a fresh one, and the old one stays good.
        const bool exchange = query.count("grant_type") && query["grant_type"] == "fb_exchange_token";
        std::string id;
        {
            std::lock_guard lock(mutex_);
            if (exchange) {
                const auto found = tokens_.find(query.count("fb_exchange_token") ? query["fb_exchange_token"] : "");
                if (found == tokens_.end()) return error(400, "Invalid OAuth access token.", 190, "OAuthException");
                id = found->second;
            } else {
                const auto found = codes_.find(query.count("code") ? query["code"] : "");
                if (found == codes_.end()) return error(400, "the login code is not valid or was used", 100, "OAuthException");
                id = found->second;
                // Erased under the same lock as the lookup, so two requests with one code cannot
                // both succeed.
                codes_.erase(found);
            }
        }
        const auto token = issueToken(id);
        if (!token) return error(400, "no such test user", 100, "OAuthException");
        Json body;
        body["access_token"] = *token;
        body["token_type"] = "bearer";
        body["expires_in"] = 5183944;
        if (!exchange) body["user_id"] = id;
        return json(body);
    }
    if (path == "/login") {
        // The stand-in's shortcut for scripts: the dialog and the exchange in one step.
        const auto token = issueToken(query.count("user") ? query["user"] : "");
        if (!token) return error(400, "no such test user");
        Json body;
        body["access_token"] = *token;
        body["token_type"] = "bearer";
        // Taken only now, after issueToken has released it.
        std::lock_guard lock(mutex_);
        body["user_id"] = tokens_[*token];
        return json(body);
    }

    // "/{id}/picture" is public, as the real graph's pictures are.
    if (path.size() > 9 && path.compare(path.size() - 8, 8, "/picture") == 0) {
        const std::string id = path.substr(1, path.size() - 9);
        if (!allDigits(id)) return error(404, "no such picture");
        const std::string type = query.count("type") ? query["type"] : "normal";
        const int size = type == "large" ? 200 : type == "small" || type == "square" ? 50 : 100;
        return {200, "image/png", portraitPng(id, size), {}};
    }

    std::string token = query.count("access_token") ? query["access_token"] : "";
    for (const char* scheme : {"Bearer ", "OAuth "}) {
        // A token in the Authorization header replaces one given as access_token.
        if (request.authorization.rfind(scheme, 0) == 0) token = request.authorization.substr(std::string(scheme).size());
    }
    std::string me;
    {
        std::lock_guard lock(mutex_);
        const auto found = tokens_.find(token);
        if (found == tokens_.end()) return error(401, "Invalid OAuth access token.", 190, "OAuthException");
        me = found->second;
    }
    if (path == "/me" && request.method == "GET") return this->me(me, query);
    if (path == "/me/friends" && request.method == "GET") return friends(me);
    if (path == "/me/feed" && request.method == "POST") return post(me, query);
    if (path == "/me/feed" && request.method == "GET") {
        std::lock_guard lock(mutex_);
        Json data = Json::array();
        for (const auto& [who, message] : posts_) {
            // Posts are stored as JSON text and parsed back here, oldest first.
            if (who == me) data.push_back(Json::parse(message));
        }
        return json(Json{{"data", data}});
    }
    return error(404, "Unknown path components: " + path, 2500, "OAuthException");
}

// Answers with the fields asked for, id and name by default. Unknown fields are passed over, and
// names are not trimmed, so "id, name" yields no name. The id is added even when it was not asked
// for.
GraphReply SocialGraph::me(const std::string& id, const std::map<std::string, std::string>& query) {
    std::lock_guard lock(mutex_);
    const Person& person = people_.at(id);
    const std::string fields = query.count("fields") ? query.at("fields") : "id,name";
    Json body = Json::object();
    std::size_t start = 0;
    // For "id,name" the pieces start at 0 and 3; then start becomes 8, past the size of 7, and the
    // loop ends.
    while (start <= fields.size()) {
        auto end = fields.find(',', start);
        if (end == std::string::npos) end = fields.size();
        const std::string field = fields.substr(start, end - start);
        if (field == "id") body["id"] = person.id;
        if (field == "name") body["name"] = person.name;
        if (field == "email" && !person.email.empty()) body["email"] = person.email;
        start = end + 1;
    }
    if (!body.contains("id")) body["id"] = person.id;
    return json(body);
}

// Lists the friends found among the known people; a friendship may name an id without a person,
// which is skipped and not counted. friends_[id] adds an empty set for someone without friends, so
// even this read needs the lock.
GraphReply SocialGraph::friends(const std::string& id) {
    std::lock_guard lock(mutex_);
    Json data = Json::array();
    for (const auto& other : friends_[id]) {
        const auto found = people_.find(other);
        if (found == people_.end()) continue;
        data.push_back(Json{{"id", found->second.id}, {"name", found->second.name}});
    }
    Json body;
    // Read before data is moved into the body.
    const auto count = data.size();
    body["data"] = std::move(data);
    body["paging"] = Json{{"cursors", Json{{"before", ""}, {"after", ""}}}};
    body["summary"] = Json{{"total_count", count}};
    return json(body);
}

GraphReply SocialGraph::post(const std::string& id, const std::map<std::string, std::string>& form) {
    std::lock_guard lock(mutex_);
    // The number counts the posts of everyone together: if 1001 posts first and 1002 second, the
    // ids are "1001_1" and "1002_2". Counting and appending under one lock keeps them distinct.
    const std::string postId = id + "_" + std::to_string(posts_.size() + 1);
    Json message;
    message["id"] = postId;
    // Only these fields are kept from the form, so an access_token sent along does not end up in
    // the stored post.
    for (const char* key : {"link", "message", "name", "caption", "description", "picture"}) {
        if (form.count(key)) message[key] = form.at(key);
    }
    posts_.emplace_back(id, message.dump());
    return json(Json{{"id", postId}});
}

}  // namespace bs::social
