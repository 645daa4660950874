// The device screen's USB search on the libusb backend: the machines are printers on umockdev's
// emulated bus (platform/linux/testing/umockdev_bus.h), reached through the real libusb.

#include <gtest/gtest.h>

#include <QTableWidget>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "assistant/catalog/testing/test_medium.h"
#include "assistant/screens/choose_device_view.h"
#include "assistant/screens/screen_factory.h"
#include "assistant/screens/screen_names.h"
#include "assistant/screens/testing/screen_resources.h"
#include "foundation/files.h"
#include "foundation/plist.h"
#include "foundation/run_loop.h"
#include "platform/linux/libusb_usb.h"
#include "platform/linux/testing/umockdev_bus.h"

namespace vt {
namespace {

using namespace std::chrono_literals;

TEST(ChooseDeviceViewOnLibusb, PrinterOnTheBusIsListed) {
  TestMedium medium;
  ASSERT_TRUE(linkAssistantResources(medium.path("LumoraOSX")));
  ASSERT_TRUE(writePlistAtomically(medium.path("LumoraOSX/Resources/VTUSBVendor.plist"),
                                   Dict{{"VendorID", 0x2A5E}}));
  ASSERT_TRUE(medium.writeCommonInfo(TestMedium::commonInfo()));
  ASSERT_TRUE(medium.writeCDInfo(Dict{{"ContainedModel", Dict{{"Vantrel ZX-310", true}}}}));

  platform::testing::UmockdevBus bus;
  ASSERT_TRUE(bus.available()) << "run under umockdev-wrapper";
  auto printer = std::make_shared<sim::USBPrinter>();
  printer->deviceID = "MFG:Vantrel;CMD:PJL;MDL:ZX-310;CLS:PRINTER;";
  bus.attach(printer, {{0, "usblp"}});
  platform::LibusbUSB usb;
  platform::USB* previous = platform::setUSB(&usb);

  setCurrentConnectionType(VTConnectionTypeUSB);
  std::unique_ptr<Screen> screen = loadScreen(kChooseDeviceView);
  ASSERT_NE(screen, nullptr);
  auto* view = static_cast<ChooseDeviceView*>(screen.get());
  view->setSearchModelList({"Vantrel ZX-310"});
  view->startBrowsing();
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while ((view->rows().empty() || view->pendingChecks() > 0) &&
         std::chrono::steady_clock::now() < deadline) {
    RunLoop::main().runFor(20ms);
  }
  auto* table = view->findChild<QTableWidget*>("deviceListView");
  ASSERT_TRUE(table);
  ASSERT_EQ(table->rowCount(), 1);
  EXPECT_EQ(table->item(0, 0)->text().toStdString(), "Vantrel ZX-310");
  EXPECT_EQ(table->item(0, 1)->text().toStdString(), "USB");
  EXPECT_EQ(bus.driver(printer, 0), "usblp");  // asked, and handed back to the printer driver
  view->stopBrowsing();
  screen.reset();
  platform::setUSB(previous);
}

}  // namespace
}  // namespace vt
