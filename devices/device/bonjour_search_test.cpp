/*
 * Drives the search through a fake service directory, so that announcements, resolutions and
 * withdrawals happen exactly when a test asks for them. Each test starts a search, feeds it
 * services and compares the observer's log of calls with the expected sequence. The record passed
 * with each call is kept as well, because its type list shows what the browsers held at that
 * moment.
 */
#include "devices/device/bonjour_search.h"

#include <gtest/gtest.h>

#include "devices/device/device_keys.h"
#include "platform/fake/fake_dnssd.h"

namespace vt {
namespace {

using platform::FakeDnsSd;
using platform::socketAddressFromText;
using platform::txtRecord;

const std::string kPdl = "_pdl-datastream._tcp.";
const std::string kScanner = "_scanner._tcp.";

// Records each observer call as "add Office", "update Office", "remove Office".
class RecordingDeviceObserver : public VTDeviceObserver {
 public:
  std::vector<std::string> events;
  // Runs in step with events: devices[i] is the record that came with events[i].
  std::vector<Dict> devices;
  void addVTDevice(const Dict& d) override { record("add", d); }
  void updateVTDevice(const Dict& d) override { record("update", d); }
  void removeVTDevice(const Dict& d) override { record("remove", d); }

 private:
  void record(const char* what, const Dict& d) {
    events.push_back(std::string(what) + " " + d.text(kVTDeviceDisplayName));
    devices.push_back(d);
  }
};

class VTBonjourSearchTest : public ::testing::Test {
 protected:
  void start(std::vector<std::string> types,
             VTNetworkRecordStyle style = VTNetworkRecordStyle::LumoraOSX) {
    search = std::make_unique<VTBonjourSearch>(std::move(types), style);
    search->addVTDeviceObserver(&observer);
    search->startBrowsing();
  }
  // The assertion leaves only this helper, not the calling test, which goes on with the failure
  // noted.
  void resolve(const NetServiceRef& service, const std::vector<std::string>& txt) {
    ASSERT_TRUE(
        dnssd.completeResolve(service, txtRecord(txt), {socketAddressFromText("127.0.0.1")}));
  }

  // Declared first and so destroyed last: the search, whose destructor stops its browsers, goes
  // before the observer and the fake.
  FakeDnsSd dnssd;
  RecordingDeviceObserver observer;
  std::unique_ptr<VTBonjourSearch> search;
};

TEST_F(VTBonjourSearchTest, MachinesAreReportedOnlyOnceResolvedAndFirstAsAnUpdate) {
  start({kPdl});
  NetServiceRef printer = dnssd.announce("Office Printer", kPdl);
  EXPECT_TRUE(observer.events.empty());
  resolve(printer, {"usb_MFG=Acme", "usb_MDL=XJ 100", "note=Hall"});
  // An update, not an add: the browser already counts the service as resolved when it tells the
  // search.
  ASSERT_EQ(observer.events, std::vector<std::string>{"update Office Printer"});
  const Dict& record = observer.devices[0];
  EXPECT_EQ(record.text(kVTDeviceModelName), "Acme XJ 100");
  EXPECT_EQ(record.text(kVTDeviceLocation), "Hall");
  EXPECT_EQ(record.text(kVTDeviceDeviceURI),
            "dnssd://Office%20Printer._pdl-datastream._tcp.local./?bidi");
  EXPECT_EQ(*record.array(kVTDeviceIPAddressList), Array{"127.0.0.1"});
  EXPECT_EQ(*record.array(kVTDeviceBonjourServiceType), Array{kPdl});
}

TEST_F(VTBonjourSearchTest, AMachineOnTwoInterfacesIsRemovedWithItsLastAnnouncement) {
  start({kPdl});
  // This announcement is never resolved. Together with the next it makes two held services of one
  // name, so the first withdrawal leaves one and gives an update.
  dnssd.announce("Office", kPdl);
  resolve(dnssd.announce("Office", kPdl), {});
  dnssd.withdraw("Office", kPdl);
  dnssd.withdraw("Office", kPdl);
  EXPECT_EQ(observer.events,
            (std::vector<std::string>{"update Office", "update Office", "remove Office"}));
  // The record of the removal is built after the last announcement has gone, so no browser adds
  // its type.
  EXPECT_EQ(*observer.devices[2].array(kVTDeviceBonjourServiceType), Array());
}

TEST_F(VTBonjourSearchTest, ServicesWithoutIdentityAreNeverReported) {
  start({kPdl});
  NetServiceRef nameless = dnssd.announce(std::nullopt, kPdl);
  dnssd.withdraw(std::nullopt, kPdl);
  // The search must not build a record here, since it would have no service to read from.
  dnssd.withdraw("Unknown", kPdl);  // never announced: the browser names no service
  EXPECT_TRUE(observer.events.empty());
  EXPECT_TRUE(search->supportTypes(std::nullopt, "local.").empty());
}

TEST_F(VTBonjourSearchTest, WizardSearchListsBothTypesInBrowserOrder) {
  start(kVTSkyloomBrowseTypes, VTNetworkRecordStyle::Skyloom);
  EXPECT_EQ(dnssd.browsedTypes(), kVTSkyloomBrowseTypes);
  // The scanner comes first here, against the browse order, so that the next check can tell the
  // two orders apart.
  NetServiceRef scanner = dnssd.announce("MFC", kScanner);
  NetServiceRef printer = dnssd.announce("MFC", kPdl);
  // Nothing has been resolved yet: an announcement is enough for a type to be listed.
  EXPECT_EQ(search->supportTypes("MFC", "local."), kVTSkyloomBrowseTypes);
  EXPECT_TRUE(search->supportTypes("MFC", "other.").empty());

  resolve(printer, {"usb_MFG=Acme", "usb_MDL=MFC 1", "pdl=image/urf"});
  // Both browsers hear the resolution and forward it, so the search reports it twice.
  ASSERT_EQ(observer.events, (std::vector<std::string>{"update MFC", "update MFC"}));
  const Dict& record = observer.devices[0];
  EXPECT_EQ(*record.array(kVTDeviceBonjourServiceType), (Array{kPdl, kScanner}));
  // True because the pdl entry contains image/urf.
  EXPECT_EQ(*record.find(kVTDeviceIsEnableAirPrint), Value(true));
  EXPECT_FALSE(record.contains(kVTDeviceModelName));

  resolve(scanner, {"mfg=Acme", "mdl=MFC 1"});
  EXPECT_EQ(observer.devices.back().text(kVTDeviceUSBMDL), "MFC 1");
  dnssd.withdraw("MFC", kPdl);
  // Whether the machine is still there is judged by the withdrawn service's own type.
  EXPECT_EQ(observer.events.back(), "remove MFC");
  // The scanner browser still holds the name, so the record of the removed machine lists that type
  // and no longer the printer type.
  EXPECT_EQ(*observer.devices.back().array(kVTDeviceBonjourServiceType), Array{kScanner});
}

TEST_F(VTBonjourSearchTest, StopEndsEveryBrowserAndTheSearchHearsNothingMore) {
  start(kVTSkyloomBrowseTypes);
  NetServiceRef printer = dnssd.announce("Office", kPdl);
  search->stopBrowsing();
  EXPECT_TRUE(dnssd.browsedTypes().empty());
  // Stopping also ends the resolution that the announcement had begun, so no late answer can reach
  // the observer.
  EXPECT_FALSE(dnssd.isResolving(printer));
  dnssd.announce("Hall", kPdl);
  EXPECT_TRUE(observer.events.empty());
  search->startBrowsing();
  // Two types, not four: the search keeps its stopped browsers, but only the new ones browse.
  EXPECT_EQ(dnssd.browsedTypes(), kVTSkyloomBrowseTypes);
}

}  // namespace
}  // namespace vt
