// The device screen with real widgets: network machines announced through the fake DNS-SD
// backend and checked for their "ActiveIF" over SNMP against snmpd agents on loopback, USB
// machines through the USB watch on the fake bus of printer models.

#include "assistant/screens/choose_device_view.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "assistant/catalog/testing/test_medium.h"
#include "assistant/screens/notifications.h"
#include "assistant/screens/screen_factory.h"
#include "assistant/screens/screen_names.h"
#include "assistant/screens/testing/screen_resources.h"
#include "devices/device/device_keys.h"
#include "devices/snmp/maker_objects.h"
#include "devices/snmp/snmp_settings.h"
#include "devices/snmp/testing/snmpd_agent.h"
#include "devices/usb/usb_watch.h"
#include "foundation/clock.h"
#include "foundation/files.h"
#include "foundation/notification_center.h"
#include "foundation/plist.h"
#include "foundation/run_loop.h"
#include "platform/fake/fake_dnssd.h"
#include "sim/fake/fake_usb.h"

namespace vt {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

const std::string kPdl = "_pdl-datastream._tcp.";
const std::vector<std::string> kSearched{"Vantrel ZX-310", "Acme XJ 100"};

// A machine on the network: its service name, TXT maker and model, and addresses.
struct Machine {
  std::string name;
  std::string manufacturer;
  std::string model;
  std::vector<std::string> addresses;
};

class ChooseDeviceViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(linkAssistantResources(medium.path("LumoraOSX")));
    ASSERT_TRUE(writePlistAtomically(medium.path("LumoraOSX/Resources/VTUSBVendor.plist"),
                                     Dict{{"VendorID", 0x2A5E}}));
    Dict common = TestMedium::commonInfo();
    common.set("BonjourNetwork", kPdl);
    common.set("Skyloom", "Utilities/Skyloom");
    ASSERT_TRUE(medium.writeCommonInfo(common));
    ASSERT_TRUE(medium.writeCDInfo(Dict{{"ContainedModel", Dict{{"Vantrel ZX-310", true}}}}));
    ASSERT_TRUE(makeDirectories(medium.path("Utilities/Skyloom")));
    ASSERT_TRUE(writePlistAtomically(medium.path("Utilities/Skyloom/Info.plist"),
                                     Dict{{"CFBundleDisplayName", "Skyloom"}}));
    NotificationCenter::defaultCenter().addObserver(
        this, kNotificationLaunchSkyloom, [this](const Notification& n) { posted.push_back(n); });
    NotificationCenter::defaultCenter().addObserver(
        this, kNotificationDeviceWait, [this](const Notification& n) { posted.push_back(n); });
  }
  void TearDown() override {
    view.reset();
    NotificationCenter::defaultCenter().removeObserver(this);
    setCurrentConnectionType(VTConnectionTypeUSB);
  }

  // The screen for a search of that type, loaded from its layout.
  void load(VTConnectionType type) {
    setCurrentConnectionType(type);
    view.reset();
    std::unique_ptr<Screen> screen = loadScreen(kChooseDeviceView);
    ASSERT_NE(screen, nullptr);
    view.reset(static_cast<ChooseDeviceView*>(screen.release()));
    view->setSearchModelList(kSearched);
  }

  NetServiceRef announce(const Machine& m) {
    NetServiceRef service = dnssd.announce(m.name, kPdl);
    std::vector<platform::SocketAddress> addresses;
    for (const std::string& a : m.addresses)
      addresses.push_back(platform::socketAddressFromText(a));
    EXPECT_TRUE(dnssd.completeResolve(
        service, platform::txtRecord({"usb_MFG=" + m.manufacturer, "usb_MDL=" + m.model}),
        addresses));
    return service;
  }

  // Runs the GUI loop until every report has been checked and applied.
  void settle() {
    TimePoint deadline = clock().now() + seconds(60);
    while (view->pendingChecks() > 0 && clock().now() < deadline) {
      RunLoop::main().runFor(milliseconds(10));
    }
    ASSERT_EQ(view->pendingChecks(), 0u);
  }

  // The rows by column, top to bottom, as the table shows them.
  std::vector<std::string> column(int c) const {
    auto* table = view->findChild<QTableWidget*>("deviceListView");
    std::vector<std::string> texts;
    for (int r = 0; table && r < table->rowCount(); ++r) {
      texts.push_back(table->item(r, c)->text().toStdString());
    }
    EXPECT_EQ(texts.size(), view->rows().size());
    return texts;
  }

  std::vector<std::string> menuItems() const {
    std::vector<std::string> titles;
    auto* button = view->findChild<QToolButton*>("deviceListPopupButton");
    if (button && button->menu()) {
      for (QAction* a : button->menu()->actions()) titles.push_back(a->text().toStdString());
    }
    return titles;
  }

  QAction* menuItem(const char* name) const {
    auto* button = view->findChild<QToolButton*>("deviceListPopupButton");
    return button && button->menu() ? button->menu()->findChild<QAction*>(name) : nullptr;
  }

  TestMedium medium;
  platform::FakeDnsSd dnssd;
  std::unique_ptr<ChooseDeviceView> view;
  std::vector<Notification> posted;
};

TEST_F(ChooseDeviceViewTest, TheWizardMenuItemIsOfferedForTheWirelessKindsOnly) {
  struct Case {
    VTConnectionType type;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {VTConnectionTypeWirelessLAN, {"Skyloom...", "Refresh"}},
      {VTConnectionTypeWirelessOption, {"Skyloom...", "Refresh"}},
      {VTConnectionTypeWiredLAN, {"Refresh"}},
      {VTConnectionTypeUSB, {"Refresh"}},
  };
  for (const Case& c : cases) {
    load(c.type);
    EXPECT_EQ(menuItems(), c.items) << c.type;
  }

  // The wizard item stops the search and asks the navigator for the wizard.
  load(VTConnectionTypeWirelessLAN);
  view->startBrowsing();
  ASSERT_EQ(dnssd.browsedTypes(), std::vector<std::string>{kPdl});
  menuItem("setupWizardMenu")->trigger();
  EXPECT_TRUE(dnssd.browsedTypes().empty());
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].name, kNotificationLaunchSkyloom);
}

TEST_F(ChooseDeviceViewTest, NetworkRowsStaySortedAnUpdateReplacesItsRowAndRefreshClears) {
  load(VTConnectionTypeWiredLAN);
  // Checks run on the pool's workers, machines in any order.
  std::mutex checkedMutex;
  std::vector<std::string> checked;
  view->setInterfaceCheck([&](const Dict& device, VTConnectionType type) {
    EXPECT_EQ(type, VTConnectionTypeWiredLAN);
    std::lock_guard<std::mutex> g(checkedMutex);
    checked.push_back(device.text(kVTDeviceDisplayName));
    return true;
  });
  view->startBrowsing();
  announce({"office", "Vantrel", "ZX-310", {"127.0.0.21"}});
  announce({"hall", "Acme", "XJ 100", {"127.0.0.22", "127.0.0.23"}});
  announce({"annex", "Vantrel", "ZX-999", {"127.0.0.24"}});  // a model not searched for
  announce({"lobby", "Vantrel", "ZX-310", {}});
  settle();
  EXPECT_EQ(column(0), (std::vector<std::string>{"hall", "lobby", "office"}));
  // Only machines on the wired network are listed: the column says so.
  EXPECT_EQ(column(1), (std::vector<std::string>(3, "Wired LAN (Ethernet)")));
  EXPECT_EQ(column(2), (std::vector<std::string>{"127.0.0.22", "", "127.0.0.21"}));
  EXPECT_EQ(view->rows()[2].dict(DeviceList::kRowVTDevice)->text(kVTDeviceDeviceURI),
            "dnssd://office._pdl-datastream._tcp.local./?bidi");

  // The same machine again, now on another address: its row is replaced, not doubled.
  announce({"office", "Vantrel", "ZX-310", {"127.0.0.31"}});
  settle();
  EXPECT_EQ(column(0), (std::vector<std::string>{"hall", "lobby", "office"}));
  EXPECT_EQ(column(2), (std::vector<std::string>{"127.0.0.22", "", "127.0.0.31"}));

  // A machine that leaves goes without a check: it cannot answer any more.
  dnssd.withdraw("hall", kPdl);
  settle();
  EXPECT_EQ(column(0), (std::vector<std::string>{"lobby", "office"}));
  std::sort(checked.begin(), checked.end());
  EXPECT_EQ(checked, (std::vector<std::string>{"hall", "lobby", "office", "office"}));

  // Refresh clears the list, searches again and asks for 3-second wait cycles.
  menuItem("refreshBrowsing")->trigger();
  EXPECT_TRUE(view->rows().empty());
  EXPECT_EQ(view->deviceArrayControllerCnt(), 0);
  EXPECT_EQ(dnssd.browsedTypes(), std::vector<std::string>{kPdl});
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].name, kNotificationDeviceWait);
  EXPECT_EQ(posted[0].userInfo, (Dict{{kNotificationWaitTime, 3}}));
}

TEST_F(ChooseDeviceViewTest, USBMachinesComeFromTheWatchFilteredByModel) {
  auto printer = [](const std::string& model, const std::string& serial) {
    auto p = std::make_shared<sim::USBPrinter>();
    p->deviceID = "MFG:Vantrel;CMD:PJL;MDL:" + model + ";CLS:PRINTER;";
    p->serialNumber = serial;
    p->locationID += static_cast<std::uint32_t>(serial.back());
    return p;
  };
  sim::FakeUSB usb;
  auto zx310 = printer("ZX-310", "S1");
  auto zx999 = printer("ZX-999", "S2");  // not searched for
  auto second310 = printer("ZX-310", "S3");
  usb.attach(zx310);
  usb.attach(zx999);
  load(VTConnectionTypeUSB);
  view->setInterfaceCheck([](const Dict&, VTConnectionType) -> bool {
    ADD_FAILURE() << "USB machines are not checked";
    return false;
  });
  view->startBrowsing();
  usb.attach(second310);
  RunLoop::main().runFor(milliseconds(50));
  settle();
  EXPECT_EQ(column(0), (std::vector<std::string>{"Vantrel ZX-310", "Vantrel ZX-310"}));
  EXPECT_EQ(column(1), (std::vector<std::string>{"USB", "USB"}));
  EXPECT_EQ(column(2), (std::vector<std::string>{"", ""}));

  usb.detach(zx310);
  RunLoop::main().runFor(milliseconds(50));
  settle();
  ASSERT_EQ(view->rows().size(), 1u);
  EXPECT_NE(view->rows()[0]
                .dict(DeviceList::kRowVTDevice)
                ->text(kVTDeviceDeviceURI)
                .find("serial=S3"),
            std::string::npos);
  view->stopBrowsing();
}

// snmpd agents on loopback: the maker's machines answer only the default community, the other
// maker's only its own, so a wrong choice of community leaves a machine unlisted.
TEST_F(ChooseDeviceViewTest, NetworkMachinesAreListedByTheirActiveInterface) {
  vt::testing::SnmpdAgent wired("127.0.0.111", {{kVTActiveIFOID, false, "integer", "1"}},
                                {{"rerariza", false}});
  vt::testing::SnmpdAgent wireless("127.0.0.112", {{kVTActiveIFOID, false, "integer", "2"}});
  VTSNMPUseOrvoCommunity();  // the agent's start-up probe speaks the community in force
  vt::testing::SnmpdAgent otherMaker("127.0.0.114", {{kVTActiveIFOID, false, "integer", "1"}},
                                     {{"dururod", false}});
  VTSNMPUseDefaultCommunity();
  ASSERT_TRUE(wired.ready() && wireless.ready() && otherMaker.ready());
  const Machine onWire{"front desk", "Vantrel", "ZX-310", {"127.0.0.111"}};
  const Machine onAir{"hall", "Vantrel", "ZX-310", {"127.0.0.112"}};
  const Machine acme{"office", "Acme", "XJ 100", {"127.0.0.114"}};
  const Machine unsearched{"lab", "Vantrel", "ZX-999", {"127.0.0.111"}};
  const Machine silent{"annex", "Vantrel", "ZX-310", {"127.0.0.113"}};  // nothing answers there

  struct Case {
    VTConnectionType type;
    std::vector<Machine> machines;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {VTConnectionTypeWiredLAN, {onWire, onAir, acme, unsearched}, {"front desk", "office"}},
      {VTConnectionTypeWirelessLAN, {onWire, onAir, silent}, {"hall"}},
      {VTConnectionTypeWirelessOption, {onWire, onAir}, {"hall"}},
  };
  for (const Case& c : cases) {
    load(c.type);
    view->startBrowsing();
    for (const Machine& m : c.machines) announce(m);
    settle();
    EXPECT_EQ(column(0), c.listed) << c.type;
    view.reset();
  }
}

}  // namespace
}  // namespace vt
