/*
 * Runs the firmware query against a real HTTP server on loopback while the clock, the operating
 * system and the USB machine are faked. The fixture sets up the server's routes and a request
 * dictionary; a test picks a route through its settings, sets what the POST answers, and checks
 * the result together with the status, the requests the server saw or the fake time spent. Tests
 * that fake time make the clock before the controller, so that it is already in place when an
 * exchange starts. The last test needs no server: it checks how an OS version text is reduced for
 * the request.
 */
#include "assistant/firmware/vt_firm_update_check_controller.h"
#include "assistant/firmware/xml_leaves_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "devices/device/device_keys.h"
#include "foundation/clock.h"
#include "foundation/files.h"
#include "foundation/notification_center.h"
#include "foundation/plist.h"
#include "foundation/test_folder.h"
#include "platform/fake/fake_system.h"
#include "platform/loopback_http_server.h"
#include "sim/fake/fake_usb.h"

namespace vt {
namespace {

// Fake time that stands still while the server exchange runs: a wait ends by time only once the
// client has told the exchange's end (its answer or its failure), however long the real exchange
// on loopback takes. An exchange that tells no end within kLongestExchange fails the test.
class ExchangeClock : public FakeClock {
 public:
  // Real time, not fake time: it bounds how long a hanging exchange can hold up the test run.
  static constexpr auto kLongestExchange = std::chrono::seconds(30);

  // Observes the four ways an exchange can end, success and failures alike. A kind of end left out
  // here would keep fake time standing until kLongestExchange has passed.
  ExchangeClock() {
    for (const char* name :
         {kVTClientFirmUpdateDidFinishDLNotofication, kVTClientFirmUpdateDidFailDLNotofication,
          kVTClientFirmUpdateDidFailConnectionNotification,
          kVTClientFirmUpdateServerErrConnectionNotofication}) {
      NotificationCenter::defaultCenter().addObserver(
          this, name, [this](const Notification&) { ended_ = true; });
    }
  }
  // The observers hold a pointer to this clock, so they must go before it does; several tests make
  // one clock after another.
  ~ExchangeClock() override { NotificationCenter::defaultCenter().removeObserver(this); }

  bool waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                 TimePoint deadline, const std::function<bool()>& ready) override {
    // Until an end is told, this waits in real time for the caller's own condition. Once ended_ is
    // set the first operand is false and no real waiting happens, so the remaining cycles pass at
    // once.
    if (!ended_ && !cv.wait_for(lock, kLongestExchange, ready)) {
      ADD_FAILURE() << "the exchange told no end within " << kLongestExchange.count() << " s";
      // Set after a time-out too, so that the failure is reported once and later waits do not
      // block for another 30 s each.
      ended_ = true;
    }
    // The base class gets the same condition and deadline and does the fake-time part of the wait,
    // so elapsed() counts only what passes here.
    return FakeClock::waitUntil(cv, lock, deadline, ready);
  }

 private:
  // Atomic because it is set where the notification is posted and read by whichever thread waits.
  std::atomic<bool> ended_{false};
};

// With an empty text this gives a well-formed response that holds no models, which is a valid
// answer and not a failure.
std::string responseWith(const std::string& models) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><ResponseInfo>" + models + "</ResponseInfo>";
}

std::string model(const std::string& name, const std::string& jump) {
  // An empty jump leaves out the whole FirmupdateTool element, as for a machine that is offered no
  // tool, instead of sending an empty address.
  std::string tool =
      jump.empty() ? "" : "<FirmupdateTool><Jump>" + jump + "</Jump></FirmupdateTool>";
  return "<ModelInfo><Name>" + name + "</Name><Description>d</Description><FirmInfo><Id>MAIN</Id>" +
         "<DisplayVersion>1.30</DisplayVersion>" + tool + "</FirmInfo></ModelInfo>";
}

// The scheme is https and the host is the loopback server's own, so the address is accepted
// without any listed host.
const char kTool[] = "https://127.0.0.1/tool/FWUpdate.dmg";

// Each test gets its own server, folder and fake system, so the recorded requests and the files
// that switch settings on do not carry over from one test to the next.
class FirmUpdateCheck : public ::testing::Test {
 protected:
  FirmUpdateCheck() {
    // These two values reach the request document: version "12" becomes "M12_0" and the country
    // "jp" becomes "JP".
    system.version = "12";
    system.currentLocale = {"ja", "jp"};
    // The GET answers with a page that is no response document, so a controller that took its
    // answer from the GET instead of the POST would fail the tests.
    server.server().Get("/notice", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html>notice</html>", "text/html");
    });
    server.server().Post("/notice", [this](const httplib::Request&, httplib::Response& res) {
      // Handlers run on the server's threads while the test may replace the answer, hence the
      // lock.
      std::lock_guard<std::mutex> g(mutex);
      res.set_content(answer, "text/xml");
    });
    // There is no POST route at /moved: the exchange succeeds only if the POST goes to the address
    // the GET finally reached.
    server.server().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/moved-here");
    });
    server.server().Get("/moved-here", [](const httplib::Request&, httplib::Response&) {});
    server.server().Post("/moved-here", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard<std::mutex> g(mutex);
      res.set_content(answer, "text/xml");
    });
    server.server().Get("/missing",
                        [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server.server().Get("/slow",
                        [this](const httplib::Request&, httplib::Response&) { server.hold(); });
    server.server().Post("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(1000, "text/xml", [](size_t, size_t, httplib::DataSink& sink) {
        sink.write("<Resp", 5);
        return false;  // the connection ends before the announced length
      });
    });
    // The GET succeeds with an empty body, so that the failure falls in the second step.
    server.server().Get("/broken", [](const httplib::Request&, httplib::Response&) {});
    // Holds only what the machine would tell. The OS version, the protocol version and the locale
    // are left out because the controller has to add them.
    request = Dict{{"RequestInfo",
                    Dict{{"DisplayLevel", "0"},
                         {"ModelInfo",
                          Dict{{"Name", "DVX-1000"},
                               {"Spec", "0401"},
                               {"OrderNumber", "ORDER_1"},
                               {"FirmInfo", Array{Dict{{"Id", "MAIN"}, {"Version", "1.23"}}}}}}}}};
    setAnswer(responseWith(model("DVX-1000", kTool)));
  }

  void setAnswer(std::string xml) {
    std::lock_guard<std::mutex> g(mutex);
    answer = std::move(xml);
  }

  // The two paths name files that do not exist until a test writes them, so by default neither the
  // test server nor the dummy request is used. No tool hosts are set either, which leaves the
  // server's own host as the only one accepted.
  Dict settingsFor(const std::string& path) {
    return Dict{{kVTFirmUpdateCheckControllerServerURL, server.url(path)},
                {kVTFirmUpdateEnableTestServer, dir.path("enableTestServer")},
                {kVTFirmUpdateDummyFirmInfoFile, dir.path("dummyFirmInfo.plist")}};
  }

  std::vector<std::string> requestLines() const {
    std::vector<std::string> lines;
    for (const auto& r : server.requests()) lines.push_back(r.method + " " + r.path);
    return lines;
  }

  platform::FakeSystem system;
  TestFolder dir;
  LoopbackHttpServer server;
  std::mutex mutex;
  std::string answer;
  Dict request;
};

TEST_F(FirmUpdateCheck, GetThenPostOfTheRequestDocument) {
  ExchangeClock clock;
  VTFirmUpdateCheckController controller(settingsFor("/notice"));
  const VTInfoFirmUpdate* info = controller.getNewFirmwareInfo(request);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->firmUpdateToolJumpPathInExpandedInfoAtIndex(0), kTool);
  EXPECT_EQ(info->type(), "ResponseInfo");

  auto requests = server.requests();
  // ASSERT, not EXPECT, because requests[1] is read below and must exist.
  ASSERT_EQ(requestLines(), (std::vector<std::string>{"GET /notice", "POST /notice"}));
  for (const auto& r : requests) EXPECT_EQ(r.header("Cache-Control"), "no-cache") << r.method;
  const auto& post = requests[1];
  EXPECT_EQ(post.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(post.header("Content-Length"), std::to_string(post.body.size()));
  EXPECT_TRUE(post.body.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?><RequestInfo>"))
      << post.body;
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(post.body.c_str()));
  EXPECT_EQ(xmlLeaves(document), (std::vector<std::string>{
                                     "/RequestInfo/DisplayLevel=0",
                                     "/RequestInfo/FirmupdateToolSetting/OsInfo/Version=M12_0",
                                     "/RequestInfo/Locale=JP",
                                     "/RequestInfo/ModelInfo/FirmInfo/Id=MAIN",
                                     "/RequestInfo/ModelInfo/FirmInfo/Version=1.23",
                                     "/RequestInfo/ModelInfo/Name=DVX-1000",
                                     "/RequestInfo/ModelInfo/OrderNumber=ORDER_1",
                                     "/RequestInfo/ModelInfo/Spec=0401",
                                     "/RequestInfo/Version=3.0",
                                 }));
  // The request kept is the one sent.
  const Dict* sent = controller.requestInfo().infoFirmUpdate()->dict("RequestInfo");
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->text("Version"), "3.0");
  EXPECT_EQ(controller.requestInfo().printerNameInExpandedInfoAtIndex(0), "DVX-1000");
}

TEST_F(FirmUpdateCheck, TheRedirectedGetMovesThePost) {
  ExchangeClock clock;
  VTFirmUpdateCheckController controller(settingsFor("/moved"));
  EXPECT_NE(controller.getNewFirmwareInfo(request), nullptr);
  EXPECT_EQ(requestLines(),
            (std::vector<std::string>{"GET /moved", "GET /moved-here", "POST /moved-here"}));
}

// The empty text and no value mean different things: these responses all arrive and parse, so a
// missing or refused tool gives "" and never nullopt.
TEST_F(FirmUpdateCheck, ResponsesAndTheAddressOffered) {
  struct Case {
    const char* name;
    std::string response;
    Array toolHosts;
    std::optional<std::string> address;
    int models;
  } cases[] = {
      {"one model", responseWith(model("A", kTool)), {}, kTool, 1},
      {"two models: the first one's address",
       responseWith(model("A", kTool) + model("B", "https://127.0.0.1/b.dmg")),
       {},
       kTool,
       2},
      {"no update tool", responseWith(model("A", "")), {}, "", 1},
      {"no models", responseWith(""), {}, "", 0},
      {"a plain http address is refused",
       responseWith(model("A", "http://127.0.0.1/tool.dmg")),
       {},
       "",
       1},
      {"another host is refused",
       responseWith(model("A", "https://downloads.example/tool.dmg")),
       {},
       "",
       1},
      {"a listed host is accepted",
       responseWith(model("A", "https://downloads.example/tool.dmg")),
       {"downloads.example"},
       "https://downloads.example/tool.dmg",
       1},
  };
  // The request comes from this file, which is why an empty device record is enough below.
  ASSERT_TRUE(writePlistAtomically(dir.path("dummyFirmInfo.plist"), request));
  for (const auto& c : cases) {
    // A new clock for each case, since ended_ stays set once an exchange has ended.
    ExchangeClock clock;
    setAnswer(c.response);
    Dict settings = settingsFor("/notice");
    settings.set(kVTFirmUpdateToolHosts, c.toolHosts);
    VTFirmUpdateCheckController controller(settings);
    EXPECT_EQ(controller.getNewFirmUpdateToolPath(Dict{}), c.address) << c.name;
    EXPECT_EQ(controller.responseInfo().modelInfoCount(), c.models) << c.name;
  }
}

TEST_F(FirmUpdateCheck, FailuresGiveNoAnswer) {
  int closedPort;
  {
    LoopbackHttpServer gone;
    // The port was in use a moment ago and its server is gone at the end of this block, so a
    // connection to it should be refused.
    closedPort = gone.port();
  }
  struct Case {
    const char* name;
    std::string serverURL;
    int status;
    // A failure ends the wait after the first 1.0 s cycle instead of using up all four.
    Duration waited;
    std::vector<std::string> requests;
  } cases[] = {
      {"error status on the GET",
       server.url("/missing"),
       3,
       std::chrono::seconds(1),
       {"GET /missing"}},
      {"no server",
       "http://127.0.0.1:" + std::to_string(closedPort) + "/notice",
       3,
       std::chrono::seconds(1),
       {}},
      {"the POST breaks off",
       server.url("/broken"),
       4,
       std::chrono::seconds(1),
       {"GET /broken", "POST /broken"}},
  };
  for (const auto& c : cases) {
    ExchangeClock clock;
    std::size_t before = server.requests().size();
    Dict settings{{kVTFirmUpdateCheckControllerServerURL, c.serverURL}};
    VTFirmUpdateCheckController controller(settings);
    EXPECT_EQ(controller.getNewFirmwareInfo(request), nullptr) << c.name;
    EXPECT_EQ(controller.mStatus(), c.status) << c.name;
    EXPECT_EQ(clock.elapsed(), c.waited) << c.name;
    std::vector<std::string> lines = requestLines();
    // The server's list grows over the cases, so only the entries added since "before" belong to
    // this one.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + before, lines.end()), c.requests) << c.name;
  }
}

TEST_F(FirmUpdateCheck, AResponseThatDoesNotParseEndsByTime) {
  ExchangeClock clock;
  setAnswer("<html><body>Server Error");
  VTFirmUpdateCheckController controller(settingsFor("/notice"));
  EXPECT_EQ(controller.getNewFirmwareInfo(request), nullptr);
  // The download itself succeeded, so no failure is recorded; with no usable information either,
  // the wait runs through its 4 cycles of 1.0 s.
  EXPECT_EQ(controller.mStatus(), 0);
  EXPECT_EQ(clock.elapsed(), std::chrono::seconds(4));
}

TEST_F(FirmUpdateCheck, AServerSlowerThanFourSecondsGivesNoAddress) {
  // A plain FakeClock on purpose: the server holds the GET, so an ExchangeClock would wait in vain
  // for an end and fail the test.
  FakeClock clock;
  ASSERT_TRUE(writePlistAtomically(dir.path("dummyFirmInfo.plist"), request));
  // A start value that differs from nullopt shows that the thread really stored its result.
  std::optional<std::string> address = "not run";
  std::thread background([&] {  // as the assistant runs it: on a thread of its own
    VTFirmUpdateCheckController controller(settingsFor("/slow"));
    address = controller.getNewFirmUpdateToolPath(Dict{});
  });
  // The join comes before address is read, and by then the controller is gone and its exchange
  // cancelled.
  background.join();
  EXPECT_EQ(address, std::nullopt);
  EXPECT_EQ(clock.elapsed(), std::chrono::seconds(4));
  server.release();  // the late answer reaches no one
}

TEST_F(FirmUpdateCheck, TheTestServerSettingRedirectsTheQuery) {
  ExchangeClock clock;
  server.server().Get(kVTFirmUpdateTestServerPath,
                      [](const httplib::Request&, httplib::Response&) {});
  server.server().Post(kVTFirmUpdateTestServerPath,
                       [this](const httplib::Request&, httplib::Response& res) {
                         std::lock_guard<std::mutex> g(mutex);
                         res.set_content(answer, "text/xml");
                       });
  ASSERT_TRUE(writeFileAtomically(dir.path("enableTestServer"), ""));
  // The configured address would answer 404, so a result can only have come from the test server.
  Dict settings = settingsFor("/missing");
  settings.set(kVTFirmUpdateTestServerHost, "127.0.0.1:" + std::to_string(server.port()));
  VTFirmUpdateCheckController controller(settings);
  EXPECT_EQ(controller.serverURL(), server.url(kVTFirmUpdateTestServerPath));
  EXPECT_NE(controller.getNewFirmwareInfo(request), nullptr);
}

TEST_F(FirmUpdateCheck, TheDummyRequestFileKeepsTheMachineOutOfIt) {
  sim::FakeUSB usb;
  auto printer = std::make_shared<sim::USBPrinter>();
  usb.attach(printer);
  Dict device{{kVTDeviceIsUSB, true}, {kVTDeviceDeviceURI, "usb://Acme/XJ%20100?serial=0A1B"}};
  ASSERT_TRUE(writePlistAtomically(dir.path("dummyFirmInfo.plist"), request));
  ExchangeClock clock;
  VTFirmUpdateCheckController controller(settingsFor("/notice"));
  EXPECT_EQ(controller.getNewFirmUpdateToolPath(device), kTool);
  // The attached printer keeps what is sent to it; an empty record shows that it was not asked,
  // although the device record names a USB machine.
  EXPECT_EQ(printer->written(), "");
  EXPECT_EQ(controller.requestInfo().printerNameInExpandedInfoAtIndex(0), "DVX-1000");
}

TEST_F(FirmUpdateCheck, NoRequestNoQuery) {
  VTFirmUpdateCheckController controller(settingsFor("/notice"));
  EXPECT_FALSE(controller.queryNewFirmwareInfo(std::nullopt));
  // With no dummy file and a record that carries no address there is nothing to send, and the
  // result is none, not the empty text that stands for "no tool offered".
  EXPECT_EQ(controller.getNewFirmUpdateToolPath(Dict{{kVTDeviceIsUSB, false}}), std::nullopt);
  EXPECT_TRUE(server.requests().empty());
}

// From major version 11 on the minor number is dropped, so "12.5" gives M12_0 and "22.04" gives
// M22_0. Below 11 it is kept, and "10" without one counts as minor 0.
TEST(FirmUpdateRequest, OsInfoVersion) {
  struct Case {
    const char* os;
    const char* version;
  } cases[] = {{"10.15.7", "M10_15"}, {"11.4", "M11_0"}, {"13.0", "M13_0"},
               {"12", "M12_0"},       {"12.5", "M12_0"}, {"10", "M10_0"},
               {"22.04", "M22_0"},    {"", "M0_0"},      {"sid", "M0_0"}};
  for (const auto& c : cases)
    EXPECT_EQ(VTFirmUpdateCheckController::osInfoVersion(c.os), c.version) << c.os;
}

}  // namespace
}  // namespace vt
