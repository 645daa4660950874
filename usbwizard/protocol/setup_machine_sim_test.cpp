// The wizard's conversations with vtsim's USB printer, reached over the simulator's socket the
// way the programs reach it, with the shipped scenario of a printer with a wireless option.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "foundation/clock.h"
#include "foundation/plist.h"
#include "foundation/test_folder.h"
#include "platform/simulator/sim_requests.h"
#include "platform/simulator/sim_usb.h"
#include "sim/sim_server.h"
#include "sim/testing/scenario_entry.h"
#include "usbwizard/model/device_info.h"
#include "usbwizard/protocol/setup_machine_controller.h"

namespace vt {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;

// The machine scanned, then a WPA2 network with AES and its pass phrase chosen as the simple
// wizard does.
void scanThenChoose(TAVOSetupMachineController& controller, const std::string& ssid,
                    const std::string& key, TAVOSettingInfo& info) {
  std::int32_t status = 0;
  std::optional<Array> list = controller.getWirelessNetworkScanDataArray(status);
  ASSERT_TRUE(list);
  info.deviceInfo = TAVODeviceInfo::fromNetworkList(*list);
  TAVOUserSettings& u = info.userSettings;
  u.ssid = ssid;
  u.wlanMode = u.wlanCommMode = 1;
  u.authentication = 3;
  u.encryption = 4;
  u.networkKey = key;
  info.isSimpleWiz = true;
}

class SimulatedMachineTest : public ::testing::Test {
 protected:
  SimulatedMachineTest()
      : simulator(sim::loadScenario(
            readPlistDict(std::string(SCENARIOS_DIR) + "/usb-wireless-printer.plist"))),
        server(simulator) {
    EXPECT_TRUE(server.listen(folder.path("vtsim.sock")));
    thread = std::thread([this] { server.run(); });
    usb = std::make_unique<platform::simulator::SimUSB>(
        platform::simulator::SimChannel(folder.path("vtsim.sock")));
    previous = platform::setUSB(usb.get());
  }
  ~SimulatedMachineTest() override {
    platform::setUSB(previous);
    server.stop();
    thread.join();
  }
  std::vector<std::string> pjlLog() {
    std::vector<std::string> lines;
    for (const std::string& line : simulator.log())
      if (line.starts_with("usb zx120 pjl ")) lines.push_back(line.substr(14));
    return lines;
  }

  FakeClock clock;
  TestFolder folder;
  sim::Simulator simulator;
  sim::SimServer server;
  std::thread thread;
  std::unique_ptr<platform::simulator::SimUSB> usb;
  platform::USB* previous = nullptr;
};

TEST_F(SimulatedMachineTest, ScanGivesTheMachinesNetworks) {
  TAVOSetupMachineController controller("ZX-120");
  EXPECT_EQ(controller.wifiOptionAvailable(), "1");
  std::int32_t status = -99;
  std::optional<Array> list = controller.getWirelessNetworkScanDataArray(status);
  ASSERT_TRUE(list);
  EXPECT_EQ(status, 0);
  std::vector<std::string> names;
  for (const Value& v : *list) {
    if (v.asDict()->text("LAP") == "VAP") names.push_back(v.asDict()->text("458848.*"));
  }
  // One answer of -1, the first half of the list (up to the second network), then all of it.
  EXPECT_EQ(names, (std::vector<std::string>{"Home, 2.4$", "B\xc3\xbcro", "Home, 2.4$",
                                             "B\xc3\xbcro", "Guest", "OldWEP", "Office"}));
  EXPECT_EQ(list->front().asDict()->integer("459329"), 1);
  EXPECT_EQ(list->back().asDict()->text("459332.*"), "56-61-6e-74-72-65-6c-20-e8-a8-bc-e6-98-8e");
  EXPECT_THAT(pjlLog(), Contains("@PJL DEFAULT OBJVTNET=\"458845:31-3a\""));
}

TEST_F(SimulatedMachineTest, MixedNetworkIsSetWithTKIPAndTheKeyIsNeverLogged) {
  TAVOSetupMachineController controller("ZX-120");
  TAVOSettingInfo info;
  ASSERT_NO_FATAL_FAILURE(
      scanThenChoose(controller, "Home, 2.4$", "correct horse battery staple", info));
  TAVOUserSettings& u = info.userSettings;
  u.isEncMixedMode = true;
  std::size_t scanSleeps = clock.sleeps().size();
  EXPECT_EQ(controller.setAndGetStatusWirelessNetworkSetting(info), 0);
  EXPECT_EQ(u.encryption, 3);

  std::vector<std::string> log = pjlLog();
  EXPECT_THAT(log, Contains("@PJL DEFAULT OBJVTNET=\"458880:4\""));
  EXPECT_THAT(log, Contains("@PJL DEFAULT OBJVTNET=\"458880:3\""));
  // The capability record's MAC address went back as the scan read it.
  EXPECT_THAT(log, Contains("@PJL DEFAULT OBJVTNET=\"458971.2:00-80-92-3A-5B-7C\"").Times(2));
  EXPECT_THAT(log, Contains("@PJL DEFAULT OBJVTNET=458890 (a secret)").Times(2));
  for (const std::string& line : simulator.log())
    EXPECT_EQ(line.find("63-6f-72-72"), std::string::npos) << line;  // "corr"
  EXPECT_THAT(log, Contains("@PJL DEFAULT OBJVTNET=\"458865:12\"").Times(2));
  // Two jobs of two progress polls each, 15 seconds apart.
  auto sleeps = clock.sleeps();
  sleeps.erase(sleeps.begin(), sleeps.begin() + static_cast<std::ptrdiff_t>(scanSleeps));
  EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), Duration(15s)), 4);
}

// The machine of the wireless setup over USB: once a setting it accepted is applied, it joins the
// wireless network and is announced there as the scenario's network machine; a refused setting
// leaves it off the network.
TEST(SimulatedMachineJoining, AnAcceptedSettingAnnouncesTheMachineARefusedOneDoesNot) {
  FakeClock clock;
  for (const char* fails : {"Never", "Always"}) {
    SCOPED_TRACE(fails);
    Dict plist = readPlistDict(std::string(SCENARIOS_DIR) + "/wireless-setup-by-usb.plist");
    Dict& printer = sim::firstMachine(plist, "USBPrinters");
    printer.find("Wireless")->asDict()->set("Fails", fails);
    printer.set("Plugged", true);
    TestFolder folder;
    sim::Simulator simulator(sim::loadScenario(plist));
    sim::SimServer server(simulator);
    ASSERT_TRUE(server.listen(folder.path("vtsim.sock")));
    std::thread thread([&] { server.run(); });
    platform::simulator::SimChannel channel(folder.path("vtsim.sock"));
    platform::simulator::SimUSB usb(channel);
    platform::USB* previous = platform::setUSB(&usb);
    auto announced = [&] {
      auto reply = platform::simulator::call<platform::simulator::wire::DNSSDBrowse>(
          channel, {.type = "_pdl-datastream._tcp"});
      return reply && !reply->services.empty();
    };
    EXPECT_FALSE(announced());

    TAVOSetupMachineController controller("ZX-350");
    TAVOSettingInfo info;
    ASSERT_NO_FATAL_FAILURE(scanThenChoose(controller, "HomeNet", "correct horse", info));
    const bool accepted = std::string(fails) == "Never";
    EXPECT_EQ(controller.setAndGetStatusWirelessNetworkSetting(info) == 0, accepted);
    EXPECT_EQ(announced(), accepted);
    std::vector<std::string> log = simulator.log();
    EXPECT_EQ(std::count(log.begin(), log.end(),
                         "usb zx350 joined the wireless network as zx350-wireless"),
              accepted ? 1 : 0);

    platform::setUSB(previous);
    server.stop();
    thread.join();
  }
}

}  // namespace
}  // namespace vt
