// The objects a setting job writes and the job's body.
#include <array>

#include "devices/pjl/wireless_objects.h"
#include "usbwizard/model/method_codes.h"
#include "usbwizard/model/translate.h"
#include "usbwizard/protocol/setup_machine.h"
#include "usbwizard/protocol/wireless_jobs.h"

namespace vt {
namespace {

constexpr std::size_t kLongHexDigits = 64;  // a text of more than 32 bytes is sent in halves

// One byte comes out with a prefix, "a" as 0x61, and several as joined pairs, "pw" as 70-77.
std::string hexText(std::string_view text) {
  return TAVOTranslate::dividingString(TAVOTranslate::getDecodedString(text));
}

// Digit pairs joined by "-", whatever their number.
std::string joinedPairs(std::string_view digits) {
  // Unlike dividingString it adds no "0x" to a single pair, which matters for a second half of
  // just one byte: "7a" must stay "7a" to follow the "=-".
  std::string out;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    if (i > 0) out += '-';
    out += digits.substr(i, 2);
  }
  return out;
}

// The limit counts UTF-8 bytes, not characters. 32 bytes give 64 digits and stay one entry; 33
// bytes give ".0" with 32 pairs and a closing "=", then ".1" with "=-" and the last pair.
void addLongHexText(std::vector<TAVOSettingEntry>& entries, const std::string& object,
                    std::string_view text) {
  std::string digits = TAVOTranslate::getDecodedString(text);
  if (digits.size() <= kLongHexDigits) {
    entries.emplace_back(object, hexText(text));
    return;
  }
  entries.emplace_back(object + ".0", joinedPairs(digits.substr(0, kLongHexDigits)) + "=");
  entries.emplace_back(object + ".1", "=-" + joinedPairs(digits.substr(kLongHexDigits)));
}

// Shared key counts as WEP whatever the encryption code says; open system only together with WEP
// encryption.
bool usesWEP(const TAVOUserSettings& u) {
  return (u.authentication == kTAVOAuthOpenSystem && u.encryption == kTAVOEncryptionWEP) ||
         u.authentication == kTAVOAuthSharedKey;
}

// The order here is the order in which makeSettingPJLCommand writes the halves. The list must name
// each object that addLongHexText may split, or its halves stay among the other lines.
constexpr std::array<std::string_view, 3> kHeldBack = {kPreSharedKeyObject, kServerIDObject,
                                                       kUserIDObject};

}  // namespace

// Lists the objects in writing order, with just the credentials that the authentication method
// uses. Values are not checked here; that happens when makeSettingPJLCommand writes them.
std::vector<TAVOSettingEntry> TAVOSetupMachine::settingInfoToArray(const TAVOSettingInfo& info) {
  const TAVOUserSettings& u = info.userSettings;
  auto decimal = [](std::int64_t n) { return std::to_string(n); };
  std::vector<TAVOSettingEntry> e = {
      {kSettingProgressObject, "0"},
      {kWirelessInterfaceEnabledObject, "1"},
      {kWiredInterfaceEnabledObject, "0"},
      {kWirelessModeObject, decimal(u.wlanMode)},
      {kSSIDObject, hexText(u.ssid)},
      {kCommModeObject, decimal(u.wlanCommMode)},
  };
  if (u.wlanCommMode == 2 && u.channel != 0) e.emplace_back(kChannelObject, decimal(u.channel));
  e.emplace_back(kAuthenticationObject, decimal(u.authentication));
  e.emplace_back(kEncryptionObject, decimal(u.encryption));
  const std::int32_t auth = u.authentication;
  if (usesWEP(u)) {
    e.emplace_back(kWEPKeyInUseObject, "1");
    e.emplace_back(kWEPKey1SizeObject, decimal(u.wepKeySize));
    e.emplace_back(kWEPKey1TypeObject, decimal(u.wepKeyType));
    // A key of type 1 is already hexadecimal, so its typed digits are only divided: "0123456789"
    // gives 01-23-45-67-89. Any other type is encoded byte by byte: "abcde" gives 61-62-63-64-65.
    e.emplace_back(kWEPKey1Object, u.wepKeyType == 1 ? TAVOTranslate::dividingString(u.networkKey)
                                                     : hexText(u.networkKey));
  } else if (auth == 3 || auth == 12) {
    addLongHexText(e, kPreSharedKeyObject, u.networkKey);
  } else if (auth == 7) {
    addLongHexText(e, kUserIDObject, u.userID);
    // The password is sent as one value at any length, unlike the user name above.
    e.emplace_back(kUserPasswordObject, hexText(u.userKey));
  } else if (auth == 13 || auth == 15 || auth == 16) {
    addLongHexText(e, kUserIDObject, u.userID);
    e.emplace_back(kUserPasswordObject, hexText(u.userKey));
    e.emplace_back(kInnerAuthenticationObject, decimal(u.innerAuthentication));
    e.emplace_back(kServerCertificateObject, decimal(u.serverCertificate));
    // The server identity is written only for the choice that checks it, so a text left over from
    // another choice is not sent.
    if (u.serverCertificate == 2) addLongHexText(e, kServerIDObject, u.serverID);
  } else if (auth == 17) {
    addLongHexText(e, kUserIDObject, u.userID);
    e.emplace_back(kClientCertificateObject, decimal(u.clientCerIndex));
    e.emplace_back(kServerCertificateObject, decimal(u.serverCertificate));
    if (u.serverCertificate == 2) addLongHexText(e, kServerIDObject, u.serverID);
  }
  e.emplace_back(kAddressModeObject, u.isStaticIP ? "7" : "0");
  if (u.isStaticIP) {
    e.emplace_back(kIPAddressObject, TAVOTranslate::stringIPToHexFormatString(u.IPAddress));
    e.emplace_back(kSubnetMaskObject, TAVOTranslate::stringIPToHexFormatString(u.subnetMask));
    e.emplace_back(kGatewayObject, TAVOTranslate::stringIPToHexFormatString(u.gateway));
  }
  e.emplace_back(kWirelessMACAddressObject, info.deviceInfo.macAddress);
  e.emplace_back(kSettingEndObject, info.isSimpleWiz ? "12" : "1");
  return e;
}

// Sorts the lines into first, body, held halves and last, so the result does not depend on where
// the caller put the progress and end objects. One refused value gives none for the whole job,
// never a partial body.
std::optional<std::string> TAVOSetupMachine::makeSettingPJLCommand(
    const std::vector<TAVOSettingEntry>& entries) {
  std::string first, body, last;
  std::array<std::string, kHeldBack.size()> held;
  for (const auto& [object, value] : entries) {
    std::optional<std::string> written = TAVOWriteObjectLine(object, value);
    if (!written) return std::nullopt;  // a value that would end its object or add a line
    const std::string& line = *written;
    if (object == kSettingProgressObject) {
      first += line;
      continue;
    }
    if (object == kSettingEndObject) {
      last += line;
      continue;
    }
    // The ending alone does not make a half: 459138.1 and 458889.1 end the same way. Only a base
    // listed in kHeldBack takes a line out of the body.
    bool isHalf = object.ends_with(".0") || object.ends_with(".1");
    std::string_view base = std::string_view(object).substr(0, object.size() - 2);
    bool heldBack = false;
    for (std::size_t i = 0; isHalf && i < kHeldBack.size(); ++i) {
      if (base == kHeldBack[i]) {
        // Halves are appended as they come, so the entries must hold ".0" before ".1".
        held[i] += line;
        heldBack = true;
      }
    }
    if (!heldBack) body += line;
  }
  for (const std::string& h : held) body += h;
  return first + body + last;
}

}  // namespace vt
