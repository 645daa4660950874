// vtdiag's USB roads end to end on the libusb backend: vtdiag runs as its own process under the
// same preload, so that its libusb reaches the machines of this test's emulated bus.

#include <gtest/gtest.h>

#include <string>

#include "foundation/process.h"
#include "platform/linux/testing/umockdev_bus.h"
#include "sim/usb_printer.h"

namespace vt {
namespace {

using platform::testing::UmockdevBus;

class VtdiagOverUmockdev : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.available()) << "run under umockdev-wrapper";
    printer_->wireless.accessPoints = {{.ssid = "Home"}, {.ssid = "Office", .channel = 11}};
    bus_.attach(printer_, {{0, "usblp"}});
  }
  std::string vtdiag(const std::vector<std::string>& arguments, int expectedStatus = 0) {
    std::string output;
    ProcessResult r = runProcessCapturingOutput(VTDIAG_PATH, arguments, output);
    EXPECT_TRUE(r.exitedNormally());
    EXPECT_EQ(r.exitStatus, expectedStatus) << arguments[0] << " " << arguments[1];
    return output;
  }

  UmockdevBus bus_;
  std::shared_ptr<sim::USBPrinter> printer_ = std::make_shared<sim::USBPrinter>();
};

TEST_F(VtdiagOverUmockdev, UsbListWithTheMediumsVendors) {
  EXPECT_EQ(vtdiag({"usb", "list"}), "usb://Acme/XJ%20100?serial=0A1B\tAcme\tXJ 100\n");
  EXPECT_EQ(bus_.driver(printer_, 0), "usblp");  // the printer driver is back afterwards
}

TEST_F(VtdiagOverUmockdev, UsbPjlExchange) {
  std::string reply =
      vtdiag({"usb", "pjl", "usb://Acme/XJ%20100?serial=0A1B", "@PJL INFO VTFIRMWARE\\r\\n"});
  EXPECT_NE(reply.find("FIRMVER=\"1.23\""), std::string::npos) << reply;
  EXPECT_NE(printer_->written().find("@PJL INFO VTFIRMWARE\r\n"), std::string::npos);
}

TEST_F(VtdiagOverUmockdev, TavoScanGivesTheMachinesNetworks) {
  std::string plist = vtdiag({"tavo", "scan", "XJ 100"});
  EXPECT_NE(plist.find("Home"), std::string::npos) << plist;
  EXPECT_NE(plist.find("Office"), std::string::npos) << plist;
}

}  // namespace
}  // namespace vt
