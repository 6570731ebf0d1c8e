// What the backend refuses, over real HTTP on SQLite and PostgreSQL: other accounts' data,
// forged senders, borrowed social tokens, hostile text and broken requests. Each refusal
// has a clear status and envelope, and stores nothing.
#include "backend/backend_fixture.h"

namespace bs::testbackend {
namespace {

using Defences = BackendTest;

// The status is only expected, so a wrong one still lets the envelope be checked; the object check
// is asserted because the lookups after it need members to read. A failed assertion leaves this
// helper alone, and the calling test goes on to its next request.
void expectRefused(const Reply& reply, unsigned status, const std::string& why) {
    EXPECT_EQ(reply.status, status) << why << ": " << reply.body;
    const Json body = reply.json();
    ASSERT_TRUE(body.is_object()) << why << ": " << reply.body;
    EXPECT_FALSE(body["success"].get<bool>()) << why;
    EXPECT_FALSE(body["message"].get<std::string>().empty()) << why;
}

// The text goes straight behind FROM, so a caller may add a condition, as
// SocialLoginNeedsATokenOfThatIdentity does with "accounts WHERE ...". COUNT gives one row even
// for an empty table, and its cell is parsed from text.
std::int64_t count(backend::SqlDatabase& db, const std::string& table) {
    return std::stoll(*db.run("SELECT COUNT(*) FROM " + table).rows.at(0).at(0));
}

TEST_P(Defences, PrivateEndpointsNeedTheAccountsOwnToken) {
    Player ann = facebookPlayer("1001");
    Player bo = facebookPlayer("1002");
    ASSERT_EQ(upload(ann, {{"balance", "5777"}, {"username", "Ann"}}).status, 200u);
    const std::string annId = std::to_string(ann.id);
    // Name and balance differ from Ann's, so a refused upload that was stored all the same would
    // show in her public row at the end.
    const std::string session = Json{{"username", "Thief"}, {"balance", "999999999"}, {"appid", "5"}}.dump();
    const std::string feedback = Json{{"appid", "5"}, {"userid", annId}, {"name", "x"}, {"message", "spoofed words"},
                                      {"location", ""}, {"language", "Android"}, {"messagetype", "1"}}
                                     .dump();
    const std::string gift = R"({"giftname":"5000","from_username":"Ann","giftfrom":"1001","giftto":"1002","gifttype":1,"appid":"5","giftid":0})";
    const Json made = post("/creategift", gift, ann.auth()).json();
    const std::string giftTarget = "/giftpatch/" + std::to_string(made["payload"]["giftid"].get<std::int64_t>());

    // Each row goes out three times below with a missing or wrong credential. The bodies are well
    // formed where the endpoint takes one, so that the expected 401 speaks about the token and not
    // the content.
    const struct {
        http::verb method;
        std::string target;
        std::string body;
    } calls[] = {
        {http::verb::patch, "/usersession/" + annId, session},
        {http::verb::post, "/feedback", feedback},
        {http::verb::get, "/feedbackhistory/5/" + annId, ""},
        {http::verb::post, "/creategift", gift},
        {http::verb::get, "/sendgift/5/1002", ""},
        {http::verb::patch, giftTarget, ""},
    };
    // Built like a real token: Ann's own id in front, a number, and a last part of 64 letters.
    // Reading only the leading id would accept it, so the refusal shows that more than the id is
    // checked.
    const std::string forged = std::to_string(ann.id) + ".1700000000." + std::string(64, 'a');
    const std::string boToken = bo.token;
    for (const auto& c : calls) {
        const std::string what = std::string(http::to_string(c.method)) + " " + c.target;
        expectRefused(call(c.method, c.target, c.body), 401, what + " without a token");
        expectRefused(call(c.method, c.target, c.body, {{"Authorization", "Bearer " + forged}}), 401,
                      what + " with a forged token");
        // Here the token itself is Ann's good one and only the scheme word is wrong.
        expectRefused(call(c.method, c.target, c.body, {{"Authorization", "Basic " + ann.token}}), 401,
                      what + " with another scheme");
    }
    // Another account's good token: refused for the account's own data.
    expectRefused(call(http::verb::patch, "/usersession/" + annId, session, {{"Authorization", "Bearer " + boToken}}),
                  403, "another's session");
    expectRefused(call(http::verb::post, "/feedback", feedback, {{"Authorization", "Bearer " + boToken}}), 403,
                  "feedback in another's name");
    expectRefused(call(http::verb::get, "/feedbackhistory/5/" + annId, "", {{"Authorization", "Bearer " + boToken}}),
                  403, "another's chat");
    expectRefused(call(http::verb::get, "/sendgift/5/1002", "", ann.auth()), 403, "another's gifts");
    // Ann sent this gift, yet it is Bo's to consume. The expected answer is 404, not the 403 of
    // the calls above.
    expectRefused(patch(giftTarget, "", ann.auth()), 404, "consuming another's gift");

    auto db = database();
    EXPECT_EQ(count(*db, "feedback"), 0);
    const Json other = get("/otherplayer/5/" + annId).json();
    // 5,000 of the 5,777 went into the gift when it was sent.
    EXPECT_EQ(other["payload"]["balance"], "777");
    // Still the uploaded name and not Thief: none of the four refused uploads to her session was
    // stored.
    EXPECT_EQ(other["payload"]["username"], "Ann");
    // The gift is still waiting for its receiver.
    EXPECT_EQ(get("/sendgift/5/1002", bo.auth()).json()["payload"].size(), 1u);
}

TEST_P(Defences, AGiftsSenderIsTheSignedInAccount) {
    Player ann = facebookPlayer("1001");
    Player bo = facebookPlayer("1002");
    Player guest = registerGuest();
    ASSERT_EQ(upload(bo, {{"username", "Bo"}}).status, 200u);
    // Bo signs the request but claims Ann sent it.
    expectRefused(post("/creategift",
                       R"({"giftname":"5000","from_username":"Ann","giftfrom":"1001","giftto":"1003","gifttype":1,"appid":"5","giftid":0})",
                       bo.auth()),
                  403, "forged giftfrom");
    // A guest without Facebook has no sender identity at all.
    expectRefused(post("/creategift",
                       R"({"giftname":"5000","from_username":"G","giftfrom":"","giftto":"1003","gifttype":1,"appid":"5","giftid":0})",
                       guest.auth()),
                  403, "gift from a guest");
    // giftfrom is Bo's own 1002 in each body, so the 403 above does not apply and the content is
    // judged: a negative amount, an amount that is no number, type 2, type 3 with an amount other
    // than 0, and a receiver id that is no number.
    for (const char* body : {
             R"({"giftname":"-5","giftfrom":"1002","giftto":"1003","gifttype":1,"appid":"5"})",
             R"({"giftname":"lots","giftfrom":"1002","giftto":"1003","gifttype":1,"appid":"5"})",
             R"({"giftname":"100","giftfrom":"1002","giftto":"1003","gifttype":2,"appid":"5"})",
             R"({"giftname":"100","giftfrom":"1002","giftto":"1003","gifttype":3,"appid":"5"})",
             R"({"giftname":"100","giftfrom":"1002","giftto":"abc","gifttype":1,"appid":"5"})",
         }) {
        expectRefused(post("/creategift", body, bo.auth()), 400, body);
    }
    EXPECT_EQ(count(*database(), "gifts"), 0);

    // The name shown to the receiver is the sender account's, not the body's word.
    ASSERT_EQ(post("/creategift",
                   R"({"giftname":"10","from_username":"Ann","giftfrom":"1002","giftto":"1001","gifttype":1,"appid":"5","giftid":0})",
                   bo.auth())
                  .status,
              200u);
    EXPECT_EQ(get("/sendgift/5/1001", ann.auth()).json()["payload"][0]["from_username"], "Bo");
}

TEST_P(Defences, SocialLoginNeedsATokenOfThatIdentity) {
    Player guest = registerGuest();
    // Both proofs in these headers are good by themselves: the bearer token is the guest's and the
    // social token is that of 1002. Only the 1001 in the path does not fit them, hence 403; a
    // social token that is refused or absent gives 401.
    Headers borrowed = guest.auth();
    borrowed["X-Social-Token"] = socialToken("1002");
    expectRefused(get("/userfblogin/5/1001", borrowed), 403, "a token of another identity");
    expectRefused(get("/userfblogin/5/1001", {{"X-Social-Token", "EAAnot-a-real-token"}}), 401, "a refused token");
    expectRefused(get("/userfblogin/5/1001"), 401, "no social token");
    expectRefused(get("/useremaillogin/5/ann@example.com", borrowed), 403, "an e-mail of another identity");
    // Nothing was linked: the real 1001 is still a new player, and the guest still has no link.
    EXPECT_EQ(count(*database(), "accounts WHERE facebook_id IS NOT NULL OR email IS NOT NULL"), 0);

    // A session upload cannot claim a Facebook id either: the record is kept, the id is not.
    ASSERT_EQ(upload(guest, {{"userid", 1001}, {"balance", "55"}}).status, 200u);
    const Json row = get("/otherplayer/5/" + std::to_string(guest.id)).json();
    // "0" is how the public row shows an account with no Facebook id. The 1001 in the upload was
    // dropped while the balance beside it was stored.
    EXPECT_EQ(row["payload"]["userid"], "0");
    EXPECT_EQ(row["payload"]["balance"], "55");
    const Json login = get("/userfblogin/5/1001", {{"X-Social-Token", socialToken("1001")}}).json();
    EXPECT_FALSE(login["success"].get<bool>());

    // With the proof it is linked, and the e-mail login works the same way.
    Headers proven = guest.auth();
    proven["X-Social-Token"] = socialToken("1001");
    // %40 is the encoded @, so the path has to be decoded before the address is compared with the
    // identity's.
    ASSERT_EQ(get("/useremaillogin/5/ann%40example.com", proven).status, 200u);
    EXPECT_TRUE(get("/useremaillogin/5/ANN@example.com", {{"X-Social-Token", socialToken("1001")}})
                    .json()["success"]
                    .get<bool>());

    // When the graph cannot be asked, nobody is let in, and the answer says to try again.
    const std::string token = socialToken("1001");
    // The token is taken first, while the graph is still up, and 1001 is linked by now. With a
    // good token and an existing account, the unreachable graph is what is left to cause a
    // refusal.
    social_.reset();
    expectRefused(get("/userfblogin/5/1001", {{"X-Social-Token", token}}), 502, "the graph is down");
}

TEST_P(Defences, SqlMetacharactersInEveryTextFieldAreStoredVerbatim) {
    // The texts end a quoted string early, add a condition that is true, or carry LIKE wildcards,
    // a backslash and the placeholder forms $1, ?1, :a and @b; the last has no SQL but multi-byte
    // characters and a tab. Stripping, doubled escaping or a changed encoding would make the
    // comparisons below fail.
    const std::vector<std::string> hostile = {
        "Robert'); DROP TABLE accounts;--",
        "\" OR \"1\"=\"1",
        "' OR 1=1 --",
        "%_\\' ; SELECT * FROM gifts; $1 ?1 :a @b",
        "Zoë ✓ 日本語 \t tab",
    };
    Player ann = facebookPlayer("1001");
    Player bo = facebookPlayer("1002");
    for (const auto& text : hostile) {
        Json members{{"username", text}, {"email", text}, {"userstats", text}, {"_rewardprevious", text},
                     {"_rewardsatus", text}, {"_rewarddata", text}, {"platform", text}, {"gameplayedpractice", text},
                     {"levelprogress", text}};
        ASSERT_EQ(upload(ann, members).status, 200u) << text;
        const Json restored = get("/userfblogin/5/1001", {{"X-Social-Token", socialToken("1001")}}).json();
        for (const auto& [key, value] : members.items()) EXPECT_EQ(restored["payload"][key], text) << key;
        EXPECT_EQ(get("/otherplayer/5/" + std::to_string(ann.id)).json()["payload"]["username"], text);

        const Json message{{"appid", "5"}, {"userid", std::to_string(ann.id)}, {"name", text}, {"message", text},
                           {"location", text}, {"language", text}, {"messagetype", "1"}};
        ASSERT_EQ(post("/feedback", message.dump(), ann.auth()).status, 200u);
        const Json history = get("/feedbackhistory/5/" + std::to_string(ann.id), ann.auth()).json();
        const Json last = history["payload"].back();
        for (const char* key : {"name", "message", "location", "language"}) EXPECT_EQ(last[key], text) << key;

        // The upload at the top of the loop made this text Ann's account name too. The receiver is
        // shown the account's name, so the comparison below depends on both being the same text.
        ASSERT_EQ(post("/creategift",
                       Json{{"giftname", "1"}, {"from_username", text}, {"giftfrom", "1001"}, {"giftto", "1002"},
                            {"gifttype", 1}, {"appid", "5"}, {"giftid", 0}}
                           .dump(),
                       ann.auth())
                      .status,
                  200u);
        EXPECT_EQ(get("/sendgift/5/1002", bo.auth()).json()["payload"].back()["from_username"], text);
    }
    // Registration is a separate way into the accounts table, so it is tried with the same texts.
    // These names are kept as sent, while the name Guest gets the id added.
    for (const auto& text : hostile) {
        const Reply made = post("/usercreate", Json{{"username", text}, {"appid", "5"}}.dump());
        ASSERT_EQ(made.status, 200u) << made.body;
        const auto id = made.json()["payload"]["id"].get<std::int64_t>();
        EXPECT_EQ(get("/otherplayer/5/" + std::to_string(id)).json()["payload"]["username"], text);
    }
    // Metacharacters in the path and in the friends list are only ever values.
    expectRefused(get("/otherplayer/5/1%20OR%201=1"), 400, "an id with SQL");
    // An id that is no number is left out of the friends board, never read as SQL.
    const Reply injected = post("/socialleaderboard", R"({"appid":"5","list":["1001') OR ('1'='1"]})");
    ASSERT_EQ(injected.status, 200u) << injected.body;
    EXPECT_EQ(injected.json()["payload"].size(), 0u);
    auto db = database();
    // Two players and one registration for each of the five texts make 7 accounts; feedback and
    // gifts have one row per text, 5 each.
    EXPECT_EQ(count(*db, "accounts"), 2 + static_cast<std::int64_t>(hostile.size()));
    EXPECT_EQ(count(*db, "feedback"), static_cast<std::int64_t>(hostile.size()));
    EXPECT_EQ(count(*db, "gifts"), static_cast<std::int64_t>(hostile.size()));
}

TEST_P(Defences, MalformedAndOversizedRequestsAreRefusedAndStoreNothing) {
    Player ann = registerGuest();
    ASSERT_EQ(upload(ann, {{"balance", "1234"}, {"username", "Ann"}}).status, 200u);
    const std::string target = "/usersession/" + std::to_string(ann.id);
    // The 400 rows are bodies that are no JSON object, values that do not fit their member, and
    // another appid; 99999999999999999999999 has more digits than a 64-bit integer holds. The 413
    // rows are too long, as one member or as a whole. The last, 100000 opening brackets, is not
    // valid JSON either, and its 413 shows that size is judged before content.
    const struct {
        std::string body;
        unsigned status;
    } uploads[] = {
        {"", 400},
        {"{\"username\":\"Ann\"", 400},
        {"[1,2,3]", 400},
        {"\"text\"", 400},
        {R"({"username":"X","balance":"12abc"})", 400},
        {R"({"username":"X","balance":"99999999999999999999999"})", 400},
        {R"({"username":"X","level":"seven"})", 400},
        {R"({"username":"X","userid":"not a number"})", 400},
        {R"({"username":"X","userid":-4})", 400},
        {R"({"username":12345})", 400},
        {R"({"username":"X","userstats":{"nested":"object"}})", 400},
        {R"({"username":"X\u0000Y"})", 400},
        {R"({"username":"X","appid":"6"})", 400},
        {Json{{"username", std::string(200, 'n')}}.dump(), 413},
        {Json{{"username", "X"}, {"userstats", std::string(20000, 's')}}.dump(), 413},
        {Json{{"username", "X"}, {"userstats", std::string(70000, 's')}}.dump(), 413},
        {std::string(100000, '['), 413},
    };
    for (const auto& u : uploads) {
        expectRefused(patch(target, u.body, ann.auth()), u.status, u.body.substr(0, 60));
    }
    // Invalid UTF-8 inside a string.
    expectRefused(patch(target, "{\"username\":\"\xff\xfe\"}", ann.auth()), 400, "invalid UTF-8");
    // Several refused bodies paired the name X with one bad value. Finding Ann and 1234 here shows
    // that the good member of such a body is not stored by itself.
    const Json row = get("/otherplayer/5/" + std::to_string(ann.id)).json();
    EXPECT_EQ(row["payload"]["balance"], "1234");
    EXPECT_EQ(row["payload"]["username"], "Ann");

    expectRefused(post("/usercreate", R"({"username":"Guest"})"), 400, "registration without appid");
    expectRefused(post("/usercreate", R"({"username":"Guest","appid":"five"})"), 400, "registration, appid not a number");
    expectRefused(post("/usercreate", "not json"), 400, "registration, not JSON");
    expectRefused(post("/socialleaderboard", R"({"appid":"5","list":"1001"})"), 400, "a list that is not an array");
    expectRefused(get("/userleaderboard/5/abc"), 400, "a server id that is not a number");
    expectRefused(get("/userleaderboard/five/1"), 400, "an appid that is not a number");
    expectRefused(get("/nowhere"), 404, "an unknown path");
    expectRefused(get("/usercreate/extra"), 404, "an extra segment");
    const Reply wrongMethod = get("/usercreate");
    expectRefused(wrongMethod, 405, "GET on a POST endpoint");
    EXPECT_EQ(wrongMethod.allow, "POST");
    EXPECT_EQ(count(*database(), "accounts"), 1);

    // Broken HTTP gets a last JSON answer; the server goes on serving.
    testhttp::Connection raw(port_);
    // The Host line has no colon, so the header cannot be parsed. Each broken request gets a
    // connection of its own, because after one there is no sure place where a next request would
    // begin.
    expectRefused(raw.sendRaw("PATCH /usersession/1 HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n"), 400, "broken header");
    testhttp::Connection big(port_);
    // Ten million bytes are declared and one is sent, so the answer has to be decided from
    // Content-Length: the rest of the body never arrives.
    expectRefused(big.sendRaw("POST /usercreate HTTP/1.1\r\nHost: x\r\nContent-Length: 10000000\r\n\r\n{"), 413,
                  "a declared body over the limit");
    testhttp::Connection tall(port_);
    expectRefused(tall.sendRaw("GET /health HTTP/1.1\r\nHost: x\r\nX-Filler: " + std::string(9000, 'f') + "\r\n\r\n"), 431,
                  "a header over the limit");
    EXPECT_EQ(get("/health").status, 200u);
}

TEST_P(Defences, PlayersCannotWriteOperatorRepliesAndTokensStayOutOfTheLog) {
    Player ann = registerGuest();
    // Type 2 is what an operator's reply carries in the chat. The rest of the message is well
    // formed and under Ann's own id, which leaves the type as the cause of the refusal.
    const Json fake{{"appid", "5"}, {"userid", std::to_string(ann.id)}, {"name", "Admin"},
                    {"message", "You won a million chips"}, {"location", ""}, {"language", "Android"},
                    {"messagetype", "2"}};
    expectRefused(post("/feedback", fake.dump(), ann.auth()), 403, "a player writing as an operator");
    Json empty = fake;
    empty["messagetype"] = "1";
    empty["message"] = "";
    expectRefused(post("/feedback", empty.dump(), ann.auth()), 400, "an empty message");
    EXPECT_EQ(count(*database(), "feedback"), 0);

    Headers social = ann.auth();
    // The local variable has the name of the fixture's method and hides it already in its own
    // initializer, so the call needs this->.
    const std::string socialToken = this->socialToken("1001");
    social["X-Social-Token"] = socialToken;
    get("/userfblogin/5/1001", social);
    get("/userfblogin/5/1001?access_token=" + socialToken, social);
    // Both requests' lines: the one with the query is the later.
    const std::string log = backendLogWith("\"GET /userfblogin/5/1001\" 200", 2);
    // The pattern has the closing quote right after the path, so it fits the request with a query
    // only if the query is left out of the log. This check gives the ones below their worth: in an
    // empty log no token would be found either.
    EXPECT_NE(log.find("\"GET /userfblogin/5/1001\" 200"), std::string::npos) << log;
    EXPECT_EQ(log.find(ann.token), std::string::npos);
    EXPECT_EQ(log.find(ann.token.substr(ann.token.rfind('.') + 1)), std::string::npos);
    EXPECT_EQ(log.find(socialToken), std::string::npos);
}

// A browser shows a page only the answers that name the page's origin: loopback pages and the
// operator's listed ones get them, others get nothing to read and a refused preflight.
TEST_P(Defences, WebPagesOfOtherOriginsGetNoCorsHeaders) {
    // Both origins come in one argument. The second has a space after the comma and is among the
    // allowed rows, so that space must not count as part of it.
    startBackend({"--allow-origin", "https://play.example, http://tablet.example:8080"});
    // Loopback hosts are allowed at ports nobody listed, but a listed origin counts with its port:
    // tablet.example passes at 8080 and not at 8081. 127.0.0.1.evil.example begins like a loopback
    // address, so comparing beginnings is not enough. Browsers send null for pages whose origin is
    // opaque.
    const struct {
        const char* origin;
        bool allowed;
    } cases[] = {
        {"http://127.0.0.1:8080", true},       {"http://localhost:5173", true},
        {"http://[::1]:8080", true},           {"https://play.example", true},
        {"http://tablet.example:8080", true},  {"http://tablet.example:8081", false},
        {"https://evil.example", false},       {"http://127.0.0.1.evil.example", false},
        {"null", false},
    };
    for (const auto& c : cases) {
        const Reply plain = get("/metrics", {{"Origin", c.origin}});
        EXPECT_EQ(plain.status, 200u) << c.origin;
        EXPECT_EQ(plain.headers.count("Access-Control-Allow-Origin") ? plain.headers.at("Access-Control-Allow-Origin") : "",
                  c.allowed ? c.origin : "")
            << c.origin;
        // Expected for refused origins too: the answer depends on Origin, so a cache must not hand
        // one page's answer to another.
        EXPECT_EQ(plain.headers.count("Vary") ? plain.headers.at("Vary") : "", "Origin") << c.origin;

        // Not const, because the [] lookups below may insert a missing header as empty; its check
        // then fails instead of throwing.
        Reply preflight = call(http::verb::options, "/usercreate", {},
                                     {{"Origin", c.origin}, {"Access-Control-Request-Method", "POST"},
                                      {"Access-Control-Request-Headers", "authorization, content-type"}});
        if (c.allowed) {
            EXPECT_EQ(preflight.status, 204u) << c.origin << ": " << preflight.body;
            EXPECT_EQ(preflight.headers["Access-Control-Allow-Origin"], c.origin);
            EXPECT_NE(preflight.headers["Access-Control-Allow-Methods"].find("PATCH"), std::string::npos);
            const std::string allowed = preflight.headers["Access-Control-Allow-Headers"];
            for (const char* header : {"Authorization", "Content-Type", "X-Social-Token"})
                EXPECT_NE(allowed.find(header), std::string::npos) << header;
        } else {
            expectRefused(preflight, 403, c.origin);
            EXPECT_EQ(preflight.headers.count("Access-Control-Allow-Origin"), 0u) << c.origin;
        }
    }
    // A client that is not a browser sends no Origin and gets no CORS headers at all.
    const Reply native = get("/metrics");
    EXPECT_EQ(native.headers.count("Access-Control-Allow-Origin"), 0u);
    // The preflight stores nothing: no account was made by it.
    EXPECT_EQ(count(*database(), "accounts"), 0);
}

TEST_P(Defences, ARequestThatTricklesInIsDroppedAtTheTimeLimit) {
    startBackend({"--request-timeout-seconds", "1"});
    testhttp::Connection slow(port_);
    // The header promises 40 bytes of body and only 12 are sent, so the server is left waiting for
    // 28 that the open connection could still bring.
    const std::string start = "POST /usercreate HTTP/1.1\r\nHost: x\r\nContent-Length: 40\r\n\r\n{\"username\":";
    boost::asio::write(slow.socket(), boost::asio::buffer(start));
    // The rest never comes: the server lets the connection go instead of holding it open.
    EXPECT_TRUE(slow.closedByPeer());
    EXPECT_EQ(count(*database(), "accounts"), 0);
    EXPECT_EQ(get("/health").status, 200u);
}

// TEST_P only describes tests; googletest runs them for the parameters of an instantiation.
// Without this line none of the tests above would run.
BACKEND_ENGINES(Defences);

}  // namespace
}  // namespace bs::testbackend
