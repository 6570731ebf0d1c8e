// brightstake-speech as a service: its port on the first line, health and metrics, a stop on
// SIGTERM, and answers while hundreds of connections sit half-open.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "speech/speech_client.h"
#include "support/child_server.h"
#include "support/prometheus_check.h"
#include "support/test_files.h"

namespace bs::speech {
namespace {

// A loopback connection that sends the start of a header and then nothing more.
int halfOpen(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    constexpr char start[] = "GET /translate_tts?q=hi HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (::write(fd, start, sizeof start - 1) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST(SpeechService, StillAnswersUnder600HalfOpenConnectionsAndItsMetricsParse) {
    testfiles::TempDir dir("bs-speech");
    testfiles::ChildServer server(testfiles::builtProgram("servers/speech/brightstake-speech"), {},
                                  dir.path / "speech.log");
    ASSERT_TRUE(server.started()) << server.error();

    std::vector<int> idle;
    for (int i = 0; i < 600; ++i) {
        const int fd = halfOpen(server.port());
        ASSERT_GE(fd, 0) << "connection " << i;
        idle.push_back(fd);
    }
    // The slowest make room: a real client is served, not refused.
    const auto health = testing::get(static_cast<unsigned short>(server.port()), "/health");
    EXPECT_EQ(health.status, 200u) << health.body;
    const auto json = nlohmann::json::parse(health.body, nullptr, false);
    EXPECT_TRUE(json.value("live", false));
    EXPECT_TRUE(json.value("ready", false));
    EXPECT_EQ(testing::get(static_cast<unsigned short>(server.port()), "/translate_tts?q=hi").status, 200u);
    EXPECT_EQ(testing::get(static_cast<unsigned short>(server.port()), "/health/ready").status, 200u);

    const auto metrics = testing::get(static_cast<unsigned short>(server.port()), "/metrics");
    ASSERT_EQ(metrics.status, 200u);
    EXPECT_EQ(testfiles::prometheusProblems(metrics.body, {"brightstake_speech_open_connections",
                                                           "brightstake_speech_dropped_connections",
                                                           "brightstake_speech_renderings", "process_cpu_seconds",
                                                           "process_resident_memory_bytes", "process_open_fds"}),
              "");
    const std::string droppedLine = "\nbrightstake_speech_dropped_connections_total ";
    const auto dropped = metrics.body.find(droppedLine);
    ASSERT_NE(dropped, std::string::npos);
    EXPECT_GT(std::stod(metrics.body.substr(dropped + droppedLine.size())), 0);
    // It stops cleanly with them all still open.
    EXPECT_EQ(server.stop(), 0) << testfiles::readFile(dir.path / "speech.log");
    for (const int fd : idle) ::close(fd);
}

}  // namespace
}  // namespace bs::speech
