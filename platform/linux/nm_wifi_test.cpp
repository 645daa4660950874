// The NetworkManager backend against a real libnm client and python3-dbusmock's NetworkManager
// on a private system bus.
#include "platform/linux/nm_wifi.h"

#include <NetworkManager.h>
#include <gtest/gtest.h>

#include "foundation/clock.h"
#include "platform/nm_stand_in.h"
#include "wifi/testing/wifi_info.h"
#include "wifi/wifi_info_of_mac.h"

namespace vt::platform {
namespace {

// Goes in an access point's general flags, whereas the key management and cipher bits below go in
// its WPA or RSN word. The same kPSK | kCCMP therefore means WPA when passed as wpa and WPA2 when
// passed as rsn.
constexpr unsigned kPrivacy = NM_802_11_AP_FLAGS_PRIVACY;
constexpr unsigned kPSK = NM_802_11_AP_SEC_KEY_MGMT_PSK;
// Sets the pairwise and the group bit together, so an access point built from it uses the cipher
// for both kinds of traffic.
constexpr unsigned kCCMP = NM_802_11_AP_SEC_PAIR_CCMP | NM_802_11_AP_SEC_GROUP_CCMP;
constexpr unsigned kTKIP = NM_802_11_AP_SEC_PAIR_TKIP | NM_802_11_AP_SEC_GROUP_TKIP;

// The backend under test, installed as the process's WiFi while it lives.
struct Installed {
  explicit Installed(const NMStandIn& nm) : backend(nm.busAddress()), previous(setWiFi(&backend)) {}
  // The body runs before the members are destroyed, so the process is back on the previous WiFi
  // before the backend goes away.
  ~Installed() { setWiFi(previous); }
  // Must stay declared before previous: members are initialised in declaration order, and previous
  // is set by a call that hands out this backend's address.
  NMWiFi backend;
  WiFi* previous;
};

// Network names are compared as raw bytes, without a terminator and without assuming an encoding,
// so names that are not UTF-8 can be checked too.
Data bytes(const std::string& text) {
  return Data(text.begin(), text.end());
}

// Runs every row through the same path: one device on one access point with one connection, read
// through VTWiFiInfoOfMac and not from the backend directly. A row that expects nullopt describes
// a network the wizards must not be offered at all, which differs from the open row, where a
// result with an empty key is expected.
TEST(NMWiFi, ClassifiesTheActiveNetworkAsTheWizardsOfferIt) {
  struct Case {
    const char* name;
    unsigned flags, wpa, rsn;
    NMStandInConnection connection;
    std::optional<Dict> expected;
    // Last and defaulted so that most rows can leave it out. 2 is NetworkManager's infrastructure
    // mode; the two rows at the end pass 1 for ad-hoc and 3 for access point.
    int mode = 2;
  };
  const std::map<std::string, std::string> psk{{"psk", "home key"}};
  const Case cases[] = {
      {"WPA2 gives TKIP/AES, never AES alone", kPrivacy, 0, kPSK | kCCMP,
       {"Home", "Home", "wpa-psk", psk}, wifiInfo("Home", "WPAWPA2", "TKIP/AES", "home key")},
      {"WPA with CCMP gives AES", kPrivacy, kPSK | kCCMP | kTKIP, 0,
       {"Home", "Home", "wpa-psk", psk}, wifiInfo("Home", "WPAWPA2", "AES", "home key")},
      {"WPA with TKIP only", kPrivacy, kPSK | kTKIP, 0, {"Home", "Home", "wpa-psk", psk},
       wifiInfo("Home", "WPAWPA2", "TKIP/AES", "home key")},
      {"WPA and WPA2", kPrivacy, kPSK | kTKIP, kPSK | kCCMP, {"Home", "Home", "wpa-psk", psk},
       wifiInfo("Home", "WPAWPA2", "TKIP/AES", "home key")},
      {"open gives an empty key", 0, 0, 0, {"Cafe", "Cafe", "", {}},
       wifiInfo("Cafe", "open", "none", "")},
      {"WEP gives the key of the transmit index", kPrivacy, 0, 0,
       {"Old", "Old", "none", {{"wep-key0", "wrong"}, {"wep-key1", "abcde"}}, "auto", 1},
       wifiInfo("Old", "open", "WEP", "abcde")},
      {"WEP stored as the key itself", kPrivacy, 0, 0,
       {"Old", "Old", "none", {{"wep-key0", "0123456789"}}, "auto", 0, 1},
       wifiInfo("Old", "open", "WEP", "0123456789")},
      {"WEP stored as a passphrase gives none", kPrivacy, 0, 0,
       {"Old", "Old", "none", {{"wep-key0", "my passphrase"}}, "auto", 0, 2}, std::nullopt},
      {"WPA3 (SAE) gives none", kPrivacy, 0, NM_802_11_AP_SEC_KEY_MGMT_SAE | kCCMP,
       {"New", "New", "sae", psk}, std::nullopt},
      {"enterprise gives none", kPrivacy, 0, NM_802_11_AP_SEC_KEY_MGMT_802_1X | kCCMP,
       {"Work", "Work", "wpa-eap", {}}, std::nullopt},
      {"dynamic WEP gives none", kPrivacy, 0, 0, {"Lab", "Lab", "ieee8021x", {}}, std::nullopt},
      {"manual IPv4 gives none", kPrivacy, 0, kPSK | kCCMP,
       {"Home", "Home", "wpa-psk", psk, "manual"}, std::nullopt},
      {"no stored key gives none", kPrivacy, 0, kPSK | kCCMP, {"Home", "Home", "wpa-psk", {}},
       std::nullopt},
      {"an ad-hoc interface gives none", kPrivacy, 0, kPSK | kCCMP,
       {"Home", "Home", "wpa-psk", psk}, std::nullopt, 1},
      {"an access-point interface counts", kPrivacy, 0, kPSK | kCCMP,
       {"Home", "Home", "wpa-psk", psk}, wifiInfo("Home", "WPAWPA2", "TKIP/AES", "home key"), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NMStandIn nm;
    // A fatal failure here leaves the whole test function, so the remaining rows do not run
    // either; a mismatch in the final EXPECT_EQ lets them go on.
    ASSERT_TRUE(nm.ok()) << nm.error();
    std::string device = nm.addWiFiDevice("wlan0", c.mode);
    std::string ap = nm.addAccessPoint(device, c.connection.ssid, "00:1B:2C:03:4D:5E", c.flags, c.wpa, c.rsn);
    nm.activate(device, nm.addConnection(c.connection), ap);
    nm.setIPv4(device, "192.168.1.20", 24, "192.168.1.1");
    ASSERT_TRUE(nm.ok()) << nm.error();
    Installed installed(nm);
    EXPECT_EQ(VTWiFiInfoOfMac().getWiFiInformationForWLANAssistant(), c.expected);
  }
}

// Makes the second device primary, so that the primary-first order of the services differs from
// the device order and the two cannot be confused.
TEST(NMWiFi, ServicesComePrimaryFirstWithTheirAddresses) {
  NMStandIn nm;
  ASSERT_TRUE(nm.ok()) << nm.error();
  std::string first = nm.addWiFiDevice("wlan0");
  std::string second = nm.addWiFiDevice("wlan1");
  std::string idle = nm.addWiFiDevice("wlan2");
  std::string homeAP = nm.addAccessPoint(first, "Home", "00:1B:2C:03:4D:5E", kPrivacy, 0, kPSK | kCCMP);
  std::string officeAP = nm.addAccessPoint(second, "Office", "00:1B:2C:03:4D:77", kPrivacy, 0, kPSK | kCCMP);
  // The trailing 1 leaves this connection activating: it still counts as a service further down,
  // but its interface reports no active link.
  nm.activate(first, nm.addConnection({"Home net", "Home", "wpa-psk", {{"psk", "home key"}}}), homeAP, 1);
  std::string office =
      nm.activate(second, nm.addConnection({"Office", "Office", "wpa-psk", {{"psk", "office key"}}}), officeAP);
  // Takes the active connection that activate returned, not the stored connection that
  // addConnection returned.
  nm.setPrimaryConnection(office);
  nm.setIPv4(second, "10.1.2.3", 22, "10.1.0.1");
  ASSERT_TRUE(nm.ok()) << nm.error();
  Installed installed(nm);
  NMWiFi& wifi = installed.backend;

  std::vector<WiFiService> services = wifi.services();
  // Three devices but two services, since wlan2 has no active connection.
  ASSERT_EQ(services.size(), 2u);
  EXPECT_EQ(services[0].interfaceName, "wlan1");
  EXPECT_EQ(services[0].name, "Office");
  EXPECT_EQ(services[0].ipv4.method, "DHCP");
  EXPECT_EQ(services[0].ipv4.address, "10.1.2.3");
  // The prefix of 22 bits fills two octets and the top six bits of the third: 11111100 is 252,
  // hence 255.255.252.0.
  EXPECT_EQ(services[0].ipv4.subnetMask, "255.255.252.0");
  EXPECT_EQ(services[0].ipv4.router, "10.1.0.1");
  EXPECT_EQ(services[1].interfaceName, "wlan0");
  EXPECT_EQ(wifi.defaultInterface(), "wlan1");

  std::vector<WiFiInterface> interfaces = wifi.interfaces();
  // Unlike the services, the interfaces keep the order of the devices, so index 1 is wlan1
  // although it is primary.
  ASSERT_EQ(interfaces.size(), 3u);
  EXPECT_FALSE(interfaces[0].linkActive);  // still activating
  EXPECT_TRUE(interfaces[1].linkActive);
  EXPECT_FALSE(interfaces[2].linkActive);
  EXPECT_EQ(interfaces[1].mode, WiFiInterfaceMode::Station);
  EXPECT_FALSE(wifi.currentNetwork("wlan2"));
  EXPECT_FALSE(wifi.storedKey("wlan2"));

  VTWiFiInfoOfMac mac;
  EXPECT_EQ(mac.getWiFiInformationForWLANAssistant(),
            wifiInfo("Office", "WPAWPA2", "TKIP/AES", "office key"));
  // The device name and addresses must belong to the same interface the key was read from, here
  // the primary one.
  EXPECT_EQ(mac.networkDeviceName, "wlan1");
  EXPECT_EQ(mac.networkIPAddress, "10.1.2.3");
  EXPECT_EQ(mac.networkRouterAdress, "10.1.0.1");
}

TEST(NMWiFi, TheComputersNetworkComesWhollyFromTheChosenServicesInterface) {
  // The first adapter is still joining an open network; the second is on Home. Nothing of the
  // first may mix into what the wizards offer.
  NMStandIn nm;
  ASSERT_TRUE(nm.ok()) << nm.error();
  std::string first = nm.addWiFiDevice("wlan0");
  std::string second = nm.addWiFiDevice("wlan1");
  std::string otherAP = nm.addAccessPoint(first, "Other", "00:1B:2C:03:4D:99", 0, 0, 0);
  std::string homeAP = nm.addAccessPoint(second, "Home", "00:1B:2C:03:4D:5E", kPrivacy, 0, kPSK | kCCMP);
  // Were this adapter chosen, the answer would be the open network "Other" with an empty key, so
  // any mixing shows in the comparison below.
  nm.activate(first, nm.addConnection({"Other", "Other", "", {}}), otherAP, 1);
  nm.activate(second, nm.addConnection({"Home", "Home", "wpa-psk", {{"psk", "home key"}}}), homeAP);
  nm.setIPv4(second, "192.168.1.20", 24, "192.168.1.1");
  ASSERT_TRUE(nm.ok()) << nm.error();
  Installed installed(nm);
  // No primary connection is set, so the default is the first service in device order even though
  // it is still activating. The wizards' answer below must nevertheless come from wlan1.
  ASSERT_EQ(installed.backend.defaultInterface(), "wlan0");
  VTWiFiInfoOfMac mac;
  EXPECT_EQ(mac.getWiFiInformationForWLANAssistant(),
            wifiInfo("Home", "WPAWPA2", "TKIP/AES", "home key"));
  EXPECT_EQ(mac.networkDeviceName, "wlan1");
}

TEST(NMWiFi, ScansAllNetworksOrThoseOfOneName) {
  NMStandIn nm;
  ASSERT_TRUE(nm.ok()) << nm.error();
  std::string device = nm.addWiFiDevice("wlan0");
  // Offers PSK in both the WPA and the RSN word, which is what makes it mixed; the next one has it
  // in the RSN word alone and counts as WPA2.
  nm.addAccessPoint(device, "Home", "00:1B:2C:03:4D:5E", kPrivacy, kPSK | kTKIP | kCCMP, kPSK | kCCMP);
  nm.addAccessPoint(device, "DIRECT-xyOLARNRPB", "02:00:00:00:00:01", kPrivacy, 0, kPSK | kCCMP);
  nm.addAccessPoint(device, "Cafe", "02:00:00:00:00:02", 0, 0, 0);
  ASSERT_TRUE(nm.ok()) << nm.error();
  NMWiFi wifi(nm.busAddress());

  std::optional<std::vector<WiFiNetwork>> all = wifi.scan("wlan0", std::nullopt);
  // The optional must be checked before the size: nullopt means the scan failed, while an empty
  // list would mean that nothing was found.
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 3u);
  EXPECT_EQ((*all)[0].ssid, bytes("Home"));
  EXPECT_EQ((*all)[0].bssid, "00:1B:2C:03:4D:5E");
  EXPECT_EQ((*all)[0].security, WiFiSecurity::WPAPersonalMixed);
  EXPECT_EQ((*all)[0].wpaPairwiseCiphers, (std::vector{WiFiCipher::TKIP, WiFiCipher::AES}));
  EXPECT_EQ((*all)[1].security, WiFiSecurity::WPA2Personal);
  EXPECT_EQ((*all)[2].security, WiFiSecurity::None);

  std::optional<std::vector<WiFiNetwork>> one = wifi.scan("wlan0", bytes("Cafe"));
  ASSERT_TRUE(one);
  ASSERT_EQ(one->size(), 1u);
  EXPECT_EQ((*one)[0].bssid, "02:00:00:00:00:02");
  // The exact list also proves that the first scan, made without a name, was not sent as a
  // directed one.
  EXPECT_EQ(nm.directedScans(device), std::vector<std::string>{"Cafe"});
  // An interface that does not exist gives nullopt, not an empty list.
  EXPECT_FALSE(wifi.scan("wlan9", std::nullopt));
}

// The computer on its Home connection, with a machine's setup access point in sight that takes
// "setup key".
class OnHomeWithASetupNetwork : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the device
  // and both access points being there.
  void SetUp() override {
    ASSERT_TRUE(nm.ok()) << nm.error();
    device = nm.addWiFiDevice("wlan0");
    std::string homeAP = nm.addAccessPoint(device, "Home", "00:1B:2C:03:4D:5E", kPrivacy, 0, kPSK | kCCMP);
    std::string setupAP = nm.addAccessPoint(device, "DIRECT-xyOLARNRPB", "02:00:00:00:00:01", kPrivacy, 0, kPSK | kCCMP);
    home = nm.addConnection({"Home", "Home", "wpa-psk", {{"psk", "home key"}}});
    nm.activate(device, home, homeAP);
    nm.acceptJoins({{setupAP, "setup key"}});
    ASSERT_TRUE(nm.ok()) << nm.error();
    // Taken last, once the Home connection exists, so that it is the state each test must find
    // again after leaving.
    saved = nm.connections();
  }

  NMStandIn nm;
  std::string device, home;
  std::vector<std::string> saved;  // the user's connections
};

// The steps build on each other: the failed join must leave nothing behind, or the count after the
// successful one would be off, and leaving must then restore both the saved connections and the
// active one.
TEST_F(OnHomeWithASetupNetwork, JoiningAndLeavingGiveTheUsersConnectionBack) {
  NMWiFi wifi(nm.busAddress());

  std::optional<std::vector<WiFiNetwork>> seen = wifi.scan("wlan0", bytes("DIRECT-xyOLARNRPB"));
  ASSERT_TRUE(seen && seen->size() == 1);
  const WiFiNetwork setup = seen->front();

  EXPECT_FALSE(wifi.join("wlan0", setup, "wrong key"));
  EXPECT_EQ(nm.connections(), saved);  // the failed join's connection is gone again

  ASSERT_TRUE(wifi.join("wlan0", setup, "setup key"));
  // Exactly one more than the user's own: the connection added for this join.
  EXPECT_EQ(nm.connections().size(), saved.size() + 1);
  std::optional<WiFiNetwork> current = wifi.currentNetwork("wlan0");
  ASSERT_TRUE(current);
  EXPECT_EQ(current->ssid, bytes("DIRECT-xyOLARNRPB"));

  ASSERT_TRUE(wifi.leave("wlan0"));
  EXPECT_EQ(nm.connections(), saved);
  EXPECT_EQ(nm.activeConnectionOf(device), home);
  current = wifi.currentNetwork("wlan0");
  ASSERT_TRUE(current);
  EXPECT_EQ(current->ssid, bytes("Home"));
  EXPECT_EQ(wifi.storedKey("wlan0"), "home key");
  EXPECT_FALSE(wifi.leave("wlan0"));  // nothing joined any more

  // Joining the network the interface is on again changes nothing.
  EXPECT_TRUE(wifi.join("wlan0", *current, "home key"));
  EXPECT_EQ(nm.connections(), saved);
  EXPECT_EQ(nm.activeConnectionOf(device), home);
}

TEST_F(OnHomeWithASetupNetwork, AJoinAnsweredLateIsUndoneAndLeavingStillGivesTheUsersConnectionBack) {
  NMWiFi wifi(nm.busAddress());
  std::optional<std::vector<WiFiNetwork>> seen = wifi.scan("wlan0", bytes("DIRECT-xyOLARNRPB"));
  ASSERT_TRUE(seen && seen->size() == 1);

  // NetworkManager answers only after the join has given up (as while a polkit prompt waits);
  // time runs twenty times faster, so the join gives up within about a second.
  ScaledClock clock(20);
  // Stops the answers only after the scan, which itself needs one.
  nm.pause();
  // The key is right, so this fails purely because no answer comes in time.
  EXPECT_FALSE(wifi.join("wlan0", seen->front(), "setup key"));
  nm.resume();
  // True although the join reported failure: the join given up is still on record as something to
  // undo.
  EXPECT_TRUE(wifi.leave("wlan0"));
  EXPECT_EQ(nm.connections(), saved);  // the late join's connection is gone
  EXPECT_EQ(nm.activeConnectionOf(device), home);
  std::optional<WiFiNetwork> current = wifi.currentNetwork("wlan0");
  ASSERT_TRUE(current);
  EXPECT_EQ(current->ssid, bytes("Home"));
}

TEST(NMWiFi, ANetworkWhoseNameIsNotUTF8IsJoinedByItsBytes) {
  NMStandIn nm;
  ASSERT_TRUE(nm.ok()) << nm.error();
  std::string device = nm.addWiFiDevice("wlan0");
  // The space ends the first hex escape. The result is six bytes, 43 61 66 E9 20 FF, and FF can
  // occur nowhere in valid UTF-8.
  const std::string name = "Caf\xe9 \xff";  // Latin-1 and a stray byte
  std::string ap = nm.addAccessPoint(device, name, "02:00:00:00:00:09", kPrivacy, 0, kPSK | kCCMP);
  nm.acceptJoins({{ap, "cafe key"}});
  ASSERT_TRUE(nm.ok()) << nm.error();
  NMWiFi wifi(nm.busAddress());
  std::optional<std::vector<WiFiNetwork>> seen = wifi.scan("wlan0", bytes(name));
  ASSERT_TRUE(seen && seen->size() == 1);
  EXPECT_TRUE(wifi.join("wlan0", seen->front(), "cafe key"));
  std::optional<WiFiNetwork> current = wifi.currentNetwork("wlan0");
  ASSERT_TRUE(current);
  // Compares bytes, so a name that had been converted or had characters replaced on the way would
  // not match.
  EXPECT_EQ(current->ssid, bytes(name));
}

TEST(NMWiFi, AJoinRequestIsADirectedScanThatMakesNoConnection) {
  NMStandIn nm;
  ASSERT_TRUE(nm.ok()) << nm.error();
  std::string device = nm.addWiFiDevice("wlan0");
  ASSERT_TRUE(nm.ok()) << nm.error();
  const std::vector<std::string> saved = nm.connections();
  NMWiFi wifi(nm.busAddress());
  // Shell syntax in the name: it has to reach NetworkManager unchanged, as data.
  const std::string name = "Wake $(up) `now`";
  wifi.requestJoin("wlan0", bytes(name), "abcd");
  ASSERT_TRUE(wifi.scan("wlan0", std::nullopt));  // the request reached the stand-in before this
  std::vector<std::string> directed = nm.directedScans(device);
  ASSERT_FALSE(directed.empty());
  EXPECT_EQ(directed.front(), name);
  EXPECT_EQ(nm.connections(), saved);
}

// No socket exists at that path, so no client can be made. Each call must then return its empty
// value, an empty list or nullopt, instead of waiting for a bus.
TEST(NMWiFi, WithoutNetworkManagerThereIsNoWiFi) {
  NMWiFi wifi("unix:path=/nonexistent/bus");
  EXPECT_TRUE(wifi.interfaces().empty());
  EXPECT_FALSE(wifi.defaultInterface());
  EXPECT_FALSE(wifi.scan("wlan0", std::nullopt));
}

}  // namespace
}  // namespace vt::platform
