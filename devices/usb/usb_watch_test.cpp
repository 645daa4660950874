/*
 * Runs the watch against simulated printers and checks the records its callbacks collect. The
 * fixture writes the maker's vendor ID into a temporary bundle, and start() connects the callbacks
 * to the vectors added and removed. Printers attached before start() show up at once, while later
 * changes need the run loop to run first. The table tests give each case its own bus and call
 * start() again, which replaces the watch of the case before.
 */
#include "devices/usb/usb_watch.h"

#include <gtest/gtest.h>

#include "devices/device/device.h"
#include "devices/usb/device_search_list.h"
#include "devices/usb/usb_printer_list.h"
#include "foundation/bundle.h"
#include "foundation/files.h"
#include "foundation/notification_center.h"
#include "foundation/plist.h"
#include "foundation/test_folder.h"
#include "sim/fake/fake_usb.h"

namespace vt {
namespace {

using namespace std::chrono_literals;
using sim::USBPrinter;

// The other vendor IDs in the tests must differ from this one, or their devices would be accepted
// without a search list.
constexpr std::uint16_t kMaker = 0x2A5E;

// Copies the texts out of an entry, because a removed entry is destroyed once its callback has
// returned.
struct Seen {
  std::string manufacturer, model, uri;
  bool operator==(const Seen&) const = default;
};

class USBWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    makeDirectories(bundle.path("Resources"));
    // Must exist before start(), since a watch looks up the maker's vendor ID once, when it
    // starts.
    ASSERT_TRUE(writePlistAtomically(bundle.path("Resources/VTUSBVendor.plist"),
                                     Dict{{"VendorID", kMaker}}));
    Bundle::setMainPath(bundle.root());
  }
  void TearDown() override {
    // The callbacks capture this fixture while the watch lives in a global, so it has to end
    // before the fixture does.
    VTUSBWatchStop();
    Bundle::setMainPath("");
  }
  void writeSearchList(const Dict& list) {
    ASSERT_TRUE(writePlistAtomically(bundle.path("Resources/VTDeviceSearchID.plist"), list));
  }
  std::shared_ptr<USBPrinter> printer(std::uint16_t vendor, std::uint16_t product,
                                      const std::string& deviceID = "MFG:Acme;MDL:XJ 100;SN:1;") {
    auto p = std::make_shared<USBPrinter>();
    p->vendorID = vendor;
    p->productID = product;
    p->deviceID = deviceID;
    return p;
  }
  void start() {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(VTUSBWatchStart([this](const VTUSBWatchEntry& e) { added.push_back(seen(e)); },
                              [this](const VTUSBWatchEntry& e) { removed.push_back(seen(e)); }),
              0u);
  }
  static Seen seen(const VTUSBWatchEntry& e) {
    // A dash marks a missing value, so it cannot be confused with an empty text.
    return {e.manufacturer.value_or("-"), e.model.value_or("-"), e.deviceURI.value_or("-")};
  }

  TestFolder bundle;
  FakeClock clock;
  sim::FakeUSB usb;
  std::vector<Seen> added, removed;
};

TEST_F(USBWatchTest, AnnouncesArrivalsAndTheSameRecordsAtRemoval) {
  auto present = printer(kMaker, 1);
  usb.attach(present);
  start();
  // A machine attached before the start is handed over during it.
  EXPECT_EQ(added, (std::vector<Seen>{{"Acme", "XJ 100", "usb://Acme/XJ%20100?serial=1"}}));

  auto later = printer(kMaker, 2, "MFG:Acme;MDL:XJ 200;SN:2;");
  usb.attach(later);
  EXPECT_EQ(added.size(), 1u);  // arrivals come through the run loop
  RunLoop::current().runFor(1s);
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[1].uri, "usb://Acme/XJ%20200?serial=2");

  usb.detach(present);
  RunLoop::current().runFor(1s);
  // The record equals the one from the arrival although the device is gone, because the entry kept
  // its texts.
  EXPECT_EQ(removed, (std::vector<Seen>{added[0]}));

  // After the stop, nothing more is announced.
  VTUSBWatchStop();
  usb.detach(later);
  usb.attach(printer(kMaker, 3));
  RunLoop::current().runFor(1s);
  EXPECT_EQ(added.size(), 2u);
  EXPECT_EQ(removed.size(), 1u);
}

TEST_F(USBWatchTest, OtherVendorsOnlyWhenListed) {
  // The group key "oem" ties a vendor to its products. An empty product list lets product 0x9999
  // through, a vendor group with no product entry refuses product 1, and an empty vendor list
  // admits the otherwise unknown vendor 0x2222.
  struct Case {
    const char* name;
    std::optional<Dict> searchList;
    std::uint16_t vendor, product;
    bool offered;
  } cases[] = {
      {"the maker's own", std::nullopt, kMaker, 7, true},
      {"another vendor without a list", std::nullopt, 0x1111, 7, false},
      {"a listed pair",
       Dict{{"VendorID", Dict{{"oem", "0x1111"}}},
            {"ProductID", Dict{{"oem", Dict{{"a", "0x00AB"}}}}}},
       0x1111, 0xAB, true},
      {"hexadecimal ignoring case",
       Dict{{"VendorID", Dict{{"oem", "0x11ff"}}},
            {"ProductID", Dict{{"oem", Dict{{"a", "0x00ab"}}}}}},
       0x11FF, 0xAB, true},
      {"an unlisted product",
       Dict{{"VendorID", Dict{{"oem", "0x1111"}}},
            {"ProductID", Dict{{"oem", Dict{{"a", "0x00AB"}}}}}},
       0x1111, 0xAC, false},
      {"a vendor with an empty product list",
       Dict{{"VendorID", Dict{{"oem", "0x1111"}}}, {"ProductID", Dict{{"oem", Dict{}}}}}, 0x1111,
       0x9999, true},
      {"an unlisted vendor",
       Dict{{"VendorID", Dict{{"oem", "0x1111"}}}, {"ProductID", Dict{{"oem", Dict{}}}}}, 0x2222, 1,
       false},
      {"an empty vendor list", Dict{{"VendorID", Dict{}}}, 0x2222, 1, true},
      {"a vendor group without products", Dict{{"VendorID", Dict{{"oem", "0x1111"}}}}, 0x1111, 1,
       false},
  };
  for (const auto& c : cases) {
    // The list of the previous case would otherwise still apply to a case that has none.
    std::remove(bundle.path("Resources/VTDeviceSearchID.plist").c_str());
    if (c.searchList) writeSearchList(*c.searchList);
    // The rule is checked twice, directly here and then through a whole watch, so a failure shows
    // whether the decision or its use in the watch is at fault.
    EXPECT_EQ(
        VTUSBIsDeviceOffered(c.vendor, c.product, VTUSBMakerVendorID(), VTUSBDeviceSearchList()),
        c.offered)
        << c.name;
    sim::FakeUSB bus;
    bus.attach(printer(c.vendor, c.product));
    // Cleared before the start, because the start itself already fills it.
    added.clear();
    start();
    EXPECT_EQ(added.size(), c.offered ? 1u : 0u) << c.name;
  }
}

TEST_F(USBWatchTest, IdentityRules) {
  struct Case {
    const char* name;
    std::function<void(USBPrinter&)> configure;
    std::optional<std::string> uri;  // none: not announced
  } cases[] = {
      {"MODEL is not enough here",
       [](USBPrinter& p) { p.deviceID = "MFG:Acme;MODEL:XJ 100;SN:1;"; }, std::nullopt},
      {"lower-case keys are not found",
       [](USBPrinter& p) { p.deviceID = "mfg:Acme;mdl:XJ 100;SN:1;"; }, std::nullopt},
      {"no device ID", [](USBPrinter& p) { p.deviceID.reset(); }, std::nullopt},
      {"no serial-number string: the location ID",
       [](USBPrinter& p) {
         // With no SN field in the ID and no serial-number string, the location stands in as
         // hexadecimal digits without a prefix: 0x14200000 gives serial=14200000.
         p.deviceID = "MFG:Acme;MDL:XJ 100;";
         p.serialNumber.reset();
         p.locationID = 0x14200000;
       },
       "usb://Acme/XJ%20100?serial=14200000"},
      {"no interface 0: kept but not announced", [](USBPrinter& p) { p.interfaces[0].number = 1; },
       std::nullopt},
  };
  for (const auto& c : cases) {
    sim::FakeUSB bus;
    auto p = printer(kMaker, 1);
    c.configure(*p);
    bus.attach(p);
    added.clear();
    start();
    // Stays none when nothing was announced. An entry announced without a URI would give a dash
    // instead and fail the comparison.
    std::optional<std::string> uri;
    if (!added.empty()) uri = added[0].uri;
    EXPECT_EQ(uri, c.uri) << c.name;
  }
}

TEST_F(USBWatchTest, PostsDeviceRecords) {
  std::vector<Notification> posted;
  auto& center = NotificationCenter::defaultCenter();
  for (const char* name : {"addNotificationInternal", "removeNotificationInternal"}) {
    center.addObserver(this, name, [&](const Notification& n) { posted.push_back(n); });
  }
  auto p = printer(kMaker, 1);
  usb.attach(p);
  ASSERT_EQ(VTUSBWatchStart(VTUSBWatchPostAddedDevice, VTUSBWatchPostRemovedDevice), 0u);
  // The printer was handed over during the start, so its entry is already there for the removal to
  // find; only the removal needs the run loop.
  usb.detach(p);
  RunLoop::current().runFor(1s);
  // The observers write into a local vector, so they must be gone before the test returns.
  center.removeObserver(this);

  // Built from the same three texts, so the comparison covers the whole record for both the
  // arrival and the removal.
  Dict record = VTDevice::initWithUsbMFG("Acme", "XJ 100", "usb://Acme/XJ%20100?serial=1");
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].name, "addNotificationInternal");
  EXPECT_EQ(posted[1].name, "removeNotificationInternal");
  for (const auto& n : posted) {
    EXPECT_EQ(n.object, nullptr);
    EXPECT_EQ(n.userInfo, record);
  }
}

TEST_F(USBWatchTest, ListingForDiagnostics) {
  usb.attach(printer(kMaker, 1));
  // No search list is written in this test, so this vendor is left out: three printers attached,
  // two listed, in the order they were attached.
  usb.attach(printer(0x1111, 1));
  usb.attach(printer(kMaker, 2, "MFG:Acme;MDL:XJ 300;SN:3;"));
  std::vector<VTUSBPrinterListing> list = VTUSBListPrinters();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].deviceURI, "usb://Acme/XJ%20100?serial=1");
  EXPECT_EQ(list[1].model, "XJ 300");
  EXPECT_EQ(list[1].manufacturer, "Acme");
}

}  // namespace
}  // namespace vt
