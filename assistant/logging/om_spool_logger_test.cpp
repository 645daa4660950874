/*
 * Tests the spool logger with real files in a temporary folder and a real HTTP server on loopback.
 * Because the work runs on a background thread, each test hands over its calls and then waits with
 * finish() before it looks at the folder or at the requests received. The spool is inspected
 * through a second spool object on the same folder. The last two tests need no worker: they check
 * the line format and the default folder.
 */
#include "assistant/logging/om_spool_logger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "assistant/logging/analytics_spool.h"
#include "assistant/logging/testing/upload_events.h"
#include "foundation/files.h"
#include "foundation/test_folder.h"
#include "platform/fake/fake_system.h"
#include "platform/loopback_http_server.h"

namespace vt {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Longer than the 10 seconds one upload may take, so a single stalled upload does not fail the
// wait.
constexpr auto kWorkTimeout = std::chrono::seconds(30);

// A loopback port on which nothing listens: bound for a moment, then closed.
int closedLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port in the address is 0, which lets the system choose a free one; getsockname then tells
  // which.
  bind(fd, reinterpret_cast<sockaddr*>(&address), length);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// The loggers of a test share one folder and one server, so a later logger finds what an earlier
// one left in the spool.
class OmSpoolLoggerTest : public ::testing::Test {
 protected:
  OmSpoolLoggerTest() {
    server_.server().Post("/upload", [this](const httplib::Request&, httplib::Response& response) {
      // Read at each request, so a test can change the server's answer between uploads.
      response.status = status_;
    });
  }
  // Queued tasks may still use the folder and the server, so they must finish before those members
  // are destroyed.
  ~OmSpoolLoggerTest() override { EXPECT_TRUE(OmSpoolLogger::waitUntilIdle(kWorkTimeout)); }

  // Gives the logger the server's address and sets the permission at once; with false, that
  // already queues a clearing of the spool.
  std::unique_ptr<OmSpoolLogger> logger(bool permission, Dict configuration = {}) {
    configuration.add("vtanalytics.baseUrl", server_.url("/upload"));
    auto logger = std::make_unique<OmSpoolLogger>(configuration, spoolFolder());
    logger->setPermission(permission);
    return logger;
  }
  std::string spoolFolder() const { return folder_.path("spool"); }
  // Look at it after finish(), when the worker is no longer changing the folder.
  AnalyticsSpool spool() const { return AnalyticsSpool(spoolFolder(), 50, std::chrono::hours(72)); }
  void finish() { ASSERT_TRUE(OmSpoolLogger::waitUntilIdle(kWorkTimeout)); }

  TestFolder folder_;
  LoopbackHttpServer server_;
  std::atomic<int> status_{200};
};

TEST_F(OmSpoolLoggerTest, UploadsTheSpoolAsJsonLinesAndClearsWhatWasAccepted) {
  auto component = logger(true);
  component->writeLog(Dict{{"Installer.LumoraMac.AppStore", "Yes"}});
  component->writeLog(
      Dict{{"Installer.LumoraMac.Interface", "WiFi"}, {"Installer.LumoraMac.LaunchWLAN", "Auto"}});
  // No wait is needed before this call: both events are ahead of the upload in the queue.
  component->forceUpload();
  finish();

  auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].header("Content-Type"), "application/x-ndjson");
  EXPECT_THAT(requests[0].body, ::testing::StartsWith("{\"time\":\""));
  EXPECT_THAT(testing::eventsWithoutTime(requests[0].body),
              ElementsAre("{\"Installer.LumoraMac.AppStore\":\"Yes\"}",
                          "{\"Installer.LumoraMac.Interface\":\"WiFi\",\"Installer.LumoraMac."
                          "LaunchWLAN\":\"Auto\"}"));
  // The files are gone because the server answered 200, the fixture's initial status.
  EXPECT_THAT(spool().pending().files, IsEmpty());

  component->forceUpload();  // nothing left to send
  finish();
  EXPECT_EQ(server_.requests().size(), 1u);
}

TEST_F(OmSpoolLoggerTest, WithoutPermissionNothingIsKeptOrSent) {
  auto component = logger(false);
  component->writeLog(Dict{{"Installer.LumoraMac.AppStore", "Yes"}});
  component->forceUpload();
  finish();
  EXPECT_THAT(server_.requests(), IsEmpty());
  // Clearing a spool that never existed does not create its folder either.
  EXPECT_FALSE(fileExists(spoolFolder()));
}

TEST_F(OmSpoolLoggerTest, WithdrawnPermissionDiscardsTheSpool) {
  auto component = logger(true);
  component->writeLog(Dict{{"Installer.LumoraMac.AppStore", "Yes"}});
  // Waiting here proves that the event was on disk before the permission is withdrawn.
  finish();
  ASSERT_EQ(spool().pending().files.size(), 1u);
  component->setPermission(false);
  // Refused by the flag alone, whether or not the worker has cleared the spool by then.
  component->forceUpload();
  finish();
  EXPECT_THAT(spool().pending().files, IsEmpty());
  EXPECT_THAT(server_.requests(), IsEmpty());
}

TEST_F(OmSpoolLoggerTest, FailedUploadKeepsTheSpoolForALaterTry) {
  auto first = logger(true);
  first->writeLog(Dict{{"Installer.LumoraMac.AppStore", "Yes"}});
  // The worker may not have reached the event yet, but the status matters only from the upload on.
  status_ = 503;
  first->forceUpload();
  finish();
  // The server did receive the lines; the refusal alone is why they stay in the spool.
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_FALSE(spool().pending().lines.empty());

  {  // no server listening at all
    int closedPort = closedLoopbackPort();
    auto unreachable = std::make_unique<OmSpoolLogger>(
        Dict{{"vtanalytics.baseUrl", "http://127.0.0.1:" + std::to_string(closedPort) + "/upload"}},
        spoolFolder());
    unreachable->setPermission(true);
    unreachable->forceUpload();
    finish();
  }
  {  // no address configured
    auto unaddressed = std::make_unique<OmSpoolLogger>(Dict{}, spoolFolder());
    unaddressed->setPermission(true);
    unaddressed->forceUpload();
    finish();
  }

  // The next logger of the run sends the kept event together with its own.
  status_ = 200;
  auto second = logger(true);
  second->writeLog(Dict{{"Installer.kOMFirmUpdateButton.kOMSetupComplete", "Yes"}});
  second->forceUpload();
  finish();
  auto requests = server_.requests();
  // Of the four uploads only the refused one and this last one reached the server.
  ASSERT_EQ(requests.size(), 2u);
  // The kept event comes first, so the batch follows the order in which events were written.
  EXPECT_THAT(testing::eventsWithoutTime(requests[1].body),
              ElementsAre("{\"Installer.LumoraMac.AppStore\":\"Yes\"}",
                          "{\"Installer.kOMFirmUpdateButton.kOMSetupComplete\":\"Yes\"}"));
  EXPECT_THAT(spool().pending().files, IsEmpty());
}

TEST_F(OmSpoolLoggerTest, ConfigurationSetsRotationAndRetention) {
  // The helper adds its values only for missing keys, so these two settings reach the logger
  // beside the server's address.
  auto component = logger(true, Dict{{"rotateLines", 2}, {"remainHours", 1}});
  for (const char* value : {"USB", "LAN", "WiFi"})
    component->writeLog(Dict{{"Installer.LumoraMac.Interface", value}});
  finish();
  std::vector<std::string> files = spool().pending().files;
  ASSERT_EQ(files.size(), 2u);  // two lines, then one
  // Makes the file with USB and LAN 61 minutes old, one minute past the single hour allowed. The
  // file with WiFi stays fresh.
  std::filesystem::last_write_time(
      files[0], std::filesystem::file_time_type::clock::now() - std::chrono::minutes(61));

  component->forceUpload();
  finish();
  auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  // The old file was dropped before the batch was collected, so its two events were never sent.
  EXPECT_THAT(testing::eventsWithoutTime(requests[0].body),
              ElementsAre("{\"Installer.LumoraMac.Interface\":\"WiFi\"}"));
}

TEST(OmSpoolLoggerLines, EventsAreJsonObjectsWithTheTimeFirst) {
  auto time = std::chrono::system_clock::from_time_t(1798761600);  // 2027-01-01 00:00:00 UTC
  struct Case {
    Dict event;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {Dict{}, R"({"time":"2027-01-01T00:00:00Z"})"},
      {Dict{{"a", "x"}, {"b", "y"}}, R"({"time":"2027-01-01T00:00:00Z","a":"x","b":"y"})"},
      {Dict{{"model", "DX \"27\"\\\n\t\x01"}},
       R"({"time":"2027-01-01T00:00:00Z","model":"DX \"27\"\\\n\t\u0001"})"},
      {Dict{{"count", 3}, {"flag", true}},
       R"({"time":"2027-01-01T00:00:00Z","count":3,"flag":true})"},
  };
  for (const auto& c : cases) EXPECT_EQ(encodeLogLine(c.event, time), c.expected);
}

TEST(OmSpoolLoggerFolder, SpoolLiesInTheUsersStateFolder) {
  platform::FakeSystem system;
  // The folder is only computed and never created, so the root need not exist.
  system.root = "/root-of-test";
  EXPECT_EQ(OmSpoolLogger::defaultSpoolFolder(), "/root-of-test/home/.local/state/vtanalytics");
}

}  // namespace
}  // namespace vt
