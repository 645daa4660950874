#include "wlanwizard/usbwatch/vt_wireless_usb_utility.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "foundation/clock.h"
#include "foundation/files.h"
#include "foundation/notification_center.h"
#include "foundation/run_loop.h"
#include "foundation/test_folder.h"
#include "platform/fake/fake_system.h"
#include "sim/fake/fake_usb.h"
#include "sim/storage_mode_label_printer.h"

namespace vt {
namespace {

using namespace std::chrono_literals;
using sim::USBPrinter;

const std::vector<std::string> kModels{"Vantrel ZX-310", "Vantrel LQ-500"};

std::shared_ptr<USBPrinter> machine(std::optional<std::string> deviceID,
                                    std::uint16_t vendor = 0x2A5E, std::uint16_t product = 0x0101) {
  auto p = std::make_shared<USBPrinter>();
  p->deviceID = std::move(deviceID);
  p->vendorID = vendor;
  p->productID = product;
  return p;
}

// What the wizard hears: "+MODEL" for each machine online, "-" for offline.
class USBUtilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    system.root = folder.root();
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(this, kUSBTargetDeviceOnline, [this](const Notification& n) {
      heard.push_back("+" + *static_cast<const std::string*>(n.object));
    });
    center.addObserver(this, kUSBTargetDeviceOffline,
                       [this](const Notification& n) { heard.push_back(n.object ? "-?" : "-"); });
  }
  void TearDown() override {
    VTWirelessUSBUtilityStopMonitoring();
    NotificationCenter::defaultCenter().removeObserver(this);
  }
  void start(const std::vector<std::string>& models = kModels) {
    ASSERT_EQ(VTWirelessUSBUtility().startMonitoringUSBDevice(models), 0);
  }
  void runFor(Duration d) { RunLoop::current().runFor(d); }

  TestFolder folder;
  FakeClock clock;
  platform::FakeSystem system;
  sim::FakeUSB usb;
  std::vector<std::string> heard;
};

TEST_F(USBUtilityTest, MachinePluggedInBeforeTheStartIsReportedDuringIt) {
  usb.attach(machine("MFG:Vantrel;CMD:PJL;MDL:ZX-310;CLS:PRINTER;"));
  start();
  EXPECT_EQ(heard, (std::vector<std::string>{"+ZX-310"}));
}

TEST_F(USBUtilityTest, ArrivalThenRemovalStopsTheWatch) {
  start();
  auto zx = machine("MFG:Vantrel;MDL:ZX-310;");
  usb.attach(zx);
  runFor(1s);
  EXPECT_EQ(heard, (std::vector<std::string>{"+ZX-310"}));
  usb.detach(zx);
  runFor(1s);
  EXPECT_EQ(heard, (std::vector<std::string>{"+ZX-310", "-"}));
  // The removal stopped the watch: a machine that comes now is not reported.
  usb.attach(machine("MFG:Vantrel;MDL:LQ-500;"));
  runFor(1s);
  EXPECT_EQ(heard.size(), 2u);
  VTWirelessUSBUtilityStopMonitoring();  // stopping again is harmless
}

TEST_F(USBUtilityTest, OnlyMachinesWhoseIdentityEqualsAModelNameAreReported) {
  struct Case {
    std::optional<std::string> deviceID;
    std::uint16_t vendor;
    bool reported;
  } cases[] = {
      {"MFG:Vantrel;MDL:LQ-500;", 0x2A5E, true},
      {"MFG:Vantrel;CMD:PJL;MDL:LQ-500\";", 0x1234, true},  // the value ends at a double quote
      {"MDL:LQ-500;", 0x2A5E, false},                       // no "MFG:"
      {"MANUFACTURER:Vantrel;MDL:LQ-500;", 0x2A5E, false},
      {"MFG:Vantrel;MODEL:LQ-500;", 0x2A5E, false},
      {"MFG:Vantrel;MDL:LQ-5000;", 0x2A5E, false},  // another model
      {"MFG:vantrel;MDL:lq-500;", 0x2A5E, false},   // names compare case-sensitively
      {"MFG:Vantrel ;MDL:LQ-500;", 0x2A5E, false},
      {"MFG:Vantrel;MDL:LQ-500\xC3\xA9;", 0x2A5E, false},  // not ASCII
      {"MFG:Vantrel;MDL:LQ-500;", 0x05AC, false},          // the computer's own devices
      {std::nullopt, 0x2A5E, false},                       // the identifier request fails
  };
  start();
  for (const Case& c : cases) {
    heard.clear();
    auto device = machine(c.deviceID, c.vendor);
    usb.attach(device);
    runFor(1s);
    EXPECT_EQ(heard, c.reported ? std::vector<std::string>{"+LQ-500"} : std::vector<std::string>{})
        << c.deviceID.value_or("(none)");
    // Only a reported machine has the watch listening for its removal.
    usb.detach(device);
    runFor(1s);
    if (c.reported) start();
  }
}

TEST_F(USBUtilityTest, EachStartReplacesTheWatchThatRuns) {
  start();
  start(std::vector<std::string>{"Vantrel ZX-310"});
  usb.attach(machine("MFG:Vantrel;MDL:LQ-500;"));
  usb.attach(machine("MFG:Vantrel;MDL:ZX-310;"));
  runFor(1s);
  EXPECT_EQ(heard, (std::vector<std::string>{"+ZX-310"}));  // once, and only for the new list
}

TEST_F(USBUtilityTest, InterruptSignalStopsTheWatch) {
  start();
  auto zx = machine("MFG:Vantrel;MDL:ZX-310;");
  usb.attach(zx);
  runFor(1s);
  ASSERT_EQ(heard.size(), 1u);
  ASSERT_EQ(::raise(SIGINT), 0);
  // The stop comes through the loop from the signal's listener.
  for (int i = 0; i < 100 && heard.size() == 1; ++i) {
    std::this_thread::sleep_for(10ms);
    runFor(10ms);
    usb.attach(machine("MFG:Vantrel;MDL:LQ-500;"));
    runFor(10ms);
  }
  usb.detach(zx);
  runFor(1s);
  EXPECT_EQ(heard.size(), 1u);
}

TEST_F(USBUtilityTest, WatchThatCannotStartFails) {
  struct NoRegistry : sim::FakeUSB {
    std::unique_ptr<platform::USBNotification> addMatchingNotification(RunLoop&,
                                                                       ArrivalHandler) override {
      return nullptr;
    }
  } broken;
  testing::internal::CaptureStdout();
  EXPECT_EQ(VTWirelessUSBUtility().startMonitoringUSBDevice(kModels), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERR: Couldn't create a master IOKit Port(e00002bc)\n");
}

// A label printer in storage mode is released 3 seconds after it arrives, without the loop
// waiting, and comes back as a printer.
TEST_F(USBUtilityTest, StorageModeLabelPrinterIsReleasedAndComesBackAsAPrinter) {
  sim::StorageModeLabelPrinter lq("Vantrel", "LQ-500", system.volumeFolders().front());
  ASSERT_TRUE(lq.mountVolume());
  // The machine's side: it acts on the control file as soon as the command is in it.
  RunLoop::TimerId follower = RunLoop::current().addRepeatingTimer(100ms, [&] {
    if (!lq.releaseIfCommanded()) return;
    usb.detach(lq.storageDrive());
    usb.attach(lq.printer());
  });
  // Another storage drive without identifier is ignored: only product 0x2065 is released.
  auto otherDrive = machine(std::nullopt, 0x2A5E, 0x2066);
  usb.attach(otherDrive);
  usb.attach(lq.storageDrive());
  TimePoint began = clock.now();
  start(std::vector<std::string>{"Vantrel ZX-100", "Vantrel LQ-500"});
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(clock.sleeps().empty());  // the start did not wait

  bool answered = false;  // the loop keeps serving during the wait
  RunLoop::current().postAfter(1s, [&] { answered = true; });
  runFor(2900ms);
  EXPECT_TRUE(answered);
  EXPECT_EQ(readFile(lq.controlFilePath()), "");
  EXPECT_TRUE(lq.inStorageMode());

  runFor(1s);
  EXPECT_FALSE(lq.inStorageMode());
  EXPECT_FALSE(fileExists(lq.volumePath()));
  EXPECT_EQ(heard, (std::vector<std::string>{"+LQ-500"}));
  EXPECT_GE(clock.now() - began, 3s);
  RunLoop::current().cancelTimer(follower);
}

}  // namespace
}  // namespace vt
