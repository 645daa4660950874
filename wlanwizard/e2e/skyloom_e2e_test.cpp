// The wireless wizard end to end: the staged Skyloom on the simulator, started by the staged
// assistant when its wireless search finds nothing or by the test itself, TAVO's stand-in in
// TAVO's place, the machine plugged in, unplugged and announced through vtsim.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "assistant/e2e/assistant_run.h"
#include "foundation/test_folder.h"
#include "assistant/screens/screen_names.h"
#include "usbwizard/e2e/tavo_e2e_scenario.h"
#include "wlanwizard/e2e/skyloom_run.h"

namespace vt::e2e {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using std::chrono::seconds;

constexpr char kScenario[] = "wireless-setup-by-usb";
constexpr char kBrowse[] = "dnssd browse _pdl-datastream._tcp";

std::ptrdiff_t browses(const AssistantRun& run) {
  std::vector<std::string> log = run.simulatorLog();
  return std::count(log.begin(), log.end(), kBrowse);
}

// The assistant up to its wireless search for the ZX-350, which finds nothing and starts the
// wizard; the wizard's first window.
void untilTheWizardStarts(AssistantRun& run, const SkyloomControl& wizard) {
  ASSERT_TRUE(run.simulatorReady());
  ASSERT_TRUE(run.startAndChoose("Vantrel ZX-350", "Wireless LAN")) << run.screen();
  ASSERT_TRUE(wizard.waitForWindow("SW_USB", seconds(60))) << run.screen();
  std::optional<AssistantRun::State> assistant = run.state();
  ASSERT_TRUE(assistant);
  EXPECT_TRUE(assistant->skyloomRunning);
  std::optional<SkyloomControl::State> first = wizard.state();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->mainWindowVisible);
  // Started by the assistant ("-installer"): Back is offered; Next waits for a choice.
  EXPECT_EQ(first->shown, "NBC");
  EXPECT_EQ(first->enabled, "BC");
}

// The machine set up and announced on the network, unplugged: past the last window the wizard
// ends with 0, and the assistant searches again and lists the machine.
void unpluggedTheAssistantListsTheMachine(AssistantRun& run) {
  ASSERT_TRUE(run.control("Unplug", "zx350"));
  ASSERT_TRUE(run.waitFor([&] {
    std::optional<AssistantRun::State> s = run.state();
    return s && !s->skyloomRunning;
  }));
  ASSERT_TRUE(run.waitFor([&] {
    std::vector<std::string> rows = run.deviceRows();
    return std::find(rows.begin(), rows.end(), "Vantrel ZX-350 wireless") != rows.end();
  }));
  EXPECT_EQ(run.screen(), kChooseDeviceView);
  EXPECT_EQ(browses(run), 2);
  EXPECT_EQ(run.exitStatus(), std::nullopt);
}

TEST(SkyloomEndToEnd, AMachineOffTheNetworkIsSetUpOverUSBAndTheAssistantThenFindsIt) {
  AssistantRun run(kScenario, AssistantRun::WirelessWizard::Staged);
  ASSERT_TRUE(placeTAVOStandIn(run.programRun(), 1));
  SkyloomControl wizard = skyloomStartedInside(run.programRun());
  ASSERT_NO_FATAL_FAILURE(untilTheWizardStarts(run, wizard));
  EXPECT_EQ(browses(run), 1);

  ASSERT_TRUE(wizard.choose(0));  // a USB cable
  ASSERT_TRUE(wizard.click("next"));
  ASSERT_TRUE(wizard.waitForWindow("UC1"));
  // Only the machine moves on from here.
  EXPECT_EQ(wizard.state()->enabled, "C");
  ASSERT_TRUE(run.control("Plug", "zx350"));
  // TAVO runs for the machine's model; its status 1 (accepted) leads to unplugging.
  ASSERT_TRUE(wizard.waitForWindow("UC2"));
  EXPECT_THAT(tavoStandInArguments(run.programRun()), ElementsAre("-modelZX-350"));
  EXPECT_THAT(run.simulatorLog(), Contains(StartsWith("usb zx350 control 0xa1 0x0")));
  // With its new settings the machine joins the wireless network and is announced there.
  ASSERT_TRUE(run.control("Announce", "zx350-wireless"));
  ASSERT_NO_FATAL_FAILURE(unpluggedTheAssistantListsTheMachine(run));
}

// The scenario with the machine seeing the user's network as a WPA2 network with a pass phrase.
std::string scenarioWithAPassPhraseNetwork(const TestFolder& folder) {
  Dict home{{"SSID", "HomeNet"},
            {"Security", std::int64_t{2}},
            {"Encrypted", std::int64_t{2}},
            {"Authentication", std::int64_t{3}},
            {"Encryption", std::int64_t{4}},
            {"Channel", std::int64_t{6}},
            {"Signal", std::int64_t{5}}};
  return TAVOScenario(folder, Dict{{"AccessPoints", Array{Value(std::move(home))}}}, kScenario);
}

// The whole road with the staged TAVO: the assistant finds nothing and starts the wizard, the
// machine is plugged in, TAVO sets it up on the user's network, the machine joins it and is
// announced there, and once unplugged the assistant lists it.
TEST(SkyloomEndToEnd, TheStagedTAVOSetsTheMachineUpAndTheAssistantThenFindsIt) {
  TestFolder folder;
  AssistantRun run(scenarioWithAPassPhraseNetwork(folder), AssistantRun::WirelessWizard::Staged);
  const std::string tavoBundle = std::string(kSkyloomBundle) + "/Resources/TAVO";
  run.programRun().prepareBundle(tavoBundle);
  SkyloomControl wizard = skyloomStartedInside(run.programRun());
  ASSERT_NO_FATAL_FAILURE(untilTheWizardStarts(run, wizard));
  ASSERT_TRUE(wizard.choose(0));  // a USB cable
  ASSERT_TRUE(wizard.click("next"));
  ASSERT_TRUE(wizard.waitForWindow("UC1"));
  ASSERT_TRUE(run.control("Plug", "zx350"));

  auto tavoState = [&] {
    return run.programRun().controlOf(tavoBundle, "State").value_or(Dict());
  };
  auto tavo = [&](const std::string& request, Dict arguments = {}) {
    std::optional<Dict> reply =
        run.programRun().controlOf(tavoBundle, request, std::move(arguments));
    return reply && reply->boolean("Done", false);
  };
  // TAVO's screen, once it takes input (no pause, no wait for the machine, no dialog).
  auto tavoScreen = [&] {
    Dict s = tavoState();
    bool settled = !s.boolean("Pausing", true) && !s.boolean("Progress", true) &&
                   s.text("Dialog").empty();
    return settled ? s.text("Screen") : std::string();
  };
  auto tavoOn = [&](const std::string& screen) {
    return ProgramRun::waitFor([&] { return tavoScreen() == screen; }, seconds(90));
  };
  // The computer's own network may be offered first; the user picks from the list instead.
  ASSERT_TRUE(ProgramRun::waitFor(
      [&] { return tavoScreen() == "TAVO202" || tavoScreen() == "TAVO301"; }, seconds(90)));
  if (tavoScreen() == "TAVO202") {
    ASSERT_TRUE(tavo("ChooseItem", Dict{{"Text", "Choose another network"}}));
    ASSERT_TRUE(tavo("ClickNext"));
  }
  ASSERT_TRUE(tavoOn("TAVO301"));
  ASSERT_TRUE(tavo("ChooseRow", Dict{{"Text", "HomeNet"}}));
  ASSERT_TRUE(tavo("ClickNext"));
  ASSERT_TRUE(tavoOn("TAVO302"));
  ASSERT_TRUE(tavo("TypeText", Dict{{"Text", "correct horse"}}));
  ASSERT_TRUE(ProgramRun::waitFor([&] { return tavoState().boolean("NextEnabled", false); }));
  ASSERT_TRUE(tavo("ClickNext"));
  ASSERT_TRUE(tavoOn("TAVO401"));
  ASSERT_TRUE(tavo("ClickNext"));

  // Accepted: TAVO ends with 1 and the wizard asks for the cable to be unplugged. The machine has
  // applied the setting, joined the network and is announced there.
  ASSERT_TRUE(wizard.waitForWindow("UC2", seconds(90))) << wizard.window();
  EXPECT_TRUE(run.simulatorLogged("usb zx350 joined the wireless network as zx350-wireless"));
  for (const std::string& line : run.simulatorLog())
    EXPECT_EQ(line.find("correct horse"), std::string::npos) << line;
  ASSERT_NO_FATAL_FAILURE(unpluggedTheAssistantListsTheMachine(run));
}

TEST(SkyloomEndToEnd, BackOnTheWizardsFirstWindowReturnsToTheAssistantsDeviceScreen) {
  AssistantRun run(kScenario, AssistantRun::WirelessWizard::Staged);
  ASSERT_TRUE(placeTAVOStandIn(run.programRun(), 1));
  SkyloomControl wizard = skyloomStartedInside(run.programRun());
  ASSERT_NO_FATAL_FAILURE(untilTheWizardStarts(run, wizard));
  ASSERT_TRUE(wizard.click("back"));
  // Status 1: the assistant stays on its device screen, searching no more.
  ASSERT_TRUE(run.waitFor([&] {
    std::optional<AssistantRun::State> s = run.state();
    return s && !s->skyloomRunning;
  }));
  run.waitFor([] { return false; }, seconds(1));
  EXPECT_EQ(run.screen(), kChooseDeviceView);
  EXPECT_EQ(browses(run), 1);
  EXPECT_EQ(run.exitStatus(), std::nullopt);
  EXPECT_TRUE(tavoStandInArguments(run.programRun()).empty());
}

// Skyloom started on its own: the process's exit status tells how the wizard ended.
TEST(SkyloomEndToEnd, OnItsOwnTheWizardEndsWithTheStatusOfItsEnd) {
  struct Case {
    const char* what;
    std::function<void(ProgramRun&, const SkyloomControl&)> steps;
    int exitStatus;
  };
  const Case cases[] = {
      {"exit setup",
       [](ProgramRun&, const SkyloomControl& w) {
         ASSERT_TRUE(w.click("cancel"));
         ASSERT_TRUE(ProgramRun::waitFor([&] { return w.state()->separateWindow == "WA4001"; }));
         ASSERT_TRUE(w.clickWindowButton("exitButton"));
       },
       2},
      {"TAVO cancelled",
       [](ProgramRun& run, const SkyloomControl& w) {
         setTAVOStandInStatus(run, 2);
         ASSERT_TRUE(w.choose(0));
         ASSERT_TRUE(w.click("next"));
         ASSERT_TRUE(w.waitForWindow("UC1"));
         ASSERT_TRUE(run.simulatorControl("Plug", Dict{{"Name", "zx350"}}));
       },
       2},
      {"finished on the control panel",
       [](ProgramRun&, const SkyloomControl& w) {
         ASSERT_TRUE(w.choose(1));  // no cable
         ASSERT_TRUE(w.click("next"));
         ASSERT_TRUE(w.waitForWindow("IN2"));
         ASSERT_TRUE(w.confirm());
         ASSERT_TRUE(w.click("next"));
         // The sample medium's machines have a one-line display; the computer's network shows.
         ASSERT_TRUE(w.waitForWindow("CP_LCD_OneLine_NetInfo"));
         EXPECT_THAT(w.state()->texts, Contains("HomeNet"));
         ASSERT_TRUE(w.click("next"));
         ASSERT_TRUE(w.waitForWindow("IN1_LCD"));
         EXPECT_EQ(w.state()->shown, "BCF");
         ASSERT_TRUE(w.confirm());
         ASSERT_TRUE(w.click("finish"));
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run(std::string(SCENARIOS_DIR) + "/" + kScenario + ".plist", MEDIUM_PATH,
                   kSkyloomBundle);
    ASSERT_TRUE(placeTAVOStandIn(run, 1));
    ASSERT_TRUE(run.simulatorReady());
    ASSERT_TRUE(run.launch());
    SkyloomControl wizard = skyloomLaunchedBy(run);
    ASSERT_TRUE(wizard.waitForWindow("SW_USB"));
    EXPECT_EQ(wizard.state()->shown, "NC");  // on its own: no Back on the first window
    ASSERT_NO_FATAL_FAILURE(c.steps(run, wizard));
    ASSERT_TRUE(run.waitForExit());
    std::optional<ProcessResult> end = run.exit();
    ASSERT_TRUE(end && end->exitedNormally());
    EXPECT_EQ(end->exitStatus, c.exitStatus);
  }
}

// The staged TAVO itself, started by the wizard for the machine plugged in: Back on its first
// network list ends it with 3, which stops the USB watch and takes the wizard back one window.
TEST(SkyloomEndToEnd, TheStagedTAVOStartsForTheMachineAndItsBackLeadsTheWizardBack) {
  const std::string tavoBundle = std::string(kSkyloomBundle) + "/Resources/TAVO";
  ProgramRun run(std::string(SCENARIOS_DIR) + "/" + kScenario + ".plist", MEDIUM_PATH,
                 kSkyloomBundle);
  run.prepareBundle(tavoBundle);
  ASSERT_TRUE(run.simulatorReady());
  ASSERT_TRUE(run.launch({"-installer"}));
  SkyloomControl wizard = skyloomLaunchedBy(run);
  ASSERT_TRUE(wizard.waitForWindow("SW_USB"));
  ASSERT_TRUE(wizard.choose(0));
  ASSERT_TRUE(wizard.click("next"));
  ASSERT_TRUE(wizard.waitForWindow("UC1"));
  ASSERT_TRUE(run.simulatorControl("Plug", Dict{{"Name", "zx350"}}));
  auto tavo = [&](const std::string& request) { return run.controlOf(tavoBundle, request); };
  // TAVO comes up for the machine; meanwhile the wizard's window says that it is open.
  ASSERT_TRUE(ProgramRun::waitFor(
      [&] {
        std::optional<Dict> s = tavo("State");
        return s && s->boolean("Visible", false);
      },
      seconds(60)));
  std::optional<SkyloomControl::State> during = wizard.state();
  ASSERT_TRUE(during);
  EXPECT_TRUE(during->tavoRunning);
  EXPECT_TRUE(during->tavoCover);
  EXPECT_TRUE(during->mainWindowVisible);
  // Back once the list has asked the machine. The computer's own network is offered first; the
  // user chooses another one and is back on the list, whose Back ends TAVO with 3.
  ASSERT_TRUE(ProgramRun::waitFor(
      [&] {
        std::optional<Dict> s = tavo("State");
        if (!s) return false;
        if (s->boolean("Pausing", true) || s->boolean("Progress", true) ||
            !s->text("Dialog").empty())
          return false;
        if (s->text("Screen") == "TAVO202") {
          run.controlOf(tavoBundle, "ChooseItem", Dict{{"Name", "chooseAnotherNetwork"}});
          tavo("ClickNext");
          return false;
        }
        std::optional<Dict> reply = tavo("ClickBack");
        return reply && reply->boolean("Done", false);
      },
      seconds(60)));
  ASSERT_TRUE(ProgramRun::waitFor([&] {
    std::optional<SkyloomControl::State> s = wizard.state();
    return s && !s->tavoRunning;
  }, seconds(30)));
  std::optional<SkyloomControl::State> after = wizard.state();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->window, "SW_USB");
  EXPECT_FALSE(after->tavoCover);
  EXPECT_THAT(run.simulatorLog(), Contains(StartsWith("usb zx350 pjl")));
  EXPECT_FALSE(run.exit());
}

}  // namespace
}  // namespace vt::e2e
