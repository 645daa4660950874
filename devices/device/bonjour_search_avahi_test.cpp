// The device search against the real peer: avahi-daemon on loopback with services published by
// avahi-publish-service.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "devices/device/bonjour_search.h"
#include "devices/device/device_keys.h"
#include "foundation/clock.h"
#include "foundation/run_loop.h"
#include "platform/linux/avahi_test_daemons.h"

namespace vt {
namespace {

using namespace std::chrono_literals;

// The space and the slash are there for the escaping: they have to appear as %20 and %2F in the
// URI, while the record keeps the name as published.
const char kPrinterName[] = "Office Printer/2";
const char kPrinterURI[] = "dnssd://Office%20Printer%2F2._pdl-datastream._tcp.local./?bidi";
const char kJapaneseName[] = "\xE4\xBA\x8B\xE5\x8B\x99\xE6\x89\x80";  // an office, in Japanese

// Keeps the latest record of every machine, as the device screens do.
class DeviceList : public VTDeviceObserver {
 public:
  // Keyed by display name, so repeated updates of one machine, or its services of two types, stay
  // one entry.
  std::map<std::string, Dict> devices;
  std::vector<std::string> removed;
  bool onOtherThread = false;
  // Adding and updating do the same, because the search reports a machine's first resolution as an
  // update.
  void addVTDevice(const Dict& d) override { keep(d); }
  void updateVTDevice(const Dict& d) override { keep(d); }
  void removeVTDevice(const Dict& d) override {
    check();
    devices.erase(d.text(kVTDeviceDisplayName));
    removed.push_back(d.text(kVTDeviceDisplayName));
  }

 private:
  void keep(const Dict& d) {
    check();
    devices[d.text(kVTDeviceDisplayName)] = d;
  }
  // Once set, the flag stays set, so one check at the end of a test covers every call. The thread
  // compared with is the one that built the list.
  void check() { onOtherThread |= std::this_thread::get_id() != mainThread; }
  std::thread::id mainThread = std::this_thread::get_id();
};

// Runs this thread's loop until ready() holds or the limit passes.
template <typename Ready>
bool runUntil(Ready ready, Duration limit = 20s) {
  // The condition is tested before each 50 ms slice and once more after the last, so a result that
  // arrives in the final slice still counts. The wait can overrun the limit by about one slice.
  TimePoint deadline = clock().now() + limit;
  while (!ready() && clock().now() < deadline) RunLoop::current().runFor(50ms);
  return ready();
}

class AvahiSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Asked before ok(), so that a machine where the daemons cannot be used skips the tests, while
    // daemons that fail to start make them fail.
    if (daemons.unavailable()) GTEST_SKIP() << *daemons.unavailable();
    ASSERT_TRUE(daemons.ok()) << daemons.error();
  }
  platform::AvahiTestDaemons daemons;
};

TEST_F(AvahiSearchTest, PublishedPrintersBecomeDeviceRecordsAndGoWhenTheirPublisherEnds) {
  std::optional<pid_t> printer = daemons.publish(
      kPrinterName, "_pdl-datastream._tcp", 9100,
      {"usb_MFG=Acme", "usb_MDL=XJ 100", "note=2nd floor", "pdl=application/postscript,image/urf"});
  ASSERT_TRUE(printer);
  ASSERT_TRUE(daemons.publish("Bare", "_pdl-datastream._tcp", 9101));
  ASSERT_TRUE(daemons.publish(kJapaneseName, "_pdl-datastream._tcp", 9102, {"usb_MFG=Acme"}));

  // Declared before the search, so it is destroyed after it and the observer pointer stays valid
  // even if an assertion leaves the test early.
  DeviceList list;
  VTBonjourSearch search({"_pdl-datastream._tcp."});
  search.addVTDeviceObserver(&list);
  search.startBrowsing();
  ASSERT_TRUE(runUntil([&] { return list.devices.size() == 3; })) << list.devices.size();

  // Refers to the entry in the map, which the removal further down erases; office must not be read
  // after that.
  const Dict& office = list.devices[kPrinterName];
  EXPECT_EQ(office.text(kVTDeviceModelName), "Acme XJ 100");
  EXPECT_EQ(office.text(kVTDeviceUSBMFG), "Acme");
  EXPECT_EQ(office.text(kVTDeviceUSBMDL), "XJ 100");
  EXPECT_EQ(office.text(kVTDeviceLocation), "2nd floor");
  EXPECT_EQ(office.text(kVTDeviceDeviceURI), kPrinterURI);
  EXPECT_EQ(*office.array(kVTDeviceIPAddressList), (Array{"127.0.0.1", "::1"}));
  // The type is listed as the search was given it, with the closing dot that the publish call does
  // without.
  EXPECT_EQ(*office.array(kVTDeviceBonjourServiceType), Array{"_pdl-datastream._tcp."});
  EXPECT_TRUE(office.boolean(kVTDeviceIsNetwork));

  const Dict& bare = list.devices["Bare"];
  // The fallback text tells a missing key from an empty one: these keys have to be present with
  // empty text although the service published no TXT entries.
  EXPECT_EQ(bare.text(kVTDeviceUSBMFG, "absent"), "");
  EXPECT_EQ(bare.text(kVTDeviceModelName, "absent"), "");
  EXPECT_EQ(bare.text(kVTDeviceLocation, "absent"), "");
  EXPECT_EQ(bare.text(kVTDeviceDeviceURI), "dnssd://Bare._pdl-datastream._tcp.local./?bidi");
  EXPECT_EQ(*bare.array(kVTDeviceIPAddressList), (Array{"127.0.0.1", "::1"}));

  // Three characters are nine bytes in UTF-8, and each byte becomes one escape.
  EXPECT_EQ(list.devices[kJapaneseName].text(kVTDeviceDeviceURI),
            "dnssd://%E4%BA%8B%E5%8B%99%E6%89%80._pdl-datastream._tcp.local./?bidi");

  daemons.unpublish(*printer);
  ASSERT_TRUE(runUntil([&] { return !list.removed.empty(); }));
  EXPECT_EQ(list.removed, std::vector<std::string>{kPrinterName});
  EXPECT_FALSE(list.devices.contains(kPrinterName));
  EXPECT_FALSE(list.onOtherThread);
  search.stopBrowsing();
  search.removeVTDeviceObserver(&list);
}

TEST_F(AvahiSearchTest, WizardSearchFindsScannersByTheirOwnTXTKeys) {
  // The usb_MFG entry is a decoy: a scanner's maker is read from mfg, so "Wrong" must not turn up
  // in the record.
  ASSERT_TRUE(daemons.publish("Lab Scanner", "_scanner._tcp", 9103,
                              {"mfg=Acme", "mdl=SC 5", "usb_MFG=Wrong"}));
  ASSERT_TRUE(daemons.publish("Lab Scanner", "_pdl-datastream._tcp", 9104,
                              {"usb_MFG=Acme", "usb_MDL=SC 5"}));

  DeviceList list;
  VTBonjourSearch search(kVTSkyloomBrowseTypes, VTNetworkRecordStyle::Skyloom);
  search.addVTDeviceObserver(&list);
  search.startBrowsing();
  auto bothTypes = [&] {
    // Looked up with contains first, because operator[] would insert an empty record, whose
    // missing type array could not be dereferenced.
    const Dict* d = list.devices.contains("Lab Scanner") ? &list.devices["Lab Scanner"] : nullptr;
    return d && d->array(kVTDeviceBonjourServiceType)->size() == 2;
  };
  ASSERT_TRUE(runUntil(bothTypes));
  const Dict& scanner = list.devices["Lab Scanner"];
  // The order is that of kVTSkyloomBrowseTypes, although the scanner was published first.
  EXPECT_EQ(*scanner.array(kVTDeviceBonjourServiceType),
            (Array{"_pdl-datastream._tcp.", "_scanner._tcp."}));
  // Both services give the same maker and model, so the check holds whichever of them resolved
  // last.
  EXPECT_EQ(scanner.text(kVTDeviceUSBMFG), "Acme");
  EXPECT_EQ(scanner.text(kVTDeviceUSBMDL), "SC 5");
  EXPECT_FALSE(scanner.contains(kVTDeviceModelName));
  // The key is present and false, as neither service published a pdl entry with image/urf; a plain
  // lookup of the truth value would not show that the key exists.
  EXPECT_EQ(*scanner.find(kVTDeviceIsEnableAirPrint), Value(false));
  search.stopBrowsing();
  search.removeVTDeviceObserver(&list);
}

TEST_F(AvahiSearchTest, ARunningSearchComesBackWithTheDaemon) {
  DeviceList list;
  VTBonjourSearch search({"_pdl-datastream._tcp."});
  search.addVTDeviceObserver(&list);
  search.startBrowsing();
  // Published after the search has started, so this also covers a machine that appears while
  // browsing is under way.
  ASSERT_TRUE(daemons.publish("Before", "_pdl-datastream._tcp", 9100));
  ASSERT_TRUE(runUntil([&] { return list.devices.contains("Before"); }));

  // What the daemon told of is gone with it; once it is back, new machines are reported.
  daemons.stopAvahi();
  // No service was withdrawn one by one: the removal has to follow from the loss of the daemon.
  // The same search object then goes on without a new startBrowsing.
  ASSERT_TRUE(runUntil([&] { return !list.devices.contains("Before"); }));
  ASSERT_TRUE(daemons.startAvahi()) << daemons.error();
  ASSERT_TRUE(daemons.publish("After", "_pdl-datastream._tcp", 9101));
  ASSERT_TRUE(runUntil([&] { return list.devices.contains("After"); }));
  EXPECT_EQ(*list.devices["After"].array(kVTDeviceIPAddressList), (Array{"127.0.0.1", "::1"}));
  search.stopBrowsing();
  search.removeVTDeviceObserver(&list);
}

TEST(AvahiSearchAddresses, EveryAddressOfTheHostIsInTheRecord) {
  // Needs extra addresses, so it builds its own daemons instead of using the fixture and repeats
  // the fixture's two checks.
  platform::AvahiTestDaemons daemons({"127.0.0.5", "127.0.0.6"});
  if (daemons.unavailable()) GTEST_SKIP() << *daemons.unavailable();
  ASSERT_TRUE(daemons.ok()) << daemons.error();
  ASSERT_TRUE(daemons.publish("Office", "_pdl-datastream._tcp", 9100));

  DeviceList list;
  VTBonjourSearch search({"_pdl-datastream._tcp."});
  search.addVTDeviceObserver(&list);
  search.startBrowsing();
  ASSERT_TRUE(runUntil([&] { return list.devices.contains("Office"); }));
  // IPv4 first (in the daemon's order), then IPv6.
  Array addresses = *list.devices["Office"].array(kVTDeviceIPAddressList);
  // Ends the test before the index 3 and the sort over three elements could go past the end.
  // Nothing waits for further updates, so the record at hand must already hold all four addresses.
  ASSERT_EQ(addresses.size(), 4u);
  EXPECT_EQ(addresses[3], Value("::1"));
  // The daemon's order of the IPv4 addresses is not fixed, so these three are sorted before the
  // comparison; the IPv6 address stays last.
  std::sort(addresses.begin(), addresses.begin() + 3,
            [](const Value& a, const Value& b) { return *a.asText() < *b.asText(); });
  EXPECT_EQ(addresses, (Array{"127.0.0.1", "127.0.0.5", "127.0.0.6", "::1"}));
  search.stopBrowsing();
  search.removeVTDeviceObserver(&list);
}

}  // namespace
}  // namespace vt
