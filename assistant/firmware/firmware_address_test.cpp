/*
 * Runs tables of addresses through the host parser and through the acceptance rule built on it.
 * Many of the refused ones carry the server's name somewhere other than in the host, to show that
 * the name alone does not admit an address.
 */
#include "assistant/firmware/firmware_address.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

// An empty host is expected for a foreign scheme, for a missing scheme and for empty text alike.
TEST(FirmwareAddress, Hosts) {
  struct Case {
    const char* address;
    const char* host;
  } cases[] = {
      {"https://Firmware.Example/tool/a.dmg", "firmware.example"},
      {"http://h.example:8080/x", "h.example"},
      {"https://user:pw@h.example/x", "h.example"},
      {"https://good.example@evil.example/x", "evil.example"},
      {"https://[::1]:443/x", "::1"},
      {"https://h.example?q=1", "h.example"},
      {"ftp://h.example/x", ""},
      {"h.example/x", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(hostOfAddress(c.address), c.host) << c.address;
}

TEST(FirmwareAddress, OnlyHttpsFromTheServerOrAListedHost) {
  const std::string server = "https://firmware.example/ZOR_NOTICE/version.asmx/notice";
  // Written in mixed case on purpose: the lower-case address in the table must still match it.
  const std::vector<std::string> listed = {"Downloads.Example"};
  struct Case {
    const char* address;
    bool accepted;
  } cases[] = {
      {"https://firmware.example/tool/FWUpdate.dmg", true},
      {"https://FIRMWARE.example:8443/tool/FWUpdate.dmg", true},
      {"https://downloads.example/tool/FWUpdate.dmg", true},
      {"http://firmware.example/tool/FWUpdate.dmg", false},
      {"https://elsewhere.example/tool/FWUpdate.dmg", false},
      {"https://firmware.example@elsewhere.example/tool.dmg", false},
      {"https://firmware.example.elsewhere.example/tool.dmg", false},
      {"https://firmware.example\\@elsewhere.example/tool.dmg", false},
      {"https://firmware.example /tool.dmg", false},
      {"file:///tmp/tool.dmg", false},
      {"https:///tool.dmg", false},
  };
  // Port 8443 is accepted because only hosts are compared. "firmware.example.elsewhere.example" is
  // refused because a host must match in full, not just at its beginning.
  for (const auto& c : cases) {
    EXPECT_EQ(isAcceptableFirmUpdateToolAddress(c.address, server, listed), c.accepted)
        << c.address;
  }
}

}  // namespace
}  // namespace vt
