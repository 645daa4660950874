#include "wlanwizard/assistant/vt_machine_wifi_setter.h"

#include <chrono>
#include <functional>
#include <memory>

#include "devices/device/device_keys.h"
#include "devices/snmp/maker_objects.h"
#include "devices/wlan/key_transport.h"
#include "foundation/ascii.h"
#include "foundation/clock.h"
#include "foundation/log.h"
#include "foundation/run_loop.h"
#include "wlanwizard/assistant/device_observer_of_wlan_wizard.h"
#include "wlanwizard/assistant/vt_mac_wifi_setter.h"
#include "wlanwizard/assistant/vt_wireless_net_utility.h"

namespace vt {
namespace {

constexpr int kReportChecks = 6;
constexpr std::int64_t kAuthOpen = 1, kAuthShared = 2, kAuthWPA = 3;
constexpr std::int64_t kEncryptNone = 1, kEncryptWEP = 2;

// "%@.%d": a base text and a number.
std::string withIndex(const char* base, std::int64_t index) {
  return std::string(base) + "." + std::to_string(index);
}

// The texts are compared exactly, case included; one that is not listed gives no number, which the
// caller treats as a refusal.
std::optional<std::int64_t> authTypeOf(const std::string& key) {
  if (key == "open") return kAuthOpen;
  if (key == "shared") return kAuthShared;
  if (key == "WPAWPA2") return kAuthWPA;
  return std::nullopt;
}

std::optional<Value> dataValue(const std::optional<Data>& data) {
  // A missing key stays a missing value, so the write fails instead of sending an empty key.
  if (!data) return std::nullopt;
  return Value(*data);
}

}  // namespace

VTMachineWiFiSetter::VTMachineWiFiSetter(const WLANAssistantSetting& setting) : setting_(setting) {}

VTMachineWiFiSetter::~VTMachineWiFiSetter() {
  NotificationCenter::defaultCenter().removeObserver(this);
}

std::optional<std::string> VTMachineWiFiSetter::machineIPAddress() const {
  std::lock_guard lock(addressMutex_);
  return machineIPAddress_;
}

bool VTMachineWiFiSetter::setSSID(const std::optional<std::string>& ssid,
                                  const std::optional<std::string>& authenticationTypeKey,
                                  const std::optional<std::string>& encryptionTypeKey,
                                  const std::optional<std::string>& networkKey) {
  if (!ssid || !authenticationTypeKey || !encryptionTypeKey) return false;
  if (setAccessPointInfromationWithSSID(ssid, authenticationTypeKey, encryptionTypeKey,
                                        networkKey))
    return true;
  logLine("! Error : Setting AP information.");
  return false;
}

bool VTMachineWiFiSetter::setAccessPointInfromationWithSSID(
    const std::optional<std::string>& ssid, const std::optional<std::string>& authenticationTypeKey,
    const std::optional<std::string>& encryptionTypeKey,
    const std::optional<std::string>& networkKey) {
  if (!ssid || !authenticationTypeKey || !encryptionTypeKey) return false;
  targetSSID = ssid;
  targetNetworkKey = networkKey;
  std::optional<std::int64_t> auth = authTypeOf(*authenticationTypeKey);
  if (!auth) {
    logLine("! Detect invalid authTypeKey");
    return false;
  }
  targetAuthType = auth;
  const std::string& encryption = *encryptionTypeKey;
  if (encryption == "none") {
    targetEncryptType = kEncryptNone;
  } else if (encryption == "WEP") {
    targetEncryptType = kEncryptWEP;
    // The length alone tells the form of a WEP key: 5 or 13 are characters, 10 or 26 hexadecimal
    // digits. A missing key counts as length 0 and is refused.
    std::size_t length = networkKey ? networkKey->size() : 0;
    if (length == 5 || length == 13) {
      targetNetworkKeyWEPEncodeType = 2;
    } else if (length == 10 || length == 26) {
      targetNetworkKeyWEPEncodeType = 1;
    } else {
      logLine("! Detect invalid WEP key type");
      return false;
    }
    // Ten digits carry the same five bytes as five characters, so both are size 1. Lengths 13 and
    // 26 both stand for thirteen bytes and are size 2.
    targetNetworkKeyWEPSizeType = length == 5 || length == 10 ? 1 : 2;
  } else if (encryption == "AES") {
    targetEncryptType = 4;
  } else if (encryption == "TKIP/AES") {
    targetEncryptType = 8;
  } else {
    logLine("! Detect invalid encTypeKey");
    return false;
  }
  return true;
}

bool VTMachineWiFiSetter::setupMachineWiFiSetting(const ModelList& modelList, int timeout,
                                                  VTMacWiFiSetter* macWiFiSetter) {
  struct Step {
    std::function<bool()> run;
    const char* failure;
  };
  // The order matters: without the address from the first step no later write has a target, and
  // the report is requested only after the settings and the switch-over have been written.
  const Step steps[] = {
      {[&] { return getAndSetMachineInformation(modelList, timeout); },
       "! Error : Setting machine information."},
      {[this] { return setupMachineWiFiOptionSetting(); }, "! Set WiFi Option Error"},
      {[this] { return setupMachineAccessPointNetworkSetting(); }, "! Set AP Error"},
      {[this] { return setupMachineTCPIPSetting(); }, "! Set TCPIP Error"},
      {[this] { return setupMachineWiFiSettingTrunON(); }, "! TurnON setting Error"},
      {[&] { return setupWLANReportTrunON(macWiFiSetter); }, "! Set WLAN report Error"},
  };
  for (const Step& step : steps) {
    if (!step.run()) {
      logLine(step.failure);
      return false;
    }
  }
  return true;
}

bool VTMachineWiFiSetter::getAndSetMachineInformation(const ModelList& modelList, int timeout) {
  bool orvo = !modelList.empty() && modelList.front().size() >= 4 &&
              asciiEqualIgnoringCase(std::string_view(modelList.front()).substr(0, 4), "Orvo");
  if (orvo)
    VTWirelessNetUtility::setSNMPRWCommunityStringForOrvo();
  else
    VTWirelessNetUtility::setSNMPRWCommunityStringForVTAsIs();

  // This run's machine gives its own values; none is kept from a machine of an earlier run.
  machineMACAddress.reset();
  multiIFTypeWLancsIndex.reset();
  startSetMachineIPAddress(modelList, timeout);
  std::optional<std::string> address = machineIPAddress();
  if (!address) {
    logLine("! Getting IP Address Error");
    return false;
  }
  std::uint8_t connectionError = 0;
  std::optional<Value> index = VTWirelessNetUtility::getDeviceInformationWithObjectID(
      withIndex(kWLANInterfaceIndexBaseOID, 2), 1, address, connectionError);
  if (connectionError != 0) return false;
  if (index) multiIFTypeWLancsIndex = index->asInteger();
  std::optional<Value> mac = VTWirelessNetUtility::getDeviceInformationWithObjectID(
      withIndex(kInterfacePhysAddressBaseOID, 1), 3, address, connectionError);
  if (mac && mac->asData()) machineMACAddress = *mac->asData();
  return connectionError == 0;
}

void VTMachineWiFiSetter::startSetMachineIPAddress(const ModelList& modelList, int timeout) {
  NotificationCenter& center = NotificationCenter::defaultCenter();
  // Subscribed before browsing starts, so that an early confirmation is not missed.
  center.addObserver(this, kAddDBDeviceNotification,
                     [this](const Notification& n) { setDetectedMachineIPAddress(n); });
  auto observer = std::make_unique<deviceObserverOfWLANWizard>(modelList);
  {
    std::lock_guard lock(addressMutex_);
    // An address left from an earlier run would end the wait at once, so it is cleared before the
    // browsing can deliver a new one.
    machineIPAddress_.reset();
  }
  dispatchMainSync([&] { startBrows(*observer); });
  // The wait moves in whole steps of 3 seconds and may pass the limit: a timeout of 10 ends after
  // 12 seconds. A timeout of 0 does not wait at all.
  for (int waited = 0; timeout > 0 && !machineIPAddress() && !abandoned;) {
    clock().sleepFor(std::chrono::seconds(3));
    waited += 3;
    if (waited >= timeout) break;
  }
  dispatchMainSync([&] { observer->stopBrowsing(); });
  observer.reset();  // here, off the main thread: it waits for its confirmations
  // The subscription is removed last, so a confirmation already being posted while the observer
  // winds down still stores its address.
  center.removeObserver(this, kAddDBDeviceNotification);
}

void VTMachineWiFiSetter::setDetectedMachineIPAddress(const Notification& notification) {
  const Array* list = notification.userInfo.array(kVTDeviceIPAddressList);
  if (!list || list->empty() || !list->front().asText()) return;
  std::lock_guard lock(addressMutex_);
  // If several machines are confirmed, the latest one replaces the address stored before.
  machineIPAddress_ = *list->front().asText();
}

void VTMachineWiFiSetter::startBrows(deviceObserverOfWLANWizard& observer) {
  observer.startBrowsing();
}

bool VTMachineWiFiSetter::write(const std::string& oid, const std::optional<Value>& value,
                                int tries) const {
  // Checked before each write, so an abandoned run stops between two objects of the same step.
  if (abandoned) return false;
  return VTWirelessNetUtility::setDeviceInformationsWithObjectID(oid, value, machineIPAddress(),
                                                                 tries);
}

bool VTMachineWiFiSetter::setupMachineWiFiOptionSetting() {
  std::optional<Value> mac = machineMACAddress ? std::optional<Value>(*machineMACAddress)
                                               : std::nullopt;
  std::optional<Value> ssid = targetSSID ? std::optional<Value>(*targetSSID) : std::nullopt;
  // The writes run from left to right and stop at the first failure, so the apply object is
  // written only after MAC address, mode and name have been accepted.
  return write(kWLANOptionMACAddressOID, mac) && write(kWLANOptionModeOID, Value(5)) &&
         write(kWLANOptionSSIDOID, ssid) && write(kWLANOptionApplyOID, Value(1));
}

bool VTMachineWiFiSetter::setupMachineAccessPointNetworkSetting() {
  auto number = [](const std::optional<std::int64_t>& n) {
    return n ? std::optional<Value>(*n) : std::nullopt;
  };
  if (!write(kWLANAuthenticationOID, number(targetAuthType))) return false;
  if (!write(kWLANEncryptionOID, number(targetEncryptType))) return false;
  // Open authentication needs no key without encryption and takes only WEP otherwise. Open with
  // AES is refused here, after both type objects have been written.
  if (targetAuthType == kAuthOpen) {
    if (targetEncryptType == kEncryptNone) return true;
    if (targetEncryptType != kEncryptWEP) return false;
    // The encode type selects how the key is scrambled: as text for 2, as hexadecimal digits for
    // 1. If neither yields data, the key stays empty and the last write below fails.
    std::optional<Value> key;
    if (targetNetworkKeyWEPEncodeType == 2) key = dataValue(encryptKeyDataToVSES(targetNetworkKey));
    if (targetNetworkKeyWEPEncodeType == 1)
      key = dataValue(encryptHexKeyDataToVSES(targetNetworkKey));
    // Key index 1 goes with the ".1" ending of the three objects after it; they have to name the
    // same entry.
    return write(kWLANWEPKeyIndexOID, Value(1)) &&
           write(withIndex(kWLANWEPSizeTypeBaseOID, 1), number(targetNetworkKeyWEPSizeType)) &&
           write(withIndex(kWLANWEPEncodeTypeBaseOID, 1), number(targetNetworkKeyWEPEncodeType)) &&
           write(withIndex(kWLANWEPKeyBaseOID, 1), key);
  }
  if (targetAuthType == kAuthWPA)
    return write(kWLANWPAKeyOID, dataValue(encryptKeyDataToVSES(targetNetworkKey)));
  return false;  // shared-key WEP cannot be written this way
}

bool VTMachineWiFiSetter::setupMachineTCPIPSetting() {
  return write(withIndex(kWLANInterfaceAddressModeBaseOID, multiIFTypeWLancsIndex.value_or(0)),
               Value(0));
}

bool VTMachineWiFiSetter::setupMachineWiFiSettingTrunON() {
  std::optional<Value> mac = machineMACAddress ? std::optional<Value>(*machineMACAddress)
                                               : std::nullopt;
  return write(kWLANSwitchOverOID, mac);
}

bool VTMachineWiFiSetter::setupWLANReportTrunON(VTMacWiFiSetter* macWiFiSetter) {
  bool result = false;
  if (write(kWLANReportModeOID, Value(4)) && write(kWLANReportStartOID, Value(1))) {
    // Six checks with 5 seconds before each give the machine at least 30 seconds to report. Time
    // spent on failed reads and on joining again comes on top.
    for (int check = 0; check < kReportChecks && !abandoned; ++check) {
      clock().sleepFor(std::chrono::seconds(5));
      std::uint8_t connectionError = 0;
      std::optional<Value> status = VTWirelessNetUtility::getDeviceInformationWithObjectID(
          kWLANReportStatusOID, 1, machineIPAddress(), connectionError);
      if (connectionError != 0) {
        // An unanswered read may mean that the computer has dropped off the machine's network, so
        // it is joined again before the next check. The failed read still uses up one of the six.
        if (macWiFiSetter) macWiFiSetter->reConnectToMachine();
        continue;
      }
      std::int64_t code = status ? status->asInteger().value_or(0) : 0;
      // With 0, 2 or 3 the waiting goes on, and a missing or non-integer answer counts as 0. A 1
      // is success; another code returns false at once, while running out of checks falls through
      // to the final write.
      if (code == 0 || code == 2 || code == 3) continue;
      if (code != 1) return false;  // the machine reports a failure
      result = true;
      break;
    }
  }
  // Tried once instead of the usual five times and its outcome ignored, because the result is
  // already settled by the report.
  write(kWLANSetupEndOID, Value(1), 1);
  return result;
}

std::optional<Data> VTMachineWiFiSetter::encryptKeyDataToVSES(
    const std::optional<std::string>& key) const {
  // Without a table there is no scrambled form, and the key is withheld rather than passed on in
  // clear.
  if (!key || !setting_.keyTransportTable) return std::nullopt;
  return scrambleKeyText(*key, *setting_.keyTransportTable);
}

std::optional<Data> VTMachineWiFiSetter::encryptHexKeyDataToVSES(
    const std::optional<std::string>& key) const {
  if (!key || !setting_.keyTransportTable) return std::nullopt;
  return scrambleHexKey(*key, *setting_.keyTransportTable);
}

}  // namespace vt
