// The assistant end to end: the staged program launched from a copy of the staged medium, its
// platform the simulator, driven through its window from outside. Each run checks what the
// window showed, what vtsim recorded of the machines and the host, and how the program ended.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "assistant/e2e/assistant_run.h"
#include "assistant/screens/screen_names.h"
#include "devices/snmp/maker_objects.h"

namespace vt::e2e {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr char kDriverPackage[] = "Drivers/vantrel-sample-driver_1.0_all.deb";
constexpr char kZXPPD[] = "/usr/share/ppd/vantrel/Vantrel-ZX.ppd";

// The completion screen's sentence about the print queue; empty while it is hidden.
std::string printQueueSentence(const AssistantRun& run) {
  std::optional<AssistantRun::State> state = run.state();
  return state ? state->printQueueText : std::string();
}

// Agreement, then the model.
void startWithModel(AssistantRun& run, const std::string& model, bool recordUsage = false) {
  ASSERT_TRUE(run.simulatorReady());
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.waitForScreen(kLogAgreementView));
  run.agree(recordUsage);
  ASSERT_TRUE(run.waitForScreen(kModelListView));
  run.chooseModel(model);
}

// The App Store screen: its store button (Next is enabled once the store page was shown).
void passAppStore(AssistantRun& run) {
  ASSERT_TRUE(run.waitForScreen(kAppStoreView));
  ASSERT_TRUE(run.clickButton("appStoreButton"));
  run.clickNext();
}

// From the App Store screen past the installation to Close on the completion screen, which says
// that the machine is ready to print with its queue's name.
void installAndClose(AssistantRun& run, const std::string& queueName) {
  ASSERT_NO_FATAL_FAILURE(passAppStore(run));
  ASSERT_TRUE(run.waitForScreen(kSetupCompleteView)) << run.screen();
  EXPECT_TRUE(run.waitFor([&] { return !printQueueSentence(run).empty(); }));
  EXPECT_THAT(printQueueSentence(run), HasSubstr("ready to print"));
  EXPECT_THAT(printQueueSentence(run), HasSubstr(queueName));
  run.clickNext();
  ASSERT_TRUE(run.waitForExit());
  EXPECT_EQ(run.exitStatus(), 0);
}

TEST(AssistantEndToEnd, AUSBMachineIsFoundAndInstalledAndUsageIsUploadedOnlyWithConsent) {
  for (bool recordUsage : {false, true}) {
    SCOPED_TRACE(recordUsage ? "with consent" : "without consent");
    AssistantRun run("usb-printer");
    ASSERT_NO_FATAL_FAILURE(startWithModel(run, "Vantrel ZX-120", recordUsage));
    ASSERT_TRUE(run.waitForScreen(kChooseDeviceView));
    ASSERT_TRUE(run.waitFor([&] { return !run.deviceRows().empty(); }));
    EXPECT_THAT(run.deviceRows(), ElementsAre("Vantrel ZX-120"));
    ASSERT_TRUE(run.chooseDevice("Vantrel ZX-120"));
    run.clickNext();
    ASSERT_NO_FATAL_FAILURE(installAndClose(run, "Vantrel_ZX-120"));

    std::vector<std::string> log = run.simulatorLog();
    // The device ID over USB, the firmware over PJL, the store page, the medium's package, its
    // print queue, and the thank-you page at Close.
    EXPECT_THAT(log, Contains(StartsWith("usb zx120 control 0xa1 0x0")));
    EXPECT_THAT(log, Contains("usb zx120 pjl @PJL INFO VTFIRMWARE"));
    EXPECT_THAT(log, Contains("open https://apps.vantrel.example/us/app/pixora/id1000001"));
    EXPECT_THAT(log, Contains("install " + run.mediumPath(kDriverPackage)));
    EXPECT_THAT(log, Contains(std::string("print-queue add Vantrel_ZX-120 "
                                          "usb://Vantrel/ZX-120?serial=E73100A1B2 ") +
                              kZXPPD));
    EXPECT_THAT(log, Contains(StartsWith("open https://www.vantrel.example/thanks/?")));

    // The program finishes its uploads before it ends.
    if (recordUsage) {
      EXPECT_THAT(run.webRequests(), Contains("POST /deploy"));
    } else {
      EXPECT_THAT(run.webRequests(), Not(Contains("POST /deploy")));
    }
  }
}

TEST(AssistantEndToEnd, TheDeviceListFollowsMachinesComingAndGoing) {
  struct Case {
    const char* scenario;
    const char* model;
    const char* connectionRow;  // none: a USB-only model goes straight to the USB search
    const char* machine;
    const char* leave;
    const char* come;
    const char* row;
  };
  const Case cases[] = {
      {"usb-printer", "Vantrel ZX-120", nullptr, "zx120", "Unplug", "Plug", "Vantrel ZX-120"},
      {"wired-printer", "Vantrel ZX-310", "Wired LAN (Ethernet)", "zx310-wired", "Withdraw",
       "Announce", "Vantrel ZX-310 wired"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    AssistantRun run(c.scenario);
    ASSERT_TRUE(run.control(c.leave, c.machine));  // gone before the search starts
    ASSERT_NO_FATAL_FAILURE(startWithModel(run, c.model));
    if (c.connectionRow) {
      ASSERT_TRUE(run.waitForScreen(kConnectionTypeView));
      ASSERT_TRUE(run.chooseConnectionRow(c.connectionRow));
    }
    ASSERT_TRUE(run.waitForScreen(kChooseDeviceView));
    EXPECT_TRUE(run.deviceRows().empty());
    const std::vector<std::string> listed{c.row};
    ASSERT_TRUE(run.control(c.come, c.machine));
    EXPECT_TRUE(run.waitFor([&] { return run.deviceRows() == listed; }));
    ASSERT_TRUE(run.control(c.leave, c.machine));
    EXPECT_TRUE(run.waitFor([&] { return run.deviceRows().empty(); }));
  }
}

TEST(AssistantEndToEnd, ABusyUSBMachineIsNotListedAndTheNotFoundAlertComes) {
  AssistantRun run("busy-usb-printer");
  ASSERT_NO_FATAL_FAILURE(startWithModel(run, "Vantrel ZX-120"));
  ASSERT_TRUE(run.waitForScreen(kChooseDeviceView));
  ASSERT_TRUE(run.waitFor([&] { return !run.alertsShown().empty(); }));
  EXPECT_THAT(run.alertsShown(), ElementsAre(HasSubstr("No device could be found over USB.")));
  EXPECT_TRUE(run.deviceRows().empty());
  std::vector<std::string> log = run.simulatorLog();
  // Another program holds the interface: its device ID cannot be asked for, and nothing more is
  // asked of the machine.
  EXPECT_THAT(log, Contains("usb zx120 control 0xa1 0x0 0x0 -> 0xe00002c5"));
  EXPECT_THAT(log, Not(Contains(StartsWith("usb zx120 claim"))));
  EXPECT_THAT(log, Not(Contains(StartsWith("usb zx120 pjl"))));
  EXPECT_THAT(log, Not(Contains(StartsWith("install"))));
}

bool searchOver(const AssistantRun& run) {
  std::optional<AssistantRun::State> state = run.state();
  return state && !state->searchWaiting;
}

TEST(AssistantEndToEnd, AWiredMachineIsListedAndAWirelessOnlyOneSkipped) {
  AssistantRun run("wired-printer");
  ASSERT_NO_FATAL_FAILURE(startWithModel(run, "Vantrel ZX-310"));
  ASSERT_TRUE(run.waitForScreen(kConnectionTypeView));
  ASSERT_TRUE(run.chooseConnectionRow("Wired LAN (Ethernet)"));
  ASSERT_TRUE(run.waitForScreen(kChooseDeviceView));
  // Both machines were asked for their active interface; only the wired one is listed.
  ASSERT_TRUE(run.waitFor([&] {
    return run.simulatorLogged(std::string("snmp 127.0.0.31 get ") + kVTActiveIFOID) &&
           run.simulatorLogged(std::string("snmp 127.0.0.32 get ") + kVTActiveIFOID) &&
           searchOver(run);
  }));
  EXPECT_THAT(run.deviceRows(), ElementsAre("Vantrel ZX-310 wired"));
  ASSERT_TRUE(run.chooseDevice("Vantrel ZX-310 wired"));
  run.clickNext();
  ASSERT_NO_FATAL_FAILURE(installAndClose(run, "Vantrel_ZX-310"));
  std::vector<std::string> log = run.simulatorLog();
  EXPECT_THAT(log, Contains("dnssd browse _pdl-datastream._tcp"));
  EXPECT_THAT(log, Contains("dnssd resolve Vantrel ZX-310 wired._pdl-datastream._tcp"));
  EXPECT_THAT(log, Contains("install " + run.mediumPath(kDriverPackage)));
  EXPECT_THAT(log, Contains(StartsWith(
                       "print-queue add Vantrel_ZX-310 dnssd://Vantrel%20ZX-310%20wired.")));
  // Its device-log service was already on: nothing was written to it.
  EXPECT_THAT(log, Not(Contains(HasSubstr(" set "))));
}

TEST(AssistantEndToEnd, AnEmptyWirelessSearchStartsTheWirelessWizardAndFollowsItsStatus) {
  struct Case {
    int status;
    std::size_t browses;  // searches started: a second one after status 0
    std::optional<int> exitStatus;  // none: the assistant goes on
  };
  const Case cases[] = {{1, 1, std::nullopt}, {2, 1, 0}, {0, 2, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    AssistantRun run("no-machine");
    run.setWirelessWizardStatus(c.status);
    ASSERT_NO_FATAL_FAILURE(startWithModel(run, "Vantrel ZX-310"));
    ASSERT_TRUE(run.waitForScreen(kConnectionTypeView));
    ASSERT_TRUE(run.chooseConnectionRow("Wireless LAN"));
    // The stand-in writes its arguments and ends at once.
    ASSERT_TRUE(run.waitFor([&] { return !run.wirelessWizardArguments().empty(); }));
    ASSERT_TRUE(run.waitFor([&] {
      std::optional<AssistantRun::State> state = run.state();
      return !state || !state->skyloomRunning;
    }));
    EXPECT_THAT(run.wirelessWizardArguments(), ElementsAre("-installer"));
    // The wizard's end is followed at once; a new search shows within its first second.
    run.waitFor([] { return false; }, std::chrono::seconds(1));
    std::vector<std::string> log = run.simulatorLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "dnssd browse _pdl-datastream._tcp"),
              static_cast<std::ptrdiff_t>(c.browses));
    // A cancelled wizard ends the assistant; its exit may take a moment on a loaded machine.
    if (c.exitStatus) {
      EXPECT_TRUE(run.waitForExit());
    }
    EXPECT_EQ(run.exitStatus(), c.exitStatus);
    if (!c.exitStatus) {
      EXPECT_EQ(run.screen(), kChooseDeviceView);
    }
  }
}

TEST(AssistantEndToEnd,
     TheDeviceLogScreenSwitchesTheServiceOnAndTheFirmwareAnswerDecidesTheNextScreen) {
  struct Case {
    const char* what;
    bool updateOffered;
    Duration answerDelay;
    const char* screenAfterDeviceLog;
  };
  const Case cases[] = {
      {"update offered", true, Duration(0), kFirmUpdateView},
      {"no update", false, Duration(0), kSetupCompleteView},
      // The assistant waits at most 5 seconds for the answer, then goes on without it.
      {"update offered too late", true, std::chrono::seconds(12), kSetupCompleteView},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AssistantRun run("wireless-printer");
    if (c.updateOffered) run.setFirmwareAnswer(firmwareOffer("ZX-350"), c.answerDelay);
    ASSERT_NO_FATAL_FAILURE(startWithModel(run, "Vantrel ZX-350"));
    ASSERT_TRUE(run.waitForScreen(kConnectionTypeView));
    ASSERT_TRUE(run.chooseConnectionRow("Wireless LAN"));
    ASSERT_TRUE(run.waitForScreen(kChooseDeviceView));
    ASSERT_TRUE(run.waitFor([&] { return !run.deviceRows().empty(); }));
    ASSERT_TRUE(run.chooseDevice("Vantrel ZX-350 wireless"));
    run.clickNext();
    ASSERT_NO_FATAL_FAILURE(passAppStore(run));
    ASSERT_TRUE(run.waitForScreen(kZEBLogSettingView)) << run.screen();
    // The service was off: the machine is asked to switch it on.
    ASSERT_TRUE(run.waitFor([&] {
      return run.simulatorLogged(std::string("snmp 127.0.0.35 set ") + kZEBOpeHistorySettingOID + " 1");
    }));
    std::vector<std::string> log = run.simulatorLog();
    EXPECT_THAT(log, Contains(std::string("snmp 127.0.0.35 set ") + kNimboSettingOID + " 1"));
    EXPECT_THAT(log, Contains(std::string("snmp 127.0.0.35 set ") + kZEBServerSettingOID + " 1"));
    run.clickNext();
    ASSERT_TRUE(run.waitForScreen(c.screenAfterDeviceLog)) << run.screen();
    // The installer starts half a second after the App Store step, whatever is shown by then.
    EXPECT_TRUE(run.waitFor(
        [&] { return run.simulatorLogged("install " + run.mediumPath(kDriverPackage)); }));
    // (The server lists a request once it has answered it.)
    if (c.answerDelay == Duration(0)) {
      EXPECT_THAT(run.webRequests(), Contains("POST /notice"));
    }
    if (c.screenAfterDeviceLog == std::string(kFirmUpdateView)) run.clickNext();
    ASSERT_TRUE(run.waitForScreen(kSetupCompleteView)) << run.screen();
    run.clickNext();
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.exitStatus(), 0);
    EXPECT_TRUE(run.simulatorLogged("open https://www.vantrel.example/thanks/?"));
  }
}

}  // namespace
}  // namespace vt::e2e
