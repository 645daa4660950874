/*
 * Checks the fields that VTMonitorAgent reads from usb and dnssd URIs, and which URIs it refuses.
 * The usb side is also tested as a round trip with VTUSBDeviceURIText, so a change to the escaping
 * on either side that the other does not follow shows up here. The dnssd test changes the agent's
 * vendor name as it goes, so the order of its steps matters.
 */
#include "devices/pjl/monitor_agent.h"

#include <gtest/gtest.h>

#include "devices/usb/device_uri.h"

namespace vt {
namespace {

// A refused URI gives none, while a missing or unusable part only leaves its key out. In the row
// with three parameters "serial=1" is overwritten by "other=2" and "junk" is passed over for want
// of "=", so the serial is "2".
TEST(MonitorAgent, USBDeviceURIs) {
  struct Case {
    const char* uri;
    std::optional<Dict> expected;
  } cases[] = {
      {"usb://Acme/XJ%20100?serial=0A1B", Dict{{"VendorName", "Acme"},
                                               {"ModelName", "XJ 100"},
                                               {"SerialNumber", "0A1B"},
                                               {"Location", "USB"}}},
      {"usb://Acme/XJ?location=1d", Dict{{"VendorName", "Acme"},
                                         {"ModelName", "XJ"},
                                         {"SerialNumber", "1d"},
                                         {"Location", "USB"}}},
      {"usb://Acme/XJ?serial=1?other=2?junk", Dict{{"VendorName", "Acme"},
                                                   {"ModelName", "XJ"},
                                                   {"SerialNumber", "2"},
                                                   {"Location", "USB"}}},
      {"usb://Acme/XJ?serial=a=b",
       Dict{{"VendorName", "Acme"}, {"ModelName", "XJ"}, {"Location", "USB"}}},
      {"usb://Acme", Dict{{"VendorName", "Acme"}, {"Location", "USB"}}},
      {"usb://Acme/XJ%ZZ", std::nullopt},
      {"ipp://host/printer", std::nullopt},
      {"no scheme", std::nullopt},
      {"://x", std::nullopt},
  };
  // One agent serves all rows, because parsing is const and leaves nothing behind for the next
  // URI.
  VTMonitorAgent agent;
  for (const auto& c : cases) EXPECT_EQ(agent.getDictWithDeviceURI(c.uri), c.expected) << c.uri;
}

// Every URI the USB side builds reads back to the fields it was built from, whatever the names
// hold; names without the reader's separators are written as they always were.
TEST(MonitorAgent, USBDeviceURIsReadBackToTheirFields) {
  struct Case {
    const char* manufacturer;
    const char* model;
    const char* serial;
    // Selects "location" instead of "serial" as the parameter name; the reader ignores that name,
    // so both come back as "SerialNumber".
    bool byLocation;
    const char* uri;
  } cases[] = {
      {"Acme", "XJ 100", "0A1B", false, "usb://Acme/XJ%20100?serial=0A1B"},
      {"Acme", "XJ~1", "1d", true, "usb://Acme/XJ%7E1?location=1d"},
      {"A/B", "C", "1", false, "usb://A%2FB/C?serial=1"},
      {"Acme", "XJ/100?x", "S=1&2", false, "usb://Acme/XJ%2F100%3Fx?serial=S%3D1%262"},
      {"R&D", "a=b", "?", false, "usb://R%26D/a%3Db?serial=%3F"},
      {"Acme Corp", "XJ\xe2\x84\xa2", "#1", false, "usb://Acme%20Corp/XJ%E2%84%A2?serial=%231"},
  };
  VTMonitorAgent agent;
  for (const auto& c : cases) {
    std::string uri = VTUSBDeviceURIText(c.manufacturer, c.model, c.serial, c.byLocation);
    // The text is checked as well as the round trip, since writer and reader could change together
    // and still agree with each other.
    EXPECT_EQ(uri, c.uri);
    // The model "XJ/100?x" shows why the order of splitting and decoding matters: its "%2F" and
    // "%3F" are not separators while the URI is split, and turn back into "/" and "?" afterwards.
    EXPECT_EQ(agent.getDictWithDeviceURI(uri), (Dict{{"VendorName", c.manufacturer},
                                                     {"ModelName", c.model},
                                                     {"SerialNumber", c.serial},
                                                     {"Location", "USB"}}))
        << uri;
  }
}

// Without a vendor name "VendorName" is present but empty, and the whole service name, less its
// bracketed word, is the model.
TEST(MonitorAgent, DNSSDDeviceURIs) {
  VTMonitorAgent agent;
  EXPECT_EQ(agent.getDictWithDeviceURI(
                "dnssd://XJ-100%20series%20%5B0011AABBCCDD%5D._ipp._tcp.local./?bidi"),
            (Dict{{"VendorName", ""}, {"ModelName", "XJ-100 series"}, {"Location", "local"}}));
  // Two dot-separated pieces are one too few for a host.
  EXPECT_EQ(agent.getDictWithDeviceURI("dnssd://a.b"), std::nullopt);
  // The only word is bracketed, so "ModelName" is left out and not set to an empty text.
  EXPECT_EQ(agent.getDictWithDeviceURI("dnssd://%5Bx%5D._ipp._tcp.local./"),
            (Dict{{"VendorName", ""}, {"Location", "local"}}));

  // Now the name starts with the vendor, which moves to "VendorName" and leaves "XJ-100" as the
  // model.
  agent.setVendorName("Acme");
  EXPECT_EQ(agent.getDictWithDeviceURI("dnssd://Acme%20XJ-100%20%5Bab%5D._ipp._tcp.local./"),
            (Dict{{"VendorName", "Acme"}, {"ModelName", "XJ-100"}, {"Location", "local"}}));
  // An empty vendor must count as none. Every name starts with an empty text, so otherwise the
  // first character would be cut off as the separator and "Acme XJ" would read "cme XJ".
  agent.setVendorName("");
  EXPECT_EQ(agent.getDictWithDeviceURI("dnssd://Acme%20XJ._ipp._tcp.local./")->text("ModelName"),
            "Acme XJ");
}

}  // namespace
}  // namespace vt
