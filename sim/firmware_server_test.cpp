// The firmware server of the simulator asked as the assistant asks it: a GET of the notice
// address, then a POST of the request document to the address the GET reached, with the real
// HTTP client over loopback.

#include "sim/firmware_server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/plist.h"
#include "platform/http.h"

namespace vt::sim {
namespace {

using ::testing::ElementsAre;

constexpr char kJump[] = "https://download.vantrel.example/tool/FWUpdate.dmg?model=ZX-350&part=1";

// The scenario's first network machine must carry a firmware offer. Both tests count on a ZX-350
// whose part MAIN is offered at 1.30.
Scenario wirelessPrinter() {
  Scenario s = loadScenario(readPlistDict(std::string(SCENARIOS_DIR) + "/wireless-printer.plist"));
  s.networkMachines.at(0)->firmwareOffer->jump = kJump;  // one that needs escaping in XML
  return s;
}

// The arguments are pasted in without escaping, so they must not contain XML markup characters.
// The server reads the Version inside FirmInfo; the values M12_0 and 3.0 sit in Version elements
// elsewhere and must not be taken for it.
std::string requestDocument(const std::string& model, const std::string& id,
                            const std::string& version) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><RequestInfo><DisplayLevel>0</DisplayLevel>"
         "<ModelInfo><Spec>0401</Spec><Name>" +
         model + "</Name><OrderNumber>0</OrderNumber><FirmInfo><Id>" + id + "</Id><Version>" +
         version +
         "</Version></FirmInfo></ModelInfo><FirmupdateToolSetting><OsInfo><Version>M12_0"
         "</Version></OsInfo></FirmupdateToolSetting><Version>3.0</Version><Locale>US</Locale>"
         "</RequestInfo>";
}

// The content type names form data although the body is XML. The firmware handler reads the body
// as it stands and does not look at the type.
platform::HttpResponse post(const std::string& url, const std::string& body) {
  platform::HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.body = body;
  request.headers = {{"Content-Length", std::to_string(body.size())},
                     {"Content-Type", "application/x-www-form-urlencoded"}};
  return platform::httpPerform(request);
}

TEST(FirmwareServer, OffersTheUpdateToolForTheModelAtAnotherVersionAndLogsEachRequest) {
  Simulator simulator(wirelessPrinter());
  FirmwareServer server(simulator);

  platform::HttpRequest get;
  get.url = server.url();
  get.ignoreCache = true;
  platform::HttpResponse reached = platform::httpPerform(get);
  // Without a completed exchange there is no answer to compare, so the test ends here and shows
  // the client's error.
  ASSERT_TRUE(reached.completed) << reached.error;
  EXPECT_EQ(reached.status, 200);
  EXPECT_EQ(reached.finalURL, server.url());

  platform::HttpResponse answer = post(reached.finalURL, requestDocument("ZX-350", "MAIN", "0.90"));
  ASSERT_TRUE(answer.completed) << answer.error;
  EXPECT_EQ(answer.status, 200);
  // Compared byte for byte, so element order and the lack of white space matter. The & of kJump
  // has to arrive as &amp;.
  EXPECT_EQ(answer.body,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><ResponseInfo><ModelInfo><Name>ZX-350</Name>"
            "<Description>Main firmware 1.30 for the ZX-350</Description><FirmInfo><Id>MAIN</Id>"
            "<DisplayVersion>1.30</DisplayVersion><FirmupdateTool><Jump>"
            "https://download.vantrel.example/tool/FWUpdate.dmg?model=ZX-350&amp;part=1</Jump>"
            "</FirmupdateTool></FirmInfo></ModelInfo></ResponseInfo>");
  // Exactly these two lines in this order. The log shows the tool's address with its plain &,
  // since the summary is not XML.
  EXPECT_THAT(
      simulator.log(),
      ElementsAre("firmware GET /ZOR_NOTICE/version.asmx/notice",
                  "firmware POST /ZOR_NOTICE/version.asmx/notice ZX-350 MAIN 0.90 -> 1.30 " +
                      std::string(kJump)));
}

TEST(FirmwareServer, AnswersWithNoEntryWhenNothingIsOnOfferAndRefusesWhatItCannotRead) {
  Simulator simulator(wirelessPrinter());
  FirmwareServer server(simulator);
  // An element without children is saved as a single self-closing tag.
  const std::string kEmpty = "<?xml version=\"1.0\" encoding=\"utf-8\"?><ResponseInfo/>";
  struct Case {
    std::string body;
    int status;
    std::string answer;
    std::string logged;
  };
  // The first unreadable body leaves its elements open and fails to parse; the second parses but
  // has no RequestInfo. Either way there is no answer document, hence status 400 and an empty
  // body.
  const Case cases[] = {
      {requestDocument("ZX-350", "MAIN", "1.30"), 200, kEmpty, "ZX-350 -> none"},  // up to date
      {requestDocument("ZX-350", "SUB", "0.10"), 200, kEmpty, "ZX-350 -> none"},   // other part
      {requestDocument("ZX-310", "MAIN", "0.90"), 200, kEmpty, "ZX-310 -> none"},  // other model
      {"<RequestInfo><ModelInfo>", 400, "", "unreadable request"},
      {"<Other/>", 400, "", "unreadable request"},
  };
  for (const Case& c : cases) {
    platform::HttpResponse answer = post(server.url(), c.body);
    ASSERT_TRUE(answer.completed) << answer.error;
    EXPECT_EQ(answer.status, c.status) << c.body;
    EXPECT_EQ(answer.body, c.answer) << c.body;
    // The handler notes a request before it fills in the response, so the line is in the log once
    // post returns.
    EXPECT_EQ(simulator.log().back(), "firmware POST /ZOR_NOTICE/version.asmx/notice " + c.logged)
        << c.body;
  }

  // Handlers are registered for the notice path alone, and a longer path does not match it.
  platform::HttpRequest elsewhere;
  elsewhere.url = server.url() + "/other";
  EXPECT_EQ(platform::httpPerform(elsewhere).status, 404);
}

}  // namespace
}  // namespace vt::sim
