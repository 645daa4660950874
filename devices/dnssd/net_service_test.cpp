/*
 * Checks the service functions against services built in memory, so no network lookup is involved.
 * Each test takes a service from FakeDnsSd::makeService and fills in the TXT record or the
 * addresses itself. Most expectations sit in tables whose rows print their input or label on
 * failure. Missing services and missing fields are tested beside the good cases, because none is a
 * regular answer here.
 */
#include "devices/dnssd/net_service.h"

#include <net/if.h>

#include <gtest/gtest.h>

#include "devices/dnssd/txt_record.h"
#include "platform/fake/fake_dnssd.h"

namespace vt {
namespace {

using platform::FakeDnsSd;
using platform::socketAddressFromText;
using platform::txtRecord;

// The name is fixed because the tests that use this helper look only at the type and the TXT
// strings.
NetServiceRef withTXT(const std::string& type, const std::vector<std::string>& strings) {
  NetServiceRef service = FakeDnsSd::makeService("Box", type);
  service->txtData = txtRecord(strings);
  return service;
}

TEST(VTNetServiceDeviceURI, EscapesTheNameAndMarksBidirectionalTypes) {
  // The third row holds all the punctuation that stays as it is, the fourth holds characters that
  // must be escaped. The last two show that a multi-byte character is escaped byte by byte:
  // \xC3\xBC becomes "%C3%BC".
  const std::pair<std::string, std::string> names[] = {
      {"Office Printer", "Office%20Printer"},
      {"Floor 2/East", "Floor%202%2FEast"},
      {"a!$'*-._~z", "a!$'*-._~z"},
      {"()&;:@=+,?%", "%28%29%26%3B%3A%40%3D%2B%2C%3F%25"},
      {"Drucker \xC3\xBC", "Drucker%20%C3%BC"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", "%E6%97%A5%E6%9C%AC"},
  };
  for (const auto& [name, escaped] : names)
    EXPECT_EQ(VTNetServiceEscapeName(name), escaped) << name;

  // The domain comes from makeService and ends in a dot, which is why "/?bidi" follows "local."
  // directly.
  EXPECT_EQ(
      VTNetServiceCopyDeviceURI(FakeDnsSd::makeService("Office Printer", "_pdl-datastream._tcp.")),
      "dnssd://Office%20Printer._pdl-datastream._tcp.local./?bidi");
  EXPECT_EQ(VTNetServiceCopyDeviceURI(FakeDnsSd::makeService("Scan", "_scanner._tcp.")),
            "dnssd://Scan._scanner._tcp.local.");
  // A service without a name gives no URI at all, not one with an empty host label.
  EXPECT_EQ(VTNetServiceCopyDeviceURI(FakeDnsSd::makeService(std::nullopt, "_ipp._tcp.")),
            std::nullopt);
  EXPECT_EQ(VTNetServiceCopyDeviceURI(nullptr), std::nullopt);
}

TEST(VTNetServiceTXT, MakerAndModelKeysDependOnTheExactType) {
  // One record carries both pairs of keys with different values, so reading the wrong key shows up
  // as a wrong text and not merely as none.
  const std::vector<std::string> txt{"usb_MFG=Acme", "usb_MDL=XJ", "mfg=ScanCo", "mdl=S1"};
  struct Case {
    std::string type;
    std::optional<std::string> manufacturer, model;
  };
  const Case cases[] = {
      {"_pdl-datastream._tcp.", "Acme", "XJ"},
      {"_printer._tcp.", "Acme", "XJ"},
      {"_ipp._tcp.", "Acme", "XJ"},
      {"_scanner._tcp.", "ScanCo", "S1"},
      {"_ipps._tcp.", std::nullopt, std::nullopt},
      {"_IPP._tcp.", std::nullopt, std::nullopt},
  };
  // The last two types differ from "_ipp._tcp." by one letter or by case only, and must give none
  // although the record holds every key.
  for (const Case& c : cases) {
    NetServiceRef service = withTXT(c.type, txt);
    EXPECT_EQ(VTNetServiceCopyManufacturer(service), c.manufacturer) << c.type;
    EXPECT_EQ(VTNetServiceCopyModel(service), c.model) << c.type;
  }
  // The type is one that has keys, so none can come only from the absent record.
  NetServiceRef noRecord = FakeDnsSd::makeService("Box", "_ipp._tcp.");
  EXPECT_EQ(VTNetServiceCopyManufacturer(noRecord), std::nullopt);
  EXPECT_EQ(VTNetServiceCopyNote(noRecord), std::nullopt);
  EXPECT_EQ(VTNetServiceCopyModel(nullptr), std::nullopt);
}

// The note is used because its key does not depend on the service type, which leaves the record as
// the only thing that varies.
TEST(VTNetServiceTXT, BadRecordsGiveNoneAndNeverCrash) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> record;
    std::optional<std::string> note;
  };
  // Encodes strings with correct length bytes. The row with a length past the end is written as
  // raw bytes instead: "note=" is complete, but the next length says 9 with one byte left, so the
  // whole record is refused, the good entry included.
  auto bytes = [](std::vector<std::string> strings) { return txtRecord(strings); };
  // With "note=" in front this makes 255 bytes, the most that a one-byte length can announce.
  std::string longValue(250, 'x');
  const Case cases[] = {
      {"value not UTF-8", bytes({"note=caf\xE9"}), std::nullopt},
      {"overlong UTF-8", bytes({"note=\xC0\xAF"}), std::nullopt},
      {"UTF-8 surrogate", bytes({"note=\xED\xA0\x80"}), std::nullopt},
      {"truncated UTF-8", bytes({"note=\xE6\x97"}), std::nullopt},
      {"other script", bytes({"note=\xE6\x97\xA5\xE6\x9C\xAC"}), "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"first of duplicates", bytes({"note=first", "note=second"}), "first"},
      {"key without value", bytes({"note"}), ""},
      {"empty key skipped", bytes({"=x", "note=n"}), "n"},
      {"length past the end", {5, 'n', 'o', 't', 'e', '=', 9, 'a'}, std::nullopt},
      {"long value", bytes({"note=" + longValue}), longValue},
      {"empty record", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    NetServiceRef service = FakeDnsSd::makeService("Box", "_ipp._tcp.");
    service->txtData = c.record;
    EXPECT_EQ(VTNetServiceCopyNote(service), c.note) << c.what;
  }
}

// Only the value is matched in any case: "IMAGE/URF" counts, but the key "PDL" is not "pdl" and
// gives false.
TEST(VTNetServiceTXT, URFSupportIsReadFromPdlInAnyCase) {
  const std::pair<std::vector<std::string>, bool> cases[] = {
      {{"pdl=application/pdf,image/urf,image/jpeg"}, true},
      {{"pdl=IMAGE/URF"}, true},
      {{"pdl=application/pdf"}, false},
      {{"PDL=image/urf"}, false},
      {{}, false},
  };
  for (const auto& [txt, urf] : cases) {
    EXPECT_EQ(VTNetServiceSupportsURF(withTXT("_ipp._tcp.", txt)), urf)
        << ::testing::PrintToString(txt);
  }
  EXPECT_FALSE(VTNetServiceSupportsURF(nullptr));
}

TEST(VTNetServiceAddresses, IPv4AndIPv6TextsInOrderOtherFamiliesSkipped) {
  NetServiceRef service = FakeDnsSd::makeService("Box", "_ipp._tcp.");
  // Before any address is set the answer is none, not an empty list.
  EXPECT_EQ(VTNetServiceCopyAddressList(service), std::nullopt);
  // A link-local address keeps its interface, by name where it has one, so it can be reached.
  platform::SocketAddress linkLocal = socketAddressFromText("fe80::2");
  // Needs a host whose loopback interface is called "lo". Without it if_nametoindex gives 0, no
  // zone is appended and the expected "fe80::2%lo" does not match.
  linkLocal.scopeId = if_nametoindex("lo");
  platform::SocketAddress unnamed = socketAddressFromText("fe80::3");
  // An index that no interface is expected to have, so the zone falls back to the number.
  unnamed.scopeId = 999999;
  platform::SocketAddress other;
  other.family = 1;  // a local socket
  // The unusable address stands between usable ones, to show that skipping it leaves the order of
  // the rest alone.
  service->addresses = {socketAddressFromText("192.168.1.20", 9100), other, linkLocal, unnamed,
                        socketAddressFromText("2001:db8::5")};
  EXPECT_EQ(VTNetServiceCopyAddressList(service),
            (std::vector<std::string>{"192.168.1.20", "fe80::2%lo", "fe80::3%999999",
                                      "2001:db8::5"}));
  // Addresses that are all skipped count the same as no addresses.
  service->addresses = {other};
  EXPECT_EQ(VTNetServiceCopyAddressList(service), std::nullopt);
}

}  // namespace
}  // namespace vt
