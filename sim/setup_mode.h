#pragma once
// A network machine's wireless setup mode: its setup access point in the host's Wi-Fi (named by
// the assistant version's prefix and suffix, joined only with that version's key of the WLAN
// assistant setting; a version 2 one appears once the host asks to join the wake-up network),
// and the SNMP agent of the setup network, reachable only while the host is on that access point.
// The agent answers the setup objects, refuses the settings a machine refuses (acceptsSet), takes
// the others, unscrambles the key with the setting's table and checks them against the host's
// access points, and reports: pending for a few reads,
// then 1 when the settings reach a network in sight with its key, else its failure code. Once
// the end of setup is written after a success, the setup access point goes and the machine is
// announced on the user's network. Callers serialise every call (the simulator's lock).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/wlan/wlan_assistant_setting.h"
#include "foundation/value.h"
#include "sim/host_wifi.h"
#include "sim/network_machine.h"

namespace vt::sim {

class SetupMode {
 public:
  // Scenario keys: "Setting" (the WLAN assistant setting's path, relative to the scenario's
  // folder), "Versions" (default [2]), "Name" (the characters between prefix and suffix),
  // "BSSID", "Joinable" (default true), "Address" (on the setup network), "Service" (its
  // DNS-SD service there: "Name", "Type", "TXT"), "MACAddress" (6 numbers), "InterfaceIndex",
  // "PendingReports" (default 2), "RefusesSettings" (true: the report is "FailureStatus",
  // default 7), "LoseConnectionAtReport" (the host drops off the access point at that report
  // read, counted from 1).
  static std::shared_ptr<SetupMode> load(const Dict& d, const std::string& scenarioFolder);

  std::string accessPointName(int version) const;
  // The access points of the versions visible now, added to the host's.
  void showAccessPoints(HostWiFi& host);
  // A join request the host sent (the version 2 wake-up).
  void joinRequested(const std::string& ssid, HostWiFi& host);
  bool hostOnSetupNetwork(const HostWiFi& host) const;

  // The setup network's agent: none when the host is not on it or the connection is lost at
  // this read. asked gets one line per binding, a key only as "(a secret)".
  std::optional<std::vector<std::uint8_t>> answerSNMP(const std::vector<std::uint8_t>& message,
                                                      std::vector<std::string>& asked,
                                                      HostWiFi& host);
  // True once after a successful setup: the machine is to be announced on the user's network.
  bool takeApplied();

  const std::string& address() const { return face_.address; }
  const std::vector<NetworkServiceModel>& services() const { return face_.services; }

 private:
  int verdict(const HostWiFi& host);
  // What the machine's agent checks of a setting before it takes it: the method codes it knows
  // and their pairs, the WEP rows only after open system with WEP, in the size and form the
  // rows before them name, a WPA key only after WPA/WPA2 and of 8 to 64 bytes.
  bool acceptsSet(const std::string& oid, const Value& value) const;
  void removeAccessPoints(HostWiFi& host) const;

  WLANAssistantSetting setting_;
  std::vector<int> versions_;
  std::string name_ = "a1b2";
  std::string bssid_ = "02:00:00:00:53:01";
  bool joinable_ = true;
  int pendingReports_ = 2;
  bool refuses_ = false;
  int failureStatus_ = 7;
  std::optional<int> loseAt_;
  NetworkMachine face_;

  bool woken_ = false;
  bool gone_ = false;
  bool reportStarted_ = false;
  int reportReads_ = 0;
  int finalStatus_ = 0;
  std::size_t setsSeen_ = 0;
  bool applied_ = false;
};

}  // namespace vt::sim
