// TAVO end to end through its screens: the staged program on vtsim's printer with a wireless
// option (tavo_e2e_scenario.h), driven through its window as a user would. The machine's waits
// are real: a scan takes half a minute, a setting about as long.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "gui/testing/program_run.h"
#include "usbwizard/e2e/tavo_e2e_scenario.h"

namespace vt::e2e {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using std::chrono::seconds;

class TAVOFlow : public testing::Test {
 protected:
  TAVOFlow() : run(TAVOScenario(folder), MEDIUM_PATH, TAVO_BUNDLE_IN_MEDIUM) {}

  Dict state() const { return run.control("State").value_or(Dict()); }
  // The screen shown and taking input: no pause, no wait for the machine, no dialog.
  bool on(const std::string& screen) const {
    Dict s = state();
    return s.text("Screen") == screen && !s.boolean("Pausing", true) &&
           !s.boolean("Progress", true) && s.text("Dialog").empty();
  }
  bool waitOn(const std::string& screen, Duration limit = seconds(120)) {
    if (ProgramRun::waitFor([&] { return run.exit() || on(screen); }, limit) && on(screen))
      return true;
    ADD_FAILURE() << "not on " << screen << ": " << ::testing::PrintToString(state().text("Screen"))
                  << " dialog " << state().text("Dialog") << " progress "
                  << state().boolean("Progress", false);
    return false;
  }
  bool waitDialog(const std::string& dialog, Duration limit = seconds(120)) {
    return ProgramRun::waitFor([&] { return state().text("Dialog") == dialog; }, limit);
  }
  bool request(const std::string& name, Dict arguments = {}) {
    std::optional<Dict> reply = run.control(name, std::move(arguments));
    return reply && reply->boolean("Done", false);
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> texts;
    Dict s = state();
    if (const Array* list = s.array("Rows"))
      for (const Value& v : *list) texts.push_back(v.asText() ? *v.asText() : std::string());
    return texts;
  }
  std::vector<std::string> pjl() const {
    std::vector<std::string> lines;
    for (const std::string& line : run.simulatorLog())
      if (line.starts_with("usb zx120 pjl ")) lines.push_back(line.substr(14));
    return lines;
  }
  int exitStatus() {
    if (!run.waitForExit(seconds(120))) return -1;
    std::optional<ProcessResult> r = run.exit();
    return r && r->exitedNormally() ? r->exitStatus : -1;
  }
  // Launched on the network list, which has scanned.
  void startOnTheList() {
    ASSERT_TRUE(run.simulatorReady());
    ASSERT_TRUE(run.launch({"-modelZX-120"}));
    ASSERT_TRUE(waitOn("TAVO301"));
    ASSERT_FALSE(rows().empty());
  }
  // A network with a pass phrase from the list, its key typed, then the confirmation's Next.
  void setNetwork(const std::string& name, const std::string& key) {
    ASSERT_TRUE(request("ChooseRow", Dict{{"Text", name}}));
    ASSERT_TRUE(request("ClickNext"));
    ASSERT_TRUE(waitOn("TAVO302"));
    ASSERT_TRUE(request("TypeText", Dict{{"Text", key}}));
    ASSERT_TRUE(ProgramRun::waitFor([&] { return state().boolean("NextEnabled", false); }));
    ASSERT_TRUE(request("ClickNext"));
    ASSERT_TRUE(waitOn("TAVO401"));
    ASSERT_TRUE(request("ClickNext"));
  }

  TestFolder folder;
  ProgramRun run;
};

TEST_F(TAVOFlow, ScanChooseKeyConfirmAcceptedEndsWith1) {
  ASSERT_NO_FATAL_FAILURE(startOnTheList());
  // Each network the machine sees, once, its own setup network left out.
  std::vector<std::string> listed = rows();
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "Home, 2.4$"), 1);
  EXPECT_THAT(listed, Contains("B\xc3\xbcro"));
  ASSERT_NO_FATAL_FAILURE(setNetwork("B\xc3\xbcro", "correct horse battery"));
  EXPECT_EQ(exitStatus(), 1);

  // What the machine received: the network's name (as hex), WPA2 with TKIP, the key only as a
  // secret, not even its length; the key appears nowhere in the simulator's record.
  std::vector<std::string> lines = pjl();
  EXPECT_THAT(lines, Contains("@PJL INFO AVAILABLEWLAN"));
  EXPECT_THAT(lines, Contains(HasSubstr("42-c3-bc-72-6f")));
  EXPECT_THAT(lines, Contains("@PJL DEFAULT OBJVTNET=\"458880:3\""));
  EXPECT_THAT(lines, Contains("@PJL DEFAULT OBJVTNET=458890 (a secret)"));
  for (const std::string& line : run.simulatorLog()) {
    EXPECT_EQ(line.find("correct horse"), std::string::npos) << line;
    EXPECT_EQ(line.find("63-6f-72-72-65-63-74"), std::string::npos) << line;
  }
}

TEST_F(TAVOFlow, FailureReportThenTheListScansAgain) {
  ASSERT_NO_FATAL_FAILURE(startOnTheList());
  // The machine refuses AES settings with its report code 52: the general explanation, with the
  // machine's MAC address.
  ASSERT_NO_FATAL_FAILURE(setNetwork("Home, 2.4$", "correct horse battery"));
  ASSERT_TRUE(waitOn("TAVO403"));
  const Dict shown = state();
  const Array* texts = shown.array("Texts");
  ASSERT_NE(texts, nullptr);
  EXPECT_TRUE(std::any_of(texts->begin(), texts->end(), [](const Value& v) {
    return v.asText() && v.asText()->find("00-80-92-3A-5B-7C") != std::string::npos;
  }));
  // Back to the list, which asks the machine again.
  ASSERT_TRUE(request("ClickNext"));
  ASSERT_TRUE(waitOn("TAVO301"));
  EXPECT_FALSE(rows().empty());
  std::vector<std::string> lines = pjl();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "@PJL DEFAULT OBJVTNET=\"458845:31-3a\""), 2);
  EXPECT_FALSE(run.exit());
}

TEST_F(TAVOFlow, MachineUnpluggedBeforeTheSettingShowsTheUSBErrorAndStays) {
  ASSERT_NO_FATAL_FAILURE(startOnTheList());
  ASSERT_TRUE(request("ChooseRow", Dict{{"Text", "B\xc3\xbcro"}}));
  ASSERT_TRUE(request("ClickNext"));
  ASSERT_TRUE(waitOn("TAVO302"));
  ASSERT_TRUE(request("TypeText", Dict{{"Text", "correct horse battery"}}));
  ASSERT_TRUE(ProgramRun::waitFor([&] { return state().boolean("NextEnabled", false); }));
  ASSERT_TRUE(request("ClickNext"));
  ASSERT_TRUE(waitOn("TAVO401"));
  ASSERT_TRUE(run.simulatorControl("Unplug", Dict{{"Name", "zx120"}}));
  ASSERT_TRUE(request("ClickNext"));
  ASSERT_TRUE(waitDialog("TAVO9903"));
  ASSERT_TRUE(request("AnswerDialog", Dict{{"Button", "WS99010010"}}));
  ASSERT_TRUE(waitOn("TAVO401"));
  EXPECT_FALSE(run.exit());
}

}  // namespace
}  // namespace vt::e2e
