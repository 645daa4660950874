// The computer's side of the WLAN assistant on the host's Wi-Fi model (the fake Wi-Fi) with the
// clock injected: the searches, their pause, joining in passes and the return to the user's
// network. No machine answers here; the machine's side is tested on the simulator.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "foundation/clock.h"
#include "foundation/log.h"
#include "foundation/notification_center.h"
#include "platform/fake/fake_dnssd.h"
#include "sim/fake/fake_wifi.h"
#include "wifi/wifi_info_of_mac.h"
#include "wlanwizard/assistant/vt_wifi_setter_controller.h"
#include "wlanwizard/assistant/wlan_assistant_setter_starter.h"
#include "wlanwizard/assistant/wlan_assistant_version.h"

namespace vt {
namespace {

using std::chrono::seconds;
using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::Pair;

const WLANAssistantSetting& setting() {
  static const WLANAssistantSetting s = readWLANAssistantSetting(WLAN_ASSISTANT_RESOURCE);
  return s;
}

sim::WiFiAccessPoint accessPoint(std::string ssid, std::string key, int security = 4) {
  sim::WiFiAccessPoint ap;
  ap.ssid = std::move(ssid);
  ap.bssid = "02:00:00:00:00:" + std::to_string(10 + ap.ssid.size());
  ap.security = security;
  ap.key = std::move(key);
  return ap;
}

// The search-end and setting-end notifications of a run, with their objects.
class Notifications {
 public:
  Notifications() {
    for (const char* name : {kPanelModeMachineSerchEnd, kOnlyUsePCModeMachineSerchEnd,
                             kPanelModeWiFiSettingEnd, kOnlyUsePCModeWiFiSettingEnd}) {
      NotificationCenter::defaultCenter().addObserver(this, name, [this](const Notification& n) {
        std::lock_guard lock(mutex_);
        seen_.emplace_back(n.name, *static_cast<const bool*>(n.object));
      });
    }
  }
  ~Notifications() { NotificationCenter::defaultCenter().removeObserver(this); }
  std::vector<std::pair<std::string, bool>> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<std::string, bool>> seen_;
};

// The host on HomeNet with the machines' access points the test adds.
class MacSideTest : public ::testing::Test {
 protected:
  MacSideTest() {
    wifi.host.accessPoints.push_back(accessPoint("HomeNet", "correct horse"));
    wifi.host.current = wifi.host.accessPoints.front();
    wifi.host.storedKey = "correct horse";
  }

  // A controller handed the host's network, as the wizard does before a run.
  std::unique_ptr<VTWiFiSetterController> controller() {
    auto c = std::make_unique<VTWiFiSetterController>(setting());
    info.getWiFiInformationForWLANAssistant();
    c->setMacWiFiSetting(&info);
    return c;
  }

  std::string currentSSID() {
    return wifi.host.current ? wifi.host.current->ssid : "(none)";
  }
  long count(std::vector<Duration> sleeps, Duration d) {
    return std::count(sleeps.begin(), sleeps.end(), d);
  }

  FakeClock clock;
  sim::FakeWiFi wifi;
  platform::FakeDnsSd dnssd;  // nothing is announced on the setup network
  VTWiFiInfoOfMac info;
  Notifications notifications;
};

TEST_F(MacSideTest, SearchesFindTheVersionsAccessPointsByPrefixAndSuffixOnly) {
  struct Case {
    const char* what;
    int version;
    std::vector<std::string> inSight;
    bool found;
    long scans;  // full scans made by the search
  } cases[] = {
      {"version 1, at the first pass", 1, {"DIRECT-xyHJHOJHIFOLARNRPB"}, true, 1},
      {"version 2, one machine", 2, {"DIRECT-q9XOHDWQUX", "DIRECT-xyOLARNRPB"}, true, 1},
      {"version 2, two machines", 2, {"DIRECT-a1XOHDWQUX", "DIRECT-b2XOHDWQUX"}, false, 1},
      {"the suffix without the prefix, version 1", 1, {"LOBBY-OLARNRPB", "direct-OLARNRPB"}, false,
       49},
      {"the suffix without the prefix, version 2", 2, {"LOBBY-XOHDWQUX"}, false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = controller();
    wifi.host.accessPoints.resize(1);
    for (const std::string& name : c.inSight)
      wifi.host.accessPoints.push_back(accessPoint(name, "not the key"));
    wifi.scans = 0;
    std::vector<std::string> names = run->mMacWiFiSetter()->serchMachineSSIDs(
        wlanAssistantVersion(c.version).searchSeconds, kWLANAssistantSSIDPrefix,
        wlanAssistantVersion(c.version).ssidSuffix, c.version);
    bool found = !names.empty() && (c.version == 1 || names.size() == 1);
    EXPECT_EQ(found, c.found);
    if (found) {
      EXPECT_EQ(names.front(), c.inSight.front());
    }
    EXPECT_EQ(wifi.scans, c.scans);
  }
}

TEST_F(MacSideTest, AVersion2RunWakesTheMachineAndTriggersBetweenPassesUntilItsLimit) {
  auto run = controller();
  EXPECT_FALSE(run->synchronizeMachineWiFiSetting({"Vantrel ZX-310"}, 2));
  EXPECT_THAT(notifications.seen(), ElementsAre(Pair(kOnlyUsePCModeMachineSerchEnd, false)));
  // The wake-up, then one trigger after each of the 6 passes before the limit.
  EXPECT_THAT(wifi.host.requestedJoins, ElementsAre("XLXYGB-HAFVMKYH", "XLXYGB-HAFVMKYH",
                                                    "XLXYGB-HAFVMKYH", "XLXYGB-HAFVMKYH",
                                                    "XLXYGB-HAFVMKYH", "XLXYGB-HAFVMKYH",
                                                    "XLXYGB-HAFVMKYH"));
  EXPECT_THAT(clock.sleeps(), ElementsAre(seconds(3), seconds(5), seconds(5), seconds(5),
                                          seconds(5), seconds(5), seconds(5)));
  EXPECT_EQ(currentSSID(), "HomeNet");  // never left
}

// Pauses the search until 100 seconds have passed, as a user who cancels and resumes.
class ResumingClock : public FakeClock {
 public:
  void sleepFor(Duration d) override {
    FakeClock::sleepFor(d);
    if (setter && elapsed() >= seconds(100)) setter->stopSerchFlg = false;
  }
  VTMacWiFiSetter* setter = nullptr;
};

TEST(MacSideSearch, APausedSearchDoesNotScanAndItsLimitStartsAgainOnResume) {
  ResumingClock clock;
  sim::FakeWiFi wifi;
  auto setter = VTMacWiFiSetter::create(setting());
  ASSERT_TRUE(setter);
  setter->stopSerchFlg = true;
  clock.setter = setter.get();
  EXPECT_TRUE(setter->serchMachineSSIDs(240, "DIRECT-", "OLARNRPB", 1).empty());
  // The limit starts again at the last paused pass (95 s), 5 seconds before the resume.
  EXPECT_EQ(clock.elapsed(), seconds(95 + 240));
  EXPECT_EQ(wifi.scans, 48);  // only after the resume: at 100, 105, ..., 335 seconds
  EXPECT_THAT(clock.sleeps(), Each(seconds(5)));
}

TEST_F(MacSideTest, JoiningTriesFivePassesAndARefusedJoinStillGivesTheNetworkBack) {
  sim::WiFiAccessPoint machine = accessPoint("DIRECT-a1XOHDWQUX", setting().pcOnlyModeKey);
  machine.joinable = false;
  wifi.host.accessPoints.push_back(machine);
  auto run = controller();
  EXPECT_FALSE(run->synchronizeMachineWiFiSetting({"Vantrel ZX-310"}, 2));
  EXPECT_THAT(notifications.seen(), ElementsAre(Pair(kOnlyUsePCModeMachineSerchEnd, true),
                                                Pair(kOnlyUsePCModeWiFiSettingEnd, false)));
  // The wake-up pause, then four pauses between the five join passes.
  EXPECT_THAT(clock.sleeps(), ElementsAre(seconds(3), seconds(5), seconds(5), seconds(5),
                                          seconds(5)));
  EXPECT_EQ(run->mMacWiFiSetter()->connectedMachineWiFiSSID, "DIRECT-a1XOHDWQUX");
  // The refused joins took the computer off its network; the run gave it back.
  EXPECT_EQ(currentSSID(), "HomeNet");
  EXPECT_EQ(wifi.host.storedKey, "correct horse");
}

TEST_F(MacSideTest, AMachineThatNeverAppearsOnItsNetworkFailsTheSettingAndTheNetworkComesBack) {
  LogCapture log;
  wifi.host.accessPoints.push_back(accessPoint("DIRECT-a1OLARNRPB", setting().panelModeKey));
  auto run = controller();
  EXPECT_FALSE(run->synchronizeMachineWiFiSetting({"Vantrel ZX-310"}, 1));
  EXPECT_THAT(notifications.seen(), ElementsAre(Pair(kPanelModeMachineSerchEnd, true),
                                                Pair(kPanelModeWiFiSettingEnd, false)));
  EXPECT_EQ(count(clock.sleeps(), seconds(3)), 20);  // the address wait: 20 checks, 60 seconds
  EXPECT_TRUE(log.contains("! Getting IP Address Error"));
  EXPECT_TRUE(log.contains("! Error : Setting machine information."));
  EXPECT_EQ(currentSSID(), "HomeNet");
  for (const std::string& line : log.lines()) {
    EXPECT_EQ(line.find("correct horse"), std::string::npos) << line;
    EXPECT_EQ(line.find(setting().panelModeKey), std::string::npos) << line;
  }
}

TEST_F(MacSideTest, NoHandOverChangesNothingAndNoWiFiFindsNothing) {
  auto run = controller();
  VTWiFiInfoOfMac nothing;  // never asked: no dictionary
  run->setMacWiFiSetting(nullptr).setMacWiFiSetting(&nothing);
  EXPECT_EQ(run->mMacWiFiSetter()->MacWiFiSSID, "HomeNet");
  EXPECT_EQ(run->mMachineWiFiSetter()->targetSSID, "HomeNet");

  LogCapture log;
  wifi.host.hasInterface = false;
  VTWiFiSetterController without(setting());
  EXPECT_TRUE(log.contains("Machintosh is not supported Airport"));
  EXPECT_EQ(without.mMacWiFiSetter(), nullptr);
  EXPECT_FALSE(without.synchronizeMachineWiFiSetting({"Vantrel ZX-310"}, 1));
  EXPECT_THAT(notifications.seen(), ElementsAre(Pair(kPanelModeMachineSerchEnd, false)));
}

TEST_F(MacSideTest, TheWizardsStarterRunsOnAWorkerThatPostsTheOutcome) {
  WiFiSetterStarter starter(setting());
  info.getWiFiInformationForWLANAssistant();
  starter.setMacWiFiSetting(&info);
  std::thread::id poster;
  NotificationCenter::defaultCenter().addObserver(
      &poster, kOnlyUsePCModeMachineSerchEnd,
      [&](const Notification&) { poster = std::this_thread::get_id(); });
  starter.startSynchronizeMachineWiFiSettingThread({"Vantrel ZX-310"}, kWLANAssistantOnlyUsePCMode);
  starter.controller().waitForRuns();
  NotificationCenter::defaultCenter().removeObserver(&poster);
  EXPECT_THAT(notifications.seen(), ElementsAre(Pair(kOnlyUsePCModeMachineSerchEnd, false)));
  EXPECT_NE(poster, std::this_thread::get_id());
  EXPECT_NE(poster, std::thread::id());

  starter.setStopSearch(true);
  EXPECT_TRUE(starter.controller().mMacWiFiSetter()->stopSerchFlg);
  starter.setStopSearch(false);
  EXPECT_FALSE(starter.controller().mMacWiFiSetter()->stopSerchFlg);
}

TEST_F(MacSideTest, AnOwnerGoingAwayEndsAPausedSearch) {
  auto run = controller();
  wifi.scans = 0;
  run->mMacWiFiSetter()->stopSerchFlg = true;  // the exit-setup window is open
  run->startSynchronizeMachineWiFiSettingThread({"Vantrel ZX-310"}, kWLANAssistantPanelMode);
  while (clock.elapsed() < std::chrono::minutes(10)) std::this_thread::yield();
  run.reset();  // would wait for ever if the paused search went on
  EXPECT_THAT(notifications.seen(), ElementsAre(Pair(kPanelModeMachineSerchEnd, false)));
  EXPECT_EQ(wifi.scans, 0);
  EXPECT_EQ(currentSSID(), "HomeNet");
}

TEST_F(MacSideTest, WithNothingToHandOverARunJoinsNothingAndReportsTheSettingsUnwritten) {
  wifi.host.storedKey.reset();  // the user's secret store holds no key for HomeNet
  wifi.host.accessPoints.push_back(accessPoint("DIRECT-a1XOHDWQUX", setting().pcOnlyModeKey));
  auto run = controller();
  EXPECT_FALSE(run->synchronizeMachineWiFiSetting({"Vantrel ZX-310"}, 2));
  EXPECT_THAT(notifications.seen(), ElementsAre(Pair(kOnlyUsePCModeMachineSerchEnd, true),
                                                Pair(kOnlyUsePCModeWiFiSettingEnd, false)));
  EXPECT_TRUE(wifi.host.requestedJoins.empty());
  EXPECT_EQ(wifi.scans, 0);
  EXPECT_TRUE(clock.sleeps().empty());
  EXPECT_EQ(currentSSID(), "HomeNet");
}

TEST_F(MacSideTest, TheReturnLeavesTheMachinesNetworkAlsoWithoutTheComputersByName) {
  wifi.host.accessPoints.push_back(accessPoint("DIRECT-a1XOHDWQUX", setting().pcOnlyModeKey));
  auto setter = VTMacWiFiSetter::create(setting());  // never handed the computer's network
  ASSERT_TRUE(setter);
  ASSERT_TRUE(setter->connectToMachine("DIRECT-a1XOHDWQUX", setting().pcOnlyModeKey));
  ASSERT_EQ(currentSSID(), "DIRECT-a1XOHDWQUX");
  EXPECT_TRUE(setter->revertConnection());
  EXPECT_EQ(currentSSID(), "HomeNet");
}

}  // namespace
}  // namespace vt
