// The WLAN assistant end to end: the staged Skyloom, started on its own in the window-message
// debug mode and stepped to the window that starts an assistant run, puts the simulator's
// machine in setup mode on the user's network without a cable: the computer joins the machine's
// setup access point, writes the settings by SNMP and returns to its own network, and the machine
// joins the user's network, announced there. The staged LumoraOSX, started afterwards on the
// same simulator (one host Wi-Fi and one machine for both programs), then lists the machine. No
// key appears in the programs' logs or the simulator's.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "assistant/e2e/assistant_run.h"
#include "assistant/screens/screen_names.h"
#include "devices/wlan/key_transport.h"
#include "devices/wlan/wlan_assistant_setting.h"
#include "foundation/plist.h"
#include "foundation/test_folder.h"
#include "sim/testing/scenario_entry.h"
#include "wlanwizard/e2e/skyloom_run.h"

namespace vt::e2e {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using std::chrono::seconds;

constexpr char kUserKey[] = "correct horse";

// sim/scenarios/wlan-assistant.plist with its machine reporting the settings applied at the
// first report read: each read comes after five seconds of real time here, and the pending
// reports and the lost connection are the simulated whole runs' (wlanwizard_assistant_sim_test).
std::string scenarioReportingAtOnce(const TestFolder& folder) {
  const std::string shipped = std::string(SCENARIOS_DIR) + "/wlan-assistant.plist";
  Dict scenario = readPlistDict(shipped);
  Dict& setup = *sim::firstMachine(scenario, "NetworkMachines").find("SetupMode")->asDict();
  setup.set("PendingReports", Value(std::int64_t{0}));
  setup.erase("LoseConnectionAtReport");
  setup.set("Setting", std::string(SCENARIOS_DIR) + "/" + setup.text("Setting"));
  const std::string path = folder.path("scenario.plist");
  writePlistAtomically(path, scenario);
  return path;
}

// Steps the debug window's ">" until the wizard shows the window; false when it never does.
bool stepTo(const SkyloomControl& wizard, const std::string& window) {
  for (int step = 0; step < 30; ++step) {
    const std::string shown = wizard.window();
    if (shown == window) return true;
    if (!wizard.clickWindowButton("debugNextButton")) return false;
    if (!ProgramRun::waitFor([&] { return wizard.window() != shown; }, seconds(5))) return false;
  }
  return false;
}

// The forms a key could take in a log: each key as it is, and the user's key as it travels to the
// machine (its bytes, and in hexadecimal).
std::vector<std::string> keyForms(const WLANAssistantSetting& setting) {
  std::vector<std::string> forms{kUserKey, setting.panelModeKey, setting.pcOnlyModeKey,
                                 setting.triggerDummyKey};
  Data scrambled = scrambleKeyText(kUserKey, *setting.keyTransportTable).value_or(Data());
  forms.emplace_back(scrambled.begin(), scrambled.end());
  std::string lower;
  std::string upper;
  for (std::uint8_t b : scrambled) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", b);
    lower += pair;
    std::snprintf(pair, sizeof pair, "%02X", b);
    upper += pair;
  }
  forms.push_back(lower);
  forms.push_back(upper);
  return forms;
}

void expectNoKeyIn(const std::vector<std::string>& log, const std::vector<std::string>& keys,
                   const std::string& whose) {
  SCOPED_TRACE(whose);
  for (const std::string& line : log)
    for (const std::string& key : keys) EXPECT_THAT(line, Not(HasSubstr(key)));
}

TEST(WLANAssistantEndToEnd, BothVersionsPutTheMachineOnTheUsersNetworkAndTheAssistantFindsIt) {
  struct Case {
    const char* what;
    const char* startWindow;  // the window whose first choice and Next start the run
    const char* accessPoint;  // the machine's setup access point of the version
    bool wakeUp;              // the computer asks to join the wake-up network first
  };
  const Case cases[] = {
      {"version 2, from WA300", "WA300", "DIRECT-a1b2XOHDWQUX", true},
      {"version 1, from WA5000 to the enable-wireless window", "WA5000", "DIRECT-a1b2OLARNRPB",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestFolder folder;
    AssistantRun run(scenarioReportingAtOnce(folder), AssistantRun::WirelessWizard::Staged);
    ProgramRun& programs = run.programRun();
    ASSERT_TRUE(run.simulatorReady());
    ASSERT_TRUE(programs.launchOf(kSkyloomBundle, {"-debugWindowMessage"}));
    SkyloomControl wizard = skyloomStartedInside(programs);
    ASSERT_TRUE(ProgramRun::waitFor([&] { return wizard.window() == "WA310"; }));
    ASSERT_TRUE(stepTo(wizard, c.startWindow)) << wizard.window();
    ASSERT_TRUE(wizard.choose(0));
    ASSERT_TRUE(wizard.click("next"));

    // Found, set and applied: past the progress sheet the wizard says the machine is set up.
    ASSERT_TRUE(wizard.waitForWindow("IN3", seconds(90))) << wizard.window();
    std::vector<std::string> log = programs.simulatorLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "wifi request-join XLXYGB-HAFVMKYH") > 0,
              c.wakeUp);
    EXPECT_THAT(log, Contains(std::string("wifi join ") + c.accessPoint + " joined"));
    EXPECT_THAT(log, Contains("setup zx310-setup joined the user's network"));
    // The computer is back on its own network.
    std::optional<Dict> wifi = programs.simulatorRequest("WiFiState");
    const Dict* current = wifi ? wifi->dict("Current") : nullptr;
    const Data* ssid = current ? current->data("SSID") : nullptr;
    ASSERT_TRUE(ssid);
    EXPECT_EQ(std::string(ssid->begin(), ssid->end()), "HomeNet");

    ASSERT_TRUE(wizard.click("finish"));
    ASSERT_TRUE(programs.waitForExitOf(kSkyloomBundle));
    std::optional<ProcessResult> end = programs.exitOf(kSkyloomBundle);
    ASSERT_TRUE(end && end->exitedNormally());
    EXPECT_EQ(end->exitStatus, 0);

    // The assistant's wireless search lists the machine on the user's network.
    ASSERT_TRUE(run.startAndChoose("Vantrel ZX-310", "Wireless LAN")) << run.screen();
    ASSERT_TRUE(run.waitFor([&] {
      std::vector<std::string> rows = run.deviceRows();
      return std::find(rows.begin(), rows.end(), "Vantrel ZX-310 wireless") != rows.end();
    }));
    EXPECT_EQ(run.screen(), kChooseDeviceView);

    const WLANAssistantSetting setting = readWLANAssistantSetting(
        programs.mediumPath(std::string(kSkyloomBundle) + "/Resources/WLANAssistant.plist"));
    ASSERT_TRUE(!setting.panelModeKey.empty() && !setting.pcOnlyModeKey.empty() &&
                !setting.triggerDummyKey.empty() && setting.keyTransportTable);
    const std::vector<std::string> keys = keyForms(setting);
    // Both programs kept their logs for the run (each line a program logs goes there).
    std::optional<std::vector<std::string>> skyloomLog = programs.programLogOf(kSkyloomBundle);
    std::optional<std::vector<std::string>> assistantLog = programs.programLog();
    ASSERT_TRUE(skyloomLog && assistantLog);
    expectNoKeyIn(*skyloomLog, keys, "Skyloom's log");
    expectNoKeyIn(*assistantLog, keys, "LumoraOSX's log");
    expectNoKeyIn(programs.simulatorLog(), keys, "the simulator's log");
  }
}

}  // namespace
}  // namespace vt::e2e
