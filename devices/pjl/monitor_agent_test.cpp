#include "devices/pjl/monitor_agent.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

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
  VTMonitorAgent agent;
  for (const auto& c : cases) EXPECT_EQ(agent.getDictWithDeviceURI(c.uri), c.expected) << c.uri;
}

TEST(MonitorAgent, DNSSDDeviceURIs) {
  VTMonitorAgent agent;
  EXPECT_EQ(agent.getDictWithDeviceURI(
                "dnssd://XJ-100%20series%20%5B0011AABBCCDD%5D._ipp._tcp.local./?bidi"),
            (Dict{{"VendorName", ""}, {"ModelName", "XJ-100 series"}, {"Location", "local"}}));
  EXPECT_EQ(agent.getDictWithDeviceURI("dnssd://a.b"), std::nullopt);
  EXPECT_EQ(agent.getDictWithDeviceURI("dnssd://%5Bx%5D._ipp._tcp.local./"),
            (Dict{{"VendorName", ""}, {"Location", "local"}}));

  agent.setVendorName("Acme");
  EXPECT_EQ(agent.getDictWithDeviceURI("dnssd://Acme%20XJ-100%20%5Bab%5D._ipp._tcp.local./"),
            (Dict{{"VendorName", "Acme"}, {"ModelName", "XJ-100"}, {"Location", "local"}}));
  agent.setVendorName("");
  EXPECT_EQ(agent.getDictWithDeviceURI("dnssd://Acme%20XJ._ipp._tcp.local./")->text("ModelName"),
            "Acme XJ");
}

}  // namespace
}  // namespace vt
