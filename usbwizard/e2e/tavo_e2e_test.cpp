// TAVO end to end: the staged program launched from a copy of the staged medium on vtsim, driven
// through its test-control socket; each way the program ends is seen as its exit status.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/process.h"
#include "foundation/test_folder.h"
#include "gui/testing/program_run.h"
#include "usbwizard/e2e/tavo_e2e_scenario.h"

namespace vt::e2e {
namespace {

const std::string kModel = "-modelZX-120";

std::string stateText(const ProgramRun& run, const std::string& key) {
  std::optional<Dict> s = run.control("State");
  return s ? s->text(key) : std::string();
}

bool stateFlag(const ProgramRun& run, const std::string& key) {
  std::optional<Dict> s = run.control("State");
  return s && s->boolean(key, false);
}

bool clicked(const ProgramRun& run, const std::string& request, Dict arguments = {}) {
  std::optional<Dict> reply = run.control(request, std::move(arguments));
  return reply && reply->boolean("Done", false);
}

// The program ends once the machine has answered a request in progress (a scan set off by the
// network list, half a minute on a slow build).
int exitStatusOf(ProgramRun& run) {
  if (!run.waitForExit(std::chrono::seconds(120))) return -1;
  std::optional<ProcessResult> r = run.exit();
  return r && r->exitedNormally() ? r->exitStatus : -1;
}

// The window is up and takes input (no pause, no wait for the machine).
bool settled(const ProgramRun& run) {
  std::optional<Dict> s = run.control("State");
  return s && s->boolean("Visible", false) && !s->boolean("Pausing", true) &&
         !s->boolean("Progress", true) && s->text("Dialog").empty();
}

TEST(TAVOEndToEnd, WithoutAModelTheAlertThenStatus0) {
  TestFolder folder;
  ProgramRun run(TAVOScenario(folder), MEDIUM_PATH, TAVO_BUNDLE_IN_MEDIUM);
  ASSERT_TRUE(run.simulatorReady());
  // The alert is answered with its only button at once; the program may end before launch sees
  // its socket.
  run.launch({"-title"});
  EXPECT_EQ(exitStatusOf(run), 0);
}

TEST(TAVOEndToEnd, WindowPlacedByTheCommandLineAndClosedEndsWith0) {
  TestFolder folder;
  ProgramRun run(TAVOScenario(folder), MEDIUM_PATH, TAVO_BUNDLE_IN_MEDIUM);
  ASSERT_TRUE(run.simulatorReady());
  // "-x" skips the character after the flag: "-y40" reads as 0.
  ASSERT_TRUE(run.launch({kModel, "-x=120", "-y40"}));
  ASSERT_TRUE(ProgramRun::waitFor([&] { return stateFlag(run, "Visible"); }));
  std::optional<Dict> s = run.control("State");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->integer("X", -1), 120);
  EXPECT_EQ(s->integer("Y", -1), 0);
  ASSERT_TRUE(clicked(run, "CloseWindow"));
  EXPECT_EQ(exitStatusOf(run), 0);
}

TEST(TAVOEndToEnd, CancelDialogResumeThenExitEndsWith2) {
  TestFolder folder;
  ProgramRun run(TAVOScenario(folder), MEDIUM_PATH, TAVO_BUNDLE_IN_MEDIUM);
  ASSERT_TRUE(run.simulatorReady());
  ASSERT_TRUE(run.launch({kModel, "-title"}));
  ASSERT_TRUE(ProgramRun::waitFor([&] { return settled(run); }));
  for (const char* button : {"WS99010090", "WS99010030"}) {
    ASSERT_TRUE(clicked(run, "ClickCancel"));
    ASSERT_TRUE(ProgramRun::waitFor([&] { return stateText(run, "Dialog") == "TAVO9901"; }));
    ASSERT_TRUE(clicked(run, "AnswerDialog", Dict{{"Button", button}}));
    if (std::string(button) == "WS99010090") {
      ASSERT_TRUE(ProgramRun::waitFor([&] { return settled(run); }));
      EXPECT_FALSE(run.exit());
    }
  }
  EXPECT_EQ(exitStatusOf(run), 2);
}

TEST(TAVOEndToEnd, BackOnTheFirstNetworkListEndsWith3) {
  TestFolder folder;
  ProgramRun run(TAVOScenario(folder), MEDIUM_PATH, TAVO_BUNDLE_IN_MEDIUM);
  ASSERT_TRUE(run.simulatorReady());
  ASSERT_TRUE(run.launch({kModel}));
  // The list may be asking the machine first; Back is taken once it is done.
  ASSERT_TRUE(ProgramRun::waitFor(
      [&] { return run.exit() || (settled(run) && clicked(run, "ClickBack")); },
      std::chrono::seconds(150)));
  EXPECT_EQ(exitStatusOf(run), 3);
}

TEST(TAVOEndToEnd, NoWirelessOptionDialogThenStatus0) {
  TestFolder folder;
  ProgramRun run(TAVOScenario(folder, Dict{{"Option", false}}), MEDIUM_PATH,
                 TAVO_BUNDLE_IN_MEDIUM);
  ASSERT_TRUE(run.simulatorReady());
  ASSERT_TRUE(run.launch({kModel}));
  ASSERT_TRUE(ProgramRun::waitFor([&] { return stateText(run, "Dialog") == "TAVO9906"; }));
  EXPECT_FALSE(stateFlag(run, "Visible"));  // before the window shows
  ASSERT_TRUE(clicked(run, "AnswerDialog", Dict{{"Button", "WS99010010"}}));
  EXPECT_EQ(exitStatusOf(run), 0);
  EXPECT_TRUE(run.simulatorLogged("usb zx120 pjl @PJL DINQUIRE WLANOPTION"));
}

TEST(TAVOEndToEnd, SecondStartBringsTheFirstToTheFrontAndEndsWith0) {
  TestFolder folder;
  ProgramRun run(TAVOScenario(folder), MEDIUM_PATH, TAVO_BUNDLE_IN_MEDIUM);
  ASSERT_TRUE(run.simulatorReady());
  ASSERT_TRUE(run.launch({kModel, "-title"}));
  ASSERT_TRUE(ProgramRun::waitFor([&] { return settled(run); }));
  std::optional<pid_t> second =
      startProcess(run.mediumPath(std::string(TAVO_BUNDLE_IN_MEDIUM) + "/TAVO"), {kModel});
  ASSERT_TRUE(second);
  ProcessResult result = waitProcess(*second);
  EXPECT_TRUE(result.exitedNormally());
  EXPECT_EQ(result.exitStatus, 0);
  std::optional<Dict> s = run.control("State");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->integer("Activations", 0), 1);
  EXPECT_FALSE(run.exit());
}

}  // namespace
}  // namespace vt::e2e
