/*
 * Runs the URI code against a simulated printer. The table test sets the printer's device ID and
 * strings and compares the whole URI. The other tests look at the printer's recorded requests, to
 * check which were sent and with what lengths, and at the call without an interface.
 */
#include "devices/usb/device_uri.h"

#include <gtest/gtest.h>

#include <functional>

#include "sim/fake/fake_usb.h"

namespace vt {
namespace {

using sim::FakeUSB;
using sim::USBPrinter;

// The configure function changes a default printer, so a case states only what differs; an
// expected nullopt means that no URI may result.
struct URICase {
  const char* name;
  std::function<void(USBPrinter&)> configure;
  std::optional<std::string> expected;
};

std::optional<std::string> uriOf(USBPrinter& printer) {
  FakeClock clock;
  FakeUSB usb;
  // The deleter does nothing because the caller owns the printer, which lives on its stack. The
  // caller can therefore still read the recorded requests after the fake bus is gone.
  auto device = usb.attach(std::shared_ptr<USBPrinter>(&printer, [](USBPrinter*) {}));
  auto interfaces = device->interfaces();
  return VTUSBCopyDeviceURI(interfaces.at(0).get(), printer.locationID);
}

bool askedForDeviceDescriptor(USBPrinter& printer) {
  for (const auto& r : printer.requests()) {
    // Standard GET_DESCRIPTOR with descriptor type 1 (device) in the high byte of the value and
    // index 0 in the low byte.
    if (r.requestType == 0x80 && r.request == 6 && r.value == 0x0100) return true;
  }
  return false;
}

TEST(DeviceURI, FromTheDeviceIDAndTheStringDescriptors) {
  URICase cases[] = {
      {"all three in the device ID",
       [](USBPrinter& p) { p.deviceID = "MFG:Acme;MDL:XJ 100;SN:0A1B;"; },
       "usb://Acme/XJ%20100?serial=0A1B"},
      {"aliases", [](USBPrinter& p) { p.deviceID = "MANUFACTURER:Acme;MODEL:XJ-2;SERN:77;"; },
       "usb://Acme/XJ-2?serial=77"},
      {"lower-case keys", [](USBPrinter& p) { p.deviceID = "mfg:acme;mdl:xj;sn:9;"; },
       "usb://acme/xj?serial=9"},
      {"encoded names", [](USBPrinter& p) { p.deviceID = "MFG:A&B;MDL:X~1/2;SN:#1=?;"; },
       "usb://A%26B/X%7E1%2F2?serial=%231%3D%3F"},
      {"serial from the descriptor",
       [](USBPrinter& p) {
         p.deviceID = "MFG:Acme;MDL:XJ 100;";
         p.serialNumber = "S 1";
       },
       "usb://Acme/XJ%20100?serial=S%201"},
      {"no serial-number string: the location as serial",
       [](USBPrinter& p) {
         // With no serial string there is nothing to read, so location 0x1D appears as "1d" under
         // "?serial=".
         p.deviceID = "MFG:Acme;MDL:XJ 100;";
         p.serialNumber.reset();
         p.locationID = 0x1D;
       },
       "usb://Acme/XJ%20100?serial=1d"},
      {"an empty serial-number string: the location",
       [](USBPrinter& p) {
         // Here the string exists but is empty, which switches the URI to "?location=".
         p.deviceID = "MFG:Acme;MDL:XJ 100;";
         p.serialNumber = "";
         p.locationID = 0x1D;
       },
       "usb://Acme/XJ%20100?location=1d"},
      {"no device ID: all from descriptors",
       [](USBPrinter& p) {
         p.deviceID.reset();
         p.manufacturer = "Acme Corp";
         // The three UTF-8 bytes of the trade mark sign are escaped one by one, as %E2%84%A2.
         p.product = "XJ\xe2\x84\xa2";
       },
       "usb://Acme%20Corp/XJ%E2%84%A2?serial=0A1B"},
      {"a declared length below 2 counts as no device ID",
       [](USBPrinter& p) { p.declaredDeviceIDLength = 1; }, "usb://Acme/XJ%20100?serial=0A1B"},
      {"no product string: Unknown, a later read succeeds",
       [](USBPrinter& p) {
         // The product read fails, but the serial read that follows succeeds and replaces the
         // failed status.
         p.deviceID = "MFG:Acme;";
         p.product.reset();
       },
       "usb://Acme/Unknown?serial=0A1B"},
      {"no manufacturer string and no later read: no URI",
       [](USBPrinter& p) {
         // The manufacturer read is the last one made, since a missing serial string causes no
         // read; its failure stands.
         p.deviceID = "MDL:XJ;";
         p.manufacturer.reset();
         p.serialNumber.reset();
       },
       std::nullopt},
  };
  for (const auto& c : cases) {
    USBPrinter printer;
    c.configure(printer);
    EXPECT_EQ(uriOf(printer), c.expected) << c.name;
  }
}

TEST(DeviceURI, CompleteDeviceIDNeedsNoDescriptor) {
  USBPrinter printer;
  printer.deviceID = "MFG:Acme;MDL:XJ 100;SN:0A1B;";
  ASSERT_TRUE(uriOf(printer));
  // This must come before the second URI is asked for, while only the complete ID has been used.
  EXPECT_FALSE(askedForDeviceDescriptor(printer));
  printer.deviceID = "MFG:Acme;MDL:XJ 100;";
  ASSERT_TRUE(uriOf(printer));
  EXPECT_TRUE(askedForDeviceDescriptor(printer));
}

TEST(DeviceURI, DeviceIDRequestAndLongIDs) {
  // 253 is the last length served by one request, 254 the first that needs two, and 300 is more
  // than the 256-byte first buffer holds.
  for (std::size_t length : {253u, 254u, 300u}) {
    USBPrinter printer;
    printer.configurationValue = 1;
    std::string id = "MFG:Acme;MDL:XJ 100;SN:0A1B;";
    // The declared length counts its own two bytes, so they are left out of the text: for 300, the
    // 28 characters of the ID are followed by 270 of padding.
    printer.deviceID = id + std::string(length - 2 - id.size(), 'x');
    // The temporary fake bus lives until the end of this full expression, which covers the call
    // using its interface.
    std::optional<std::string> read = requestInterfaceDeviceID(
        *FakeUSB()
             .attach(std::shared_ptr<USBPrinter>(&printer, [](USBPrinter*) {}))
             ->interfaces()
             .at(0));
    EXPECT_EQ(read, printer.deviceID) << length;
    std::vector<std::uint16_t> lengths;
    for (const auto& r : printer.requests()) {
      EXPECT_EQ(r.requestType, 0xA1);
      EXPECT_EQ(r.value, 0);  // configuration value - 1
      EXPECT_EQ(r.index, 0);  // interface 0, setting 0
      EXPECT_EQ(r.noDataTimeout, 60000u);
      lengths.push_back(r.length);
    }
    if (length <= 253) {
      // The first request asks for 256 bytes whatever the ID's length; only the second uses the
      // declared one.
      EXPECT_EQ(lengths, (std::vector<std::uint16_t>{256})) << length;
    } else {
      EXPECT_EQ(lengths, (std::vector<std::uint16_t>{256, static_cast<std::uint16_t>(length)}));
    }
  }
}

TEST(DeviceURI, NoInterfaceNoURI) {
  EXPECT_EQ(VTUSBCopyDeviceURI(nullptr, 0x1D), std::nullopt);
}

}  // namespace
}  // namespace vt
