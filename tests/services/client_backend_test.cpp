// The client binary run headless against the real backend, as an operator would run it: the
// start-up registers the player, and quitting uploads the session.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <curl/curl.h>

#include "support/child_server.h"
#include "support/test_files.h"

#include "platform/sqlite/sqlite_preferences.h"
#include "services/backend_records.h"

namespace bs {
namespace {

using testfiles::ChildServer;
using testfiles::builtProgram;

// Starts a backend process with its own data directory, runs the client against it until it exits,
// and then checks the outcome from three sides: the preferences the client left on disk, the
// player record fetched over HTTP, and the backend's log. The order matters, because the client
// must have finished before its preferences are read, while the backend must still answer the
// fetch. The keep callback gathers that answer into the string passed as its last argument.
std::size_t keep(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    // Curl takes a result other than the number of bytes it offered as a write error and aborts
    // the transfer, so the full product is returned.
    return size * count;
}

TEST(ClientWithBackend, AHeadlessRunRegistersAndUploadsTheSessionOnQuit) {
    testfiles::TempDir dir("bs-client-backend");
    std::filesystem::create_directories(dir.path / "backend");
    ChildServer backend(builtProgram("servers/backend/brightstake-backend"),
                        {"--data-dir", (dir.path / "backend").string()}, dir.path / "backend.log");
    ASSERT_TRUE(backend.started()) << backend.error();
    const std::filesystem::path data = dir.path / "client";
    // The stream is a temporary, destroyed at the end of this statement, so the settings are
    // flushed and closed before the client starts and reads them.
    std::ofstream(dir.path / "client.conf") << "backend.production = " << backend.host() << "/\n"
                                            << "network.online = 1\nlog.stderr = 0\n";
    std::string output;
    const int code = testfiles::runProgram(BRIGHTSTAKE_CLIENT, {"--headless", "--seconds", "12", "--data-dir",
                                                                 data.string(), "--settings",
                                                                 (dir.path / "client.conf").string()},
                                           &output);
    ASSERT_EQ(code, 0) << output;

    platform::SqlitePreferences profile((data / "prefs.db").string());
    const std::string id = profile.getString("_serverID", "");
    ASSERT_FALSE(id.empty()) << testfiles::readFile(data / "debug.log");
    EXPECT_EQ(profile.getString("_name", ""), "Guest" + id);
    EXPECT_FALSE(profile.getString("sessiontoken", "").empty());

    // The backend's record of the player is the upload made while the game quit.
    std::string body;
    CURL* c = curl_easy_init();
    const std::string url = backend.host() + "/otherplayer/5/" + id;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, keep);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    curl_easy_perform(c);
    curl_easy_cleanup(c);
    const auto record = readOtherPlayer(body);
    ASSERT_TRUE(record) << body;
    EXPECT_TRUE(record->success);
    EXPECT_EQ(record->payload.username, "Guest" + id);
    EXPECT_EQ(record->payload.balance, profile.getString("_balance", ""));
    // The backend's access log writes its lines in batches, a moment after the answer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Running out of time is not a failure in itself; the check after the loop reads the log once
    // more and decides.
    while (testfiles::readFile(dir.path / "backend.log").find("usersession") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_NE(testfiles::readFile(dir.path / "backend.log").find("usersession"), std::string::npos);
}

}  // namespace
}  // namespace bs
