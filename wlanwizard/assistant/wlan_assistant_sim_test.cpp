// Whole WLAN assistant runs against the simulator's machines in setup mode, reached the way the
// programs reach them: the simulator's Wi-Fi, DNS-SD and SNMP backends over its socket. Time runs
// twenty times faster than real time, so that the browsing on the main loop, the confirmation
// threads and the assistant's worker still meet as they do in a real run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "devices/snmp/maker_objects.h"
#include "foundation/clock.h"
#include "foundation/log.h"
#include "foundation/plist.h"
#include "foundation/run_loop.h"
#include "platform/simulator/sim_datagram.h"
#include "platform/simulator/sim_dnssd.h"
#include "platform/simulator/sim_wifi.h"
#include "sim/testing/served_simulator.h"
#include "wifi/wifi_info_of_mac.h"
#include "wlanwizard/assistant/vt_wifi_setter_controller.h"

namespace vt {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::IsSupersetOf;

sim::Scenario shipped(const std::string& name) {
  return sim::loadScenario(readPlistDict(std::string(SCENARIOS_DIR) + "/" + name + ".plist"), {},
                           SCENARIOS_DIR);
}

const WLANAssistantSetting& setting() {
  static const WLANAssistantSetting s = readWLANAssistantSetting(WLAN_ASSISTANT_RESOURCE);
  return s;
}

std::string withIndex(const char* base, int index) {
  return std::string(base) + "." + std::to_string(index);
}

// The simulator's backends installed for the test's length.
class Backends {
 public:
  explicit Backends(const sim::Served& served)
      : wifi(served.channel()), dnssd(served.channel()), datagram(served.channel()) {
    previousWiFi_ = platform::setWiFi(&wifi);
    previousDnsSd_ = platform::setDnsSd(&dnssd);
    previousDatagram_ = platform::setDatagramExchange(&datagram);
  }
  ~Backends() {
    // This body runs before the members are destroyed, so the process is not left pointing at a
    // backend that is gone.
    platform::setWiFi(previousWiFi_);
    platform::setDnsSd(previousDnsSd_);
    platform::setDatagramExchange(previousDatagram_);
  }
  std::string currentSSID() {
    std::optional<platform::WiFiNetwork> n = wifi.currentNetwork("wlan0");
    return n ? std::string(n->ssid.begin(), n->ssid.end()) : "(none)";
  }

  platform::simulator::SimWiFi wifi;
  platform::simulator::SimDnsSd dnssd;
  platform::simulator::SimDatagramExchange datagram;

 private:
  platform::WiFi* previousWiFi_;
  platform::DnsSd* previousDnsSd_;
  platform::DatagramExchange* previousDatagram_;
};

class OnTheSimulator : public ::testing::Test {
 protected:
  // One run on a worker while this (the main) thread runs its loop, as the wizard's does.
  bool run(VTWiFiSetterController& controller, int version) {
    // Atomic because the loop below polls it while the worker runs; result can be a plain bool as
    // it is read only after the join.
    std::atomic<bool> done{false};
    bool result = false;
    std::thread worker([&] {
      result = controller.synchronizeMachineWiFiSetting({"Vantrel ZX-310"}, version);
      done = true;
    });
    while (!done) RunLoop::current().runFor(std::chrono::milliseconds(100));
    worker.join();
    return result;
  }
  // The controller handed the host's network as the simulator's Wi-Fi gives it.
  std::unique_ptr<VTWiFiSetterController> controller() {
    auto c = std::make_unique<VTWiFiSetterController>(setting());
    // Asked before the hand-over, because setMacWiFiSetting ignores an info object that has no
    // dictionary yet.
    info.getWiFiInformationForWLANAssistant();
    c->setMacWiFiSetting(&info);
    return c;
  }
  // The Sets the setup network's agent took, in order, without the address.
  static std::vector<std::string> setsAt(const std::vector<std::string>& log,
                                         const std::string& address) {
    std::vector<std::string> sets;
    std::string prefix = "snmp " + address + " set ";
    for (const std::string& line : log)
      if (line.rfind(prefix, 0) == 0) sets.push_back(line.substr(prefix.size()));
    return sets;
  }
  static void expectNoKeyIn(const std::vector<std::string>& lines, const std::string& userKey) {
    for (const std::string& line : lines) {
      for (const std::string& key : {userKey, setting().panelModeKey, setting().pcOnlyModeKey,
                                     setting().triggerDummyKey})
        EXPECT_EQ(line.find(key), std::string::npos) << line;
    }
  }

  ScaledClock clock{20};  // twenty times faster than real time
  LogCapture capture;
  VTWiFiInfoOfMac info;
};

// The machine's MAC address (its bytes hold a NUL) as the request log shows it: in hexadecimal.
const std::string kMACInLog = "hex 02-00-5e-10-20-30";
std::string text(const std::string& s) {
  return "\"" + s + "\"";
}

TEST_F(OnTheSimulator, Version2PutsTheMachineOnTheUsersNetworkThroughALostConnection) {
  sim::Served served(shipped("wlan-assistant"));
  Backends backends(served);
  auto assistant = controller();
  EXPECT_TRUE(run(*assistant, 2));
  std::vector<std::string> log = served.log();

  EXPECT_THAT(setsAt(log, "127.0.0.60"),
              ElementsAreArray({
                  std::string(kWLANOptionMACAddressOID) + " " + kMACInLog,
                  std::string(kWLANOptionModeOID) + " 5",
                  std::string(kWLANOptionSSIDOID) + " " + text("HomeNet"),
                  std::string(kWLANOptionApplyOID) + " 1",
                  std::string(kWLANAuthenticationOID) + " 3",
                  std::string(kWLANEncryptionOID) + " 8",
                  std::string(kWLANWPAKeyOID) + " (a secret)",
                  withIndex(kWLANInterfaceAddressModeBaseOID, 3) + " 0",
                  std::string(kWLANSwitchOverOID) + " " + kMACInLog,
                  std::string(kWLANReportModeOID) + " 4",
                  std::string(kWLANReportStartOID) + " 1",
                  std::string(kWLANSetupEndOID) + " 1",
              }));
  // The machine checked the unscrambled key against HomeNet's before it reported success.
  const std::string setup = "DIRECT-a1b2XOHDWQUX";
  EXPECT_THAT(log, IsSupersetOf({std::string("wifi request-join XLXYGB-HAFVMKYH"),
                                 "snmp 127.0.0.60 get " + std::string(kWLANReportStatusOID) +
                                     " (connection lost)",
                                 std::string("setup zx310-setup joined the user's network"),
                                 std::string("wifi leave")}));
  EXPECT_EQ(std::count(log.begin(), log.end(), "wifi join " + setup + " joined"), 2);
  EXPECT_EQ(backends.currentSSID(), "HomeNet");
  expectNoKeyIn(log, "correct horse");
  expectNoKeyIn(capture.lines(), "correct horse");

  // The machine is now announced on the user's network, where the assistant finds it.
  std::vector<std::string> found;
  auto browse = backends.dnssd.startBrowse("_pdl-datastream._tcp", [&](const platform::BrowseEvent& e) {
    if (e.flags == 0) found.push_back(e.service->name.value_or(""));
  });
  RunLoop::current().runFor(std::chrono::seconds(2));
  backends.dnssd.stopBrowse(browse);
  EXPECT_THAT(found, Contains("Vantrel ZX-310 wireless"));
}

TEST_F(OnTheSimulator, Version1WritesBothWEPFormsScrambledAndTheMachineTakesThem) {
  struct Case {
    std::string key;
    int sizeType, encodeType;
  } cases[] = {
      {"abcde", 1, 2},
      {"0123456789abc", 2, 2},
      {"0123456789", 1, 1},
      {"00112233445566778899AaBbCc", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    sim::Scenario scenario = shipped("wlan-assistant-two-machines");
    sim::WiFiAccessPoint& home = scenario.wifi.accessPoints.front();
    home.security = 1;
    home.key = c.key;
    scenario.wifi.current = home;
    scenario.wifi.storedKey = c.key;
    sim::Served served(std::move(scenario));
    Backends backends(served);
    auto assistant = controller();
    EXPECT_TRUE(run(*assistant, 1));
    std::vector<std::string> sets = setsAt(served.log(), "127.0.0.60");
    EXPECT_THAT(sets, IsSupersetOf({
                          std::string(kWLANAuthenticationOID) + " 1",
                          std::string(kWLANEncryptionOID) + " 2",
                          std::string(kWLANWEPKeyIndexOID) + " 1",
                          withIndex(kWLANWEPSizeTypeBaseOID, 1) + " " + std::to_string(c.sizeType),
                          withIndex(kWLANWEPEncodeTypeBaseOID, 1) + " " +
                              std::to_string(c.encodeType),
                          withIndex(kWLANWEPKeyBaseOID, 1) + " (a secret)",
                      }));
    EXPECT_THAT(served.log(), Contains("wifi join DIRECT-a1b2OLARNRPB joined"));
    EXPECT_EQ(backends.currentSSID(), "HomeNet");
    expectNoKeyIn(served.log(), c.key);
  }
  expectNoKeyIn(capture.lines(), "abcde");
}

// Each block has its own simulator and controller, but the log capture is shared, so the blocks
// look for different messages.
TEST_F(OnTheSimulator, FailedSettingsGiveTheComputersNetworkBack) {
  {
    SCOPED_TRACE("shared-key WEP cannot be written");
    sim::Served served(shipped("wlan-assistant-two-machines"));
    Backends backends(served);
    auto assistant = controller();
    // Replaces only the machine's target, and has to follow controller(), whose hand-over would
    // otherwise overwrite it. The computer's own side still holds the network it was handed.
    assistant->mMachineWiFiSetter()->setSSID("HomeNet", "shared", "WEP", "abcde");
    EXPECT_FALSE(run(*assistant, 1));
    EXPECT_TRUE(capture.contains("! Set AP Error"));
    // The encryption was written and the report mode was not, which places the failure between
    // those two steps.
    EXPECT_THAT(setsAt(served.log(), "127.0.0.60"),
                Contains(std::string(kWLANEncryptionOID) + " 2"));
    EXPECT_THAT(setsAt(served.log(), "127.0.0.60"),
                ::testing::Not(Contains(std::string(kWLANReportModeOID) + " 4")));
    EXPECT_EQ(backends.currentSSID(), "HomeNet");
  }
  {
    SCOPED_TRACE("the machine reports failure 7");
    sim::Served served(shipped("wlan-assistant-setting-refused"));
    Backends backends(served);
    auto assistant = controller();
    EXPECT_FALSE(run(*assistant, 2));
    EXPECT_TRUE(capture.contains("! Set WLAN report Error"));
    std::vector<std::string> sets = setsAt(served.log(), "127.0.0.60");
    // Here the report was started; its failure must keep the setup-end Set from being sent.
    EXPECT_THAT(sets, Contains(std::string(kWLANReportStartOID) + " 1"));
    EXPECT_THAT(sets, ::testing::Not(Contains(std::string(kWLANSetupEndOID) + " 1")));
    EXPECT_EQ(backends.currentSSID(), "HomeNet");
    EXPECT_THAT(served.log(), ::testing::Not(Contains("setup zx310-setup joined the user's network")));
  }
}

TEST_F(OnTheSimulator, TheMachineRefusesAWrongSettingAndTheRunStopsThere) {
  struct Case {
    const char* what;
    std::string authentication, encryption, key;
    std::optional<std::int64_t> encryptType, sizeType;
    std::string refused;  // the Set the machine refuses on every try
  } cases[] = {
      {"an encryption code the machine lacks", "WPAWPA2", "AES", "correct horse", 3, {},
       std::string(kWLANEncryptionOID) + " 3"},
      {"WEP under WPA/WPA2", "WPAWPA2", "AES", "correct horse", 2, {},
       std::string(kWLANEncryptionOID) + " 2"},
      {"a size type the machine lacks", "open", "WEP", "abcde", {}, 3,
       withIndex(kWLANWEPSizeTypeBaseOID, 1) + " 3"},
      {"a 64-bit key named 128-bit", "open", "WEP", "abcde", {}, 2,
       withIndex(kWLANWEPKeyBaseOID, 1) + " (a secret)"},
      {"a WPA key shorter than 8 characters", "WPAWPA2", "AES", "short", {}, {},
       std::string(kWLANWPAKeyOID) + " (a secret)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    sim::Served served(shipped("wlan-assistant-two-machines"));
    Backends backends(served);
    auto assistant = controller();
    VTMachineWiFiSetter& machine = *assistant->mMachineWiFiSetter();
    machine.setSSID("HomeNet", c.authentication, c.encryption, c.key);
    if (c.encryptType) machine.targetEncryptType = c.encryptType;
    if (c.sizeType) machine.targetNetworkKeyWEPSizeType = c.sizeType;
    EXPECT_FALSE(run(*assistant, 1));
    EXPECT_TRUE(log.contains("! Set AP Error"));
    std::vector<std::string> sets = setsAt(served.log(), "127.0.0.60");
    // Each time the settings are written, the authentication is taken at once, while the
    // refused Set is sent again and again until the writer gives up; nothing after it is written.
    const std::string taken = std::string(kWLANAuthenticationOID) + " " +
                              (c.authentication == "open" ? "1" : "3");
    auto times = std::count(sets.begin(), sets.end(), taken);
    EXPECT_GE(times, 1);
    EXPECT_GT(std::count(sets.begin(), sets.end(), c.refused), times);
    EXPECT_EQ(sets.back(), c.refused);
    EXPECT_EQ(backends.currentSSID(), "HomeNet");
  }
}

TEST_F(OnTheSimulator, TwoMachinesInSightOrNoneAndARefusedJoinEndTheRunUnset) {
  struct Case {
    const char* scenario;
    // The search's outcome, not the run's, as every run here fails. It decides the joins expected:
    // none when the search fails, five when a machine is found, one for each joining pass.
    bool found;
  } cases[] = {{"wlan-assistant-two-machines", false},
               {"wlan-assistant-never-found", false},
               {"wlan-assistant-join-refused", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    sim::Served served(shipped(c.scenario));
    Backends backends(served);
    auto assistant = controller();
    EXPECT_FALSE(run(*assistant, 2));
    std::vector<std::string> log = served.log();
    // rfind with position 0 tests for a prefix, so the trigger's "wifi request-join" lines are not
    // counted.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("wifi join DIRECT-", 0) == 0; }),
              c.found ? 5 : 0);
    EXPECT_TRUE(setsAt(log, "127.0.0.60").empty());
    EXPECT_EQ(backends.currentSSID(), "HomeNet");
  }
}

TEST_F(OnTheSimulator, AComputerNetworkThatCannotBeHandedOverStartsNoRun) {
  struct Case {
    const char* what;
    std::function<void(sim::HostWiFi&)> change;
  } cases[] = {
      {"a manual IPv4 address", [](sim::HostWiFi& w) { w.ipv4Method = "Manual"; }},
      {"WPA3 Personal", [](sim::HostWiFi& w) { w.current->security = 5; }},
      {"no stored key", [](sim::HostWiFi& w) { w.storedKey.reset(); }},
  };
  for (const Case& c : cases) {
    for (int version : {1, 2}) {
      SCOPED_TRACE(std::string(c.what) + ", version " + std::to_string(version));
      sim::Scenario scenario = shipped("wlan-assistant");
      c.change(scenario.wifi);
      sim::Served served(std::move(scenario));
      Backends backends(served);
      auto assistant = controller();
      EXPECT_FALSE(run(*assistant, version));
      std::vector<std::string> log = served.log();
      EXPECT_EQ(std::count_if(log.begin(), log.end(),
                              [](const std::string& l) {
                                return l.rfind("wifi join", 0) == 0 ||
                                       l.rfind("wifi request-join", 0) == 0;
                              }),
                0);
      EXPECT_TRUE(setsAt(log, "127.0.0.60").empty());
      EXPECT_EQ(backends.currentSSID(), "HomeNet");
    }
  }
}

}  // namespace
}  // namespace vt
