// vtdiag firmware-query against a firmware server played by a loopback HTTP server.

#include <gtest/gtest.h>

#include "foundation/plist.h"
#include "foundation/process.h"
#include "foundation/test_folder.h"
#include "platform/loopback_http_server.h"

namespace {

// Plays a firmware server on loopback and runs firmware-query against it as a child process, with
// the request read from a property list so that no machine is needed. The fixture sets up the
// server's answers and the request file; run() starts the program, and the tests take its output
// apart into two property lists and a last line. The path in the server URL picks the outcome:
// /notice offers an update, /missing fails.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Only text ended by a newline counts as a line; a rest without one is dropped. "a\nb\n" gives a
  // and b, "a\nb" only a.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

class VtdiagFirmware : public ::testing::Test {
 protected:
  VtdiagFirmware() {
    server.server().Get("/notice", [](const httplib::Request&, httplib::Response&) {});
    // The Jump element carries the download address that the first test expects as the last line.
    server.server().Post("/notice", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(
          "<ResponseInfo><ModelInfo><Name>DVX-1000</Name><FirmInfo><Id>MAIN</Id><FirmupdateTool>"
          "<Jump>https://127.0.0.1/tool/FWUpdate.dmg</Jump></FirmupdateTool></FirmInfo></ModelInfo>"
          "</ResponseInfo>",
          "text/xml");
    });
    server.server().Get("/missing",
                        [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    // Deliberately small: it has neither Version nor FirmupdateToolSetting, so finding them in the
    // printed request shows that the query added them.
    vt::Dict request{{"RequestInfo", vt::Dict{{"DisplayLevel", "0"},
                                              {"ModelInfo", vt::Dict{{"Name", "DVX-1000"}}}}}};
    vt::writePlistAtomically(dir.path("request.plist"), request);
  }

  vt::ProcessResult run(const std::vector<std::string>& arguments, std::string& output) {
    std::vector<std::string> all = {"firmware-query"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return vt::runProcessCapturingOutput(VTDIAG_PATH, all, output);
  }

  vt::LoopbackHttpServer server;
  vt::TestFolder dir;
};

TEST_F(VtdiagFirmware, PrintsRequestResponseAndTheAddress) {
  std::string output;
  vt::ProcessResult r =
      run({"--server", server.url("/notice"), "--request", dir.path("request.plist")}, output);
  ASSERT_TRUE(r.exitedNormally());
  EXPECT_EQ(r.exitStatus, 0);
  auto lines = linesOf(output);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "https://127.0.0.1/tool/FWUpdate.dmg");

  // Two property lists come first: the request as sent, then the response.
  std::size_t second = output.find("<?xml", 1);
  // The output itself starts with "<?xml" at 0, so the search from position 1 finds the start of
  // the second list, which is also where the first one ends.
  ASSERT_NE(second, std::string::npos);
  std::optional<vt::Value> sent = vt::parsePlist(output.substr(0, second));
  // The last "</plist>" closes the response. Adding its 8 characters keeps the tag and cuts off
  // the address line, which is not part of the XML.
  std::optional<vt::Value> received =
      vt::parsePlist(output.substr(second, output.rfind("</plist>") + 8 - second));
  ASSERT_TRUE(sent && sent->asDict());
  ASSERT_TRUE(received && received->asDict());
  const vt::Dict* info = sent->asDict()->dict("RequestInfo");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->text("Version"), "3.0");
  EXPECT_NE(info->dict("FirmupdateToolSetting"), nullptr);
  const vt::Dict* response = received->asDict()->dict("ResponseInfo");
  ASSERT_NE(response, nullptr);
  EXPECT_EQ(response->dict("ModelInfo")->text("Name"), "DVX-1000");
}

TEST_F(VtdiagFirmware, AFailedQueryEndsWithNoUpdate) {
  std::string output;
  vt::ProcessResult r =
      run({"--server", server.url("/missing"), "--request", dir.path("request.plist")}, output);
  ASSERT_TRUE(r.exitedNormally());
  // The property lists are printed on failure too, so only the status and the last line tell a
  // failed query from a successful one.
  EXPECT_EQ(r.exitStatus, 1);
  auto lines = linesOf(output);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "no update");
}

TEST_F(VtdiagFirmware, BadArgumentsGiveTheUsageStatus) {
  // In order: no arguments, no source, no server, a request file that does not exist, two sources,
  // an option without its value, and an unknown option.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--server", server.url("/notice")},
      {"--request", dir.path("request.plist")},
      {"--server", server.url("/notice"), "--request", dir.path("missing.plist")},
      {"--server", server.url("/notice"), "--ip", "127.0.0.1", "--usb", "usb://A/B?serial=1"},
      {"--server", server.url("/notice"), "--ip"},
      {"--server", server.url("/notice"), "--color", "red"},
  };
  for (const auto& arguments : cases) {
    std::string output;
    EXPECT_EQ(run(arguments, output).exitStatus, 2) << ::testing::PrintToString(arguments);
    EXPECT_EQ(output, "");
  }
  // All these runs were turned away while the arguments were read, before a query could reach the
  // server.
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
