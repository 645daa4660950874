// The USB printer channel (the USB watch and the device controller) on the libusb backend, the
// machines on umockdev's emulated bus (platform/linux/testing/umockdev_bus.h).

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "devices/pjl/usb_monitor_agent.h"
#include "devices/usb/usb_device_controller.h"
#include "devices/usb/usb_printer_list.h"
#include "devices/usb/usb_watch.h"
#include "foundation/bundle.h"
#include "foundation/files.h"
#include "foundation/plist.h"
#include "foundation/test_folder.h"
#include "platform/linux/libusb_usb.h"
#include "platform/linux/testing/umockdev_bus.h"
#include "sim/storage_mode_label_printer.h"
#include "sim/usb_printer.h"

namespace vt {
namespace {

using namespace std::chrono_literals;
using platform::testing::UmockdevBus;

class ChannelOverUmockdev : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.available()) << "run under umockdev-wrapper";
    makeDirectories(bundle_.path("Resources"));
    ASSERT_TRUE(writePlistAtomically(bundle_.path("Resources/VTUSBVendor.plist"),
                                     Dict{{"VendorID", 0x2A5E}}));
    Bundle::setMainPath(bundle_.root());
  }
  void TearDown() override {
    VTUSBWatchStop();
    Bundle::setMainPath("");
    if (usb_) platform::setUSB(previous_);
  }
  // The libusb backend, made once the machines attached before it are on the bus.
  void useLibusb() {
    usb_ = std::make_unique<platform::LibusbUSB>();
    previous_ = platform::setUSB(usb_.get());
  }
  void startWatch() {
    ASSERT_EQ(
        VTUSBWatchStart(
            [this](const VTUSBWatchEntry& e) { added_.push_back(e.deviceURI.value_or("-")); },
            [this](const VTUSBWatchEntry& e) { removed_.push_back(e.deviceURI.value_or("-")); }),
        0u);
  }
  // Runs the loop until the condition holds, for a few seconds at most.
  template <typename Condition>
  void runUntil(Condition condition) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
      RunLoop::current().runFor(20ms);
    }
  }
  std::unique_ptr<VTUSBDeviceController> controllerFor(const sim::USBPrinter& machine) {
    return VTUSBDeviceController::initWithDeviceURIDict(Dict{
        {"VendorName", "Acme"}, {"ModelName", "XJ 100"}, {"SerialNumber", *machine.serialNumber}});
  }

  TestFolder bundle_;
  UmockdevBus bus_;
  std::unique_ptr<platform::LibusbUSB> usb_;
  platform::USB* previous_ = nullptr;
  std::vector<std::string> added_, removed_;
};

TEST_F(ChannelOverUmockdev, WatchAnnouncesPrintersArrivingAndLeaving) {
  auto present = std::make_shared<sim::USBPrinter>();
  bus_.attach(present, {{0, "usblp"}});
  useLibusb();
  startWatch();
  EXPECT_EQ(added_, (std::vector<std::string>{"usb://Acme/XJ%20100?serial=0A1B"}));
  auto later = std::make_shared<sim::USBPrinter>();
  later->locationID = 0x1D200000;
  later->serialNumber = "0C2D";
  bus_.attach(later, {{0, "usblp"}});
  runUntil([&] { return added_.size() == 2; });
  ASSERT_EQ(added_.size(), 2u);
  EXPECT_EQ(added_[1], "usb://Acme/XJ%20100?serial=0C2D");
  bus_.unplug(present);
  runUntil([&] { return !removed_.empty(); });
  EXPECT_EQ(removed_, (std::vector<std::string>{added_[0]}));
  EXPECT_EQ(bus_.driver(later, 0), "usblp");  // the kernel's printer driver is back
}

TEST_F(ChannelOverUmockdev, ControllerFindsThePrinterAndSendsOnlyTheRestOfAPartWrite) {
  auto printer = std::make_shared<sim::USBPrinter>();
  printer->languages = {0x0407};
  printer->refusesOtherLanguages = true;  // the serial number only in the device's language
  printer->writeChunk = 16;
  bus_.attach(printer, {{0, "usblp"}});
  useLibusb();
  auto controller = controllerFor(*printer);
  ASSERT_EQ(controller->openUSBDevice(), platform::kUSBReturnSuccess);
  EXPECT_EQ(bus_.detaches(printer, 0), 2);  // for the device ID, then while held
  std::string job(40, 'j');
  ASSERT_EQ(controller->writePipeWithBuffer(reinterpret_cast<const std::uint8_t*>(job.data()),
                                            static_cast<std::uint32_t>(job.size()), 5, 10),
            platform::kUSBReturnSuccess);
  EXPECT_EQ(printer->written(), job);
  EXPECT_EQ(bus_.writes(printer), (std::vector<std::uint32_t>{40, 24, 8}));
  controller->closeUSBDevice();
  EXPECT_EQ(bus_.driver(printer, 0), "usblp");
}

TEST_F(ChannelOverUmockdev, PrinterHeldElsewhereIsBusyUntilReleased) {
  auto printer = std::make_shared<sim::USBPrinter>();
  printer->setBusyUntil(clock().now() + 1h);
  bus_.attach(printer, {});
  useLibusb();
  auto controller = controllerFor(*printer);
  EXPECT_EQ(controller->openUSBDevice(), platform::kUSBReturnExclusiveAccess);
  printer->setBusyUntil({});
  EXPECT_EQ(controller->openUSBDevice(), platform::kUSBReturnSuccess);
  controller->closeUSBDevice();
}

TEST_F(ChannelOverUmockdev, PJLExchangeWaitsOutAPrinterHeldElsewhere) {
  auto printer = std::make_shared<sim::USBPrinter>();
  printer->setBusyUntil(clock().now() + 500ms);
  bus_.attach(printer, {});
  useLibusb();
  auto agent = VTUSBMonitorAgent::initWithDeviceURIAndPrinterID("usb://Acme/XJ%20100?serial=0A1B");
  ASSERT_TRUE(agent);
  const std::string question = "@PJL INFO VTFIRMWARE\r\n";
  std::vector<std::uint8_t> reply(2048);
  std::size_t size = reply.size();
  // Busy at first: the open is tried again until the printer is free, then the exchange runs.
  ASSERT_EQ(agent->commDeviceBidirectional(reinterpret_cast<const std::uint8_t*>(question.data()),
                                           question.size(), reply.data(), size, 5, 10),
            platform::kUSBReturnSuccess);
  std::string answer(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(size));
  EXPECT_NE(answer.find("FIRMVER=\"1.23\""), std::string::npos) << answer;
  std::vector<std::uint8_t> claims = bus_.claims(printer);
  EXPECT_FALSE(claims.empty());
  for (std::uint8_t claimed : claims) EXPECT_EQ(claimed, 0);
}

TEST_F(ChannelOverUmockdev, StorageOnInterfaceZeroKeepsTheMachineOut) {
  // A composite machine with its card reader on interface 0 and its printer on 1: the channel
  // only ever takes interface 0, so the machine is not used, and its disk is left alone.
  auto machine = std::make_shared<sim::USBPrinter>();
  machine->interfaces = {{0, 8, 6, {{{0x01}, {0x82}}}}, {1, 7, 1, {{{0x03}, {0x84}}}}};
  bus_.attach(machine, {{0, "usb-storage"}, {1, "usblp"}});
  useLibusb();
  auto controller = controllerFor(*machine);
  EXPECT_EQ(controller->openUSBDevice(), platform::kUSBNoMatchingDevice);
  EXPECT_TRUE(VTUSBListPrinters().empty());  // nor does the watch offer it
  for (std::uint8_t claimed : bus_.claims(machine)) EXPECT_NE(claimed, 0);
  EXPECT_EQ(bus_.detaches(machine, 0), 0);
  EXPECT_EQ(bus_.driver(machine, 0), "usb-storage");
}

TEST_F(ChannelOverUmockdev, StorageModeLabelPrinterComesBackAsAPrinter) {
  TestFolder volumes;
  sim::StorageModeLabelPrinter label("Vantrel", "LQ-500", volumes.root());
  ASSERT_TRUE(writePlistAtomically(bundle_.path("Resources/VTUSBVendor.plist"),
                                   Dict{{"VendorID", label.printer()->vendorID}}));
  bus_.attach(label.storageDrive(), {{0, "usb-storage"}});
  useLibusb();
  startWatch();
  // As a drive it has no device ID: nothing is announced, and the drive is never taken.
  EXPECT_TRUE(added_.empty());
  EXPECT_TRUE(bus_.claims(label.storageDrive()).empty());
  EXPECT_EQ(bus_.detaches(label.storageDrive(), 0), 0);
  bus_.unplug(label.storageDrive());
  bus_.attach(label.printer(), {{0, "usblp"}});
  runUntil([&] { return !added_.empty(); });
  ASSERT_EQ(added_.size(), 1u);
  EXPECT_EQ(added_[0], "usb://Vantrel/LQ-500?serial=LQ0001");
  bool printerFace = false;
  for (const auto& device : platform::usb().devices()) {
    printerFace |= device->productID() == sim::StorageModeLabelPrinter::kPrinterProductID;
    EXPECT_NE(device->productID(), sim::StorageModeLabelPrinter::kStorageModeProductID);
  }
  EXPECT_TRUE(printerFace);
}

}  // namespace
}  // namespace vt
