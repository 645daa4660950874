// The objects a setting job writes and the job's body.
#include <array>

#include "usbwizard/model/method_codes.h"
#include "usbwizard/model/translate.h"
#include "usbwizard/protocol/setup_machine.h"
#include "usbwizard/protocol/wireless_jobs.h"

namespace vt {
namespace {

constexpr std::size_t kLongHexDigits = 64;  // a text of more than 32 bytes is sent in halves

std::string hexText(std::string_view text) {
  return TAVOTranslate::dividingString(TAVOTranslate::getDecodedString(text));
}

// Digit pairs joined by "-", whatever their number.
std::string joinedPairs(std::string_view digits) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    if (i > 0) out += '-';
    out += digits.substr(i, 2);
  }
  return out;
}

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

bool usesWEP(const TAVOUserSettings& u) {
  return (u.authentication == kTAVOAuthOpenSystem && u.encryption == kTAVOEncryptionWEP) ||
         u.authentication == kTAVOAuthSharedKey;
}

constexpr std::array<std::string_view, 3> kHeldBack = {"458890", "459338", "459377"};

}  // namespace

std::vector<TAVOSettingEntry> TAVOSetupMachine::settingInfoToArray(const TAVOSettingInfo& info) {
  const TAVOUserSettings& u = info.userSettings;
  auto decimal = [](std::int64_t n) { return std::to_string(n); };
  std::vector<TAVOSettingEntry> e = {
      {"458867", "0"},
      {"459138.2", "1"},
      {"459138.1", "0"},
      {"458876", decimal(u.wlanMode)},
      {"458877", hexText(u.ssid)},
      {"458878", decimal(u.wlanCommMode)},
  };
  if (u.wlanCommMode == 2 && u.channel != 0) e.emplace_back("458879", decimal(u.channel));
  e.emplace_back("458881", decimal(u.authentication));
  e.emplace_back("458880", decimal(u.encryption));
  const std::int32_t auth = u.authentication;
  if (usesWEP(u)) {
    e.emplace_back("458885", "1");
    e.emplace_back("458887.1", decimal(u.wepKeySize));
    e.emplace_back("458888.1", decimal(u.wepKeyType));
    e.emplace_back("458889.1", u.wepKeyType == 1 ? TAVOTranslate::dividingString(u.networkKey)
                                                 : hexText(u.networkKey));
  } else if (auth == 3 || auth == 12) {
    addLongHexText(e, "458890", u.networkKey);
  } else if (auth == 7) {
    addLongHexText(e, "459377", u.userID);
    e.emplace_back("459378", hexText(u.userKey));
  } else if (auth == 13 || auth == 15 || auth == 16) {
    addLongHexText(e, "459377", u.userID);
    e.emplace_back("459378", hexText(u.userKey));
    e.emplace_back("459337", decimal(u.innerAuthentication));
    e.emplace_back("459339", decimal(u.serverCertificate));
    if (u.serverCertificate == 2) addLongHexText(e, "459338", u.serverID);
  } else if (auth == 17) {
    addLongHexText(e, "459377", u.userID);
    e.emplace_back("459340", decimal(u.clientCerIndex));
    e.emplace_back("459339", decimal(u.serverCertificate));
    if (u.serverCertificate == 2) addLongHexText(e, "459338", u.serverID);
  }
  e.emplace_back("458970.2", u.isStaticIP ? "7" : "0");
  if (u.isStaticIP) {
    e.emplace_back("458967.2", TAVOTranslate::stringIPToHexFormatString(u.IPAddress));
    e.emplace_back("458968.2", TAVOTranslate::stringIPToHexFormatString(u.subnetMask));
    e.emplace_back("458969.2", TAVOTranslate::stringIPToHexFormatString(u.gateway));
  }
  e.emplace_back("458971.2", info.deviceInfo.macAddress);
  e.emplace_back("458865", info.isSimpleWiz ? "12" : "1");
  return e;
}

std::optional<std::string> TAVOSetupMachine::makeSettingPJLCommand(
    const std::vector<TAVOSettingEntry>& entries) {
  std::string first, body, last;
  std::array<std::string, kHeldBack.size()> held;
  for (const auto& [object, value] : entries) {
    std::optional<std::string> written = TAVOWriteObjectLine(object, value);
    if (!written) return std::nullopt;  // a value that would end its object or add a line
    const std::string& line = *written;
    if (object == "458867") {
      first += line;
      continue;
    }
    if (object == "458865") {
      last += line;
      continue;
    }
    bool isHalf = object.ends_with(".0") || object.ends_with(".1");
    std::string_view base = std::string_view(object).substr(0, object.size() - 2);
    bool heldBack = false;
    for (std::size_t i = 0; isHalf && i < kHeldBack.size(); ++i) {
      if (base == kHeldBack[i]) {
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
