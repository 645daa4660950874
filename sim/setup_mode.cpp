#include "sim/setup_mode.h"

#include <algorithm>

#include "devices/snmp/maker_objects.h"
#include "devices/wlan/key_transport.h"

namespace vt::sim {
namespace {

constexpr char kPrefix[] = "DIRECT-";
// A join request for exactly this name wakes the access points of versions other than 1.
constexpr char kTriggerSSID[] = "XLXYGB-HAFVMKYH";

std::string withIndex(const char* base, int index) {
  return std::string(base) + "." + std::to_string(index);
}

// A value may hold a key as data or as text; both give its bytes. Null or another kind of value
// gives no bytes.
Data bytesOf(const Value* v) {
  if (!v) return {};
  if (const Data* d = v->asData()) return *d;
  if (const std::string* t = v->asText()) return Data(t->begin(), t->end());
  return {};
}

// None when the digits cannot be read as a key, which verdict counts as a failure.
std::optional<Data> hexBytes(const std::string& digits) {
  static const KeyTransportTable kNone{};
  return scrambleHexKey(digits, kNone);  // an all-zero table leaves the bytes as they are
}

// The objects whose values answerSNMP must keep out of the log lines.
bool isKeyObject(const std::string& oid) {
  return oid == kWLANWPAKeyOID || oid == withIndex(kWLANWEPKeyBaseOID, 1);
}

}  // namespace

std::shared_ptr<SetupMode> SetupMode::load(const Dict& d, const std::string& scenarioFolder) {
  auto m = std::make_shared<SetupMode>();
  std::string setting = d.text("Setting");
  if (!setting.empty() && setting.front() != '/' && !scenarioFolder.empty())
    setting = scenarioFolder + "/" + setting;
  m->setting_ = readWLANAssistantSetting(setting);
  if (const Array* versions = d.array("Versions")) {
    for (const Value& v : *versions)
      if (auto n = v.asInteger()) m->versions_.push_back(static_cast<int>(*n));
  } else {
    m->versions_ = {2};
  }
  m->name_ = d.text("Name", m->name_);
  m->bssid_ = d.text("BSSID", m->bssid_);
  m->joinable_ = d.boolean("Joinable", true);
  m->pendingReports_ = static_cast<int>(d.integer("PendingReports", m->pendingReports_));
  m->refuses_ = d.boolean("RefusesSettings");
  m->failureStatus_ = static_cast<int>(d.integer("FailureStatus", m->failureStatus_));
  if (d.find("LoseConnectionAtReport"))
    m->loseAt_ = static_cast<int>(d.integer("LoseConnectionAtReport"));

  NetworkMachine& face = m->face_;
  face.address = d.text("Address", "127.0.0.60");
  if (const Dict* s = d.dict("Service")) {
    NetworkServiceModel service;
    service.name = s->text("Name", "Setup");
    service.type = s->text("Type", "_pdl-datastream._tcp.");
    service.txt = s->texts("TXT");
    face.services.push_back(std::move(service));
  }
  Data mac{0x02, 0x00, 0x5e, 0x10, 0x20, 0x30};
  if (const Array* bytes = d.array("MACAddress")) {
    mac.clear();
    for (const Value& v : *bytes) mac.push_back(static_cast<std::uint8_t>(v.asInteger().value_or(0)));
  }
  int index = static_cast<int>(d.integer("InterfaceIndex", 3));
  std::map<std::string, Value>& o = face.objects;
  o[kWLANSetupModeOID] = Value(1);
  o[withIndex(kWLANInterfaceIndexBaseOID, 2)] = Value(index);
  o[withIndex(kInterfacePhysAddressBaseOID, 1)] = Value(mac);
  for (const char* text : {kWLANOptionMACAddressOID, kWLANOptionSSIDOID, kWLANWPAKeyOID,
                           kWLANSwitchOverOID})
    o[text] = Value(std::string());
  o[withIndex(kWLANWEPKeyBaseOID, 1)] = Value(std::string());
  for (const char* number : {kWLANOptionModeOID, kWLANOptionApplyOID, kWLANAuthenticationOID,
                             kWLANEncryptionOID, kWLANWEPKeyIndexOID, kWLANReportModeOID,
                             kWLANReportStartOID, kWLANReportStatusOID, kWLANSetupEndOID})
    o[number] = Value(0);
  o[withIndex(kWLANWEPSizeTypeBaseOID, 1)] = Value(0);
  o[withIndex(kWLANWEPEncodeTypeBaseOID, 1)] = Value(0);
  o[withIndex(kWLANInterfaceAddressModeBaseOID, index)] = Value(1);
  face.acceptsSet = [mode = m.get()](const std::string& oid, const Value& value) {
    return mode->acceptsSet(oid, value);
  };
  return m;
}

bool SetupMode::acceptsSet(const std::string& oid, const Value& value) const {
  auto current = [&](const std::string& object) {
    auto found = face_.objects.find(object);
    return found == face_.objects.end() ? 0 : found->second.asInteger().value_or(0);
  };
  std::int64_t n = value.isInteger() ? value.asInteger().value_or(0) : 0;
  std::int64_t auth = current(kWLANAuthenticationOID);
  bool wep = auth == 1 && current(kWLANEncryptionOID) == 2;
  if (oid == kWLANAuthenticationOID) return n >= 1 && n <= 3;
  if (oid == kWLANEncryptionOID) {
    // Encryption follows its authentication: none or WEP with open system, WEP with shared
    // key, AES or TKIP and AES with WPA/WPA2.
    if (n == 1) return auth == 1;
    if (n == 2) return auth == 1 || auth == 2;
    if (n == 4 || n == 8) return auth == 3;
    return false;
  }
  if (oid == kWLANWEPKeyIndexOID) return wep && n >= 1 && n <= 4;
  if (oid == withIndex(kWLANWEPSizeTypeBaseOID, 1) || oid == withIndex(kWLANWEPEncodeTypeBaseOID, 1))
    return wep && (n == 1 || n == 2);
  if (oid == withIndex(kWLANWEPKeyBaseOID, 1)) {
    std::int64_t size = current(withIndex(kWLANWEPSizeTypeBaseOID, 1));
    bool formed = current(withIndex(kWLANWEPEncodeTypeBaseOID, 1)) != 0;
    std::size_t bytes = bytesOf(&value).size();
    return wep && formed && ((size == 1 && bytes == 5) || (size == 2 && bytes == 13));
  }
  if (oid == kWLANWPAKeyOID) {
    std::size_t bytes = bytesOf(&value).size();
    return auth == 3 && bytes >= 8 && bytes <= 64;
  }
  return true;
}

// Every version other than 1 shares one suffix. With the name "a1b2", version 1 gives
// "DIRECT-a1b2OLARNRPB".
std::string SetupMode::accessPointName(int version) const {
  return kPrefix + name_ + (version == 1 ? "OLARNRPB" : "XOHDWQUX");
}

// May be called again at any time: names already in the host's list are not added twice, and
// nothing is added once the setup has ended.
void SetupMode::showAccessPoints(HostWiFi& host) {
  if (gone_) return;
  for (int version : versions_) {
    if (version != 1 && !woken_) continue;
    std::string ssid = accessPointName(version);
    bool shown = std::any_of(host.accessPoints.begin(), host.accessPoints.end(),
                             [&](const WiFiAccessPoint& ap) { return ap.ssid == ssid; });
    if (shown) continue;
    WiFiAccessPoint ap;
    ap.ssid = ssid;
    ap.bssid = bssid_;
    ap.security = 4;
    ap.wpaAES = true;
    ap.key = version == 1 ? setting_.panelModeKey : setting_.pcOnlyModeKey;
    // Without a key for this version in the setting, the access point is in sight but marked as
    // not joinable.
    ap.joinable = joinable_ && !ap.key.empty();
    host.accessPoints.push_back(ap);
  }
}

void SetupMode::joinRequested(const std::string& ssid, HostWiFi& host) {
  if (ssid != kTriggerSSID) return;
  woken_ = true;
  showAccessPoints(host);
}

// Leaves host.current alone, so the host may still name the setup network afterwards; gone_ is
// what makes hostOnSetupNetwork say no.
void SetupMode::removeAccessPoints(HostWiFi& host) const {
  auto& aps = host.accessPoints;
  aps.erase(std::remove_if(aps.begin(), aps.end(),
                           [&](const WiFiAccessPoint& ap) {
                             return ap.ssid == accessPointName(1) || ap.ssid == accessPointName(2);
                           }),
            aps.end());
}

bool SetupMode::hostOnSetupNetwork(const HostWiFi& host) const {
  if (!host.current || gone_) return false;
  return host.current->ssid == accessPointName(1) || host.current->ssid == accessPointName(2);
}

// Gives 1 or the failure status. It compares the objects as they stand now with the access point
// of the SSID written, so the settings must all be in place before it is called.
int SetupMode::verdict(const HostWiFi& host) {
  if (refuses_ || !setting_.keyTransportTable) return failureStatus_;
  const auto& o = face_.objects;
  // A missing object or one that is not a number counts as 0, which matches none of the values
  // asked for below.
  auto number = [&](const std::string& oid) {
    auto found = o.find(oid);
    return found == o.end() ? 0 : found->second.asInteger().value_or(0);
  };
  auto at = o.find(kWLANOptionSSIDOID);
  std::string ssid = at == o.end() || !at->second.asText() ? "" : *at->second.asText();
  const WiFiAccessPoint* network = nullptr;
  for (const WiFiAccessPoint& ap : host.accessPoints)
    if (ap.ssid == ssid) network = &ap;
  if (!network) return failureStatus_;
  std::int64_t auth = number(kWLANAuthenticationOID);
  std::int64_t encryption = number(kWLANEncryptionOID);
  const KeyTransportTable& table = *setting_.keyTransportTable;
  Data expected(network->key.begin(), network->key.end());
  Data sent;
  // An open network has no key to compare; the two numbers decide.
  if (network->security == 0) {
    return auth == 1 && encryption == 1 ? 1 : failureStatus_;
  } else if (network->security == 1) {
    if (auth != 1 || encryption != 2) return failureStatus_;
    // With this encode type the client sends the bytes that the hex digits stand for, so the
    // network's key is brought into the same form before the comparison.
    if (number(withIndex(kWLANWEPEncodeTypeBaseOID, 1)) == 1) {
      std::optional<Data> hex = hexBytes(network->key);
      if (!hex) return failureStatus_;
      expected = *hex;
    }
    auto key = o.find(withIndex(kWLANWEPKeyBaseOID, 1));
    sent = unscrambleKey(bytesOf(key == o.end() ? nullptr : &key->second), table);
  } else {
    if (auth != 3) return failureStatus_;
    auto key = o.find(kWLANWPAKeyOID);
    sent = unscrambleKey(bytesOf(key == o.end() ? nullptr : &key->second), table);
  }
  return sent == expected ? 1 : failureStatus_;
}

std::optional<std::vector<std::uint8_t>> SetupMode::answerSNMP(
    const std::vector<std::uint8_t>& message, std::vector<std::string>& asked, HostWiFi& host) {
  if (!hostOnSetupNetwork(host)) return std::nullopt;
  face_.objects[kWLANReportStatusOID] =
      Value(!reportStarted_ ? 0 : reportReads_ < pendingReports_ ? 2 : finalStatus_);
  std::vector<std::string> lines;
  std::optional<std::vector<std::uint8_t>> reply = face_.answerSNMP(message, &lines);
  const std::string statusRead = std::string("get ") + kWLANReportStatusOID;
  if (std::find(lines.begin(), lines.end(), statusRead) != lines.end()) {
    ++reportReads_;
    if (loseAt_ && reportReads_ == *loseAt_) {
      host.current.reset();  // the connection to the setup access point is lost
      reply.reset();
      lines.back() += " (connection lost)";
    }
  }
  for (std::string& line : lines) {
    std::string oid = line.substr(4, line.find(' ', 4) - 4);
    if (line.rfind("set ", 0) == 0 && isKeyObject(oid)) line = "set " + oid + " (a secret)";
    asked.push_back(line);
  }
  std::vector<SNMPSetRecord> sets = face_.sets();
  for (; setsSeen_ < sets.size(); ++setsSeen_) {
    const std::string& oid = sets[setsSeen_].oid;
    if (oid == kWLANReportStartOID) {
      reportStarted_ = true;
      reportReads_ = 0;
      finalStatus_ = verdict(host);
    }
    if (oid == kWLANSetupEndOID && reportStarted_ && finalStatus_ == 1 && !gone_) {
      gone_ = true;
      applied_ = true;
      removeAccessPoints(host);
    }
  }
  return reply;
}

bool SetupMode::takeApplied() {
  bool applied = applied_;
  applied_ = false;
  return applied;
}

}  // namespace vt::sim
