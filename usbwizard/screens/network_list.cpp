#include "usbwizard/screens/network_list.h"

#include <algorithm>
#include <charconv>

#include "devices/pjl/wireless_objects.h"
#include "usbwizard/model/method_codes.h"
#include "usbwizard/model/translate.h"
#include "usbwizard/screens/key_checks.h"
#include "usbwizard/window/screen_codes.h"

namespace vt {
namespace {

constexpr std::uint32_t kCleanSecurity = 15;

// Text that does not start with a number gives 0. Where 0 is itself a meaningful value, the caller
// has to test for the key first.
std::int64_t number(const Dict& record, std::string_view key) {
  const std::string text = record.text(key);
  std::int64_t n = 0;
  std::from_chars(text.data(), text.data() + text.size(), n);
  return n;
}

}  // namespace

bool TAVOIsEnterpriseSupport(const TAVODeviceInfo& deviceInfo) {
  // A single shared bit is enough; the machine need not support every enterprise method.
  return (TAVOTranslate::stringToLong(deviceInfo.supportAuth) & kTAVOEnterpriseMethodMask) != 0;
}

bool TAVOReadWiFiSetting(const Dict* info, TAVOUserSettings& settings) {
  if (!info) return false;
  std::optional<TAVOEncryptionChoice> encryption = TAVOEncryptionFromText(info->text("Encryption"));
  std::optional<std::int32_t> authentication =
      TAVOAuthenticationFromText(info->text("Authentication"));
  if (!encryption || !authentication) return false;
  // Everything is read into a copy and assigned back only after validation, so a failure halfway
  // cannot leave the record with mixed settings.
  TAVOUserSettings read = settings;
  read.encryption = encryption->encryption;
  read.isEncMixedMode = encryption->mixedMode;
  read.authentication = *authentication;
  read.networkKey = info->text("KeyMaterial");
  read.ssid = info->text("SSID");
  if (!TAVOIsValidWlanSetting(read)) return false;
  if (read.encryption == kTAVOEncryptionWEP) read.setWEPKey(read.networkKey);
  settings = std::move(read);
  return true;
}

TAVONetworkList::ScanOutcome TAVONetworkList::updateWirelessNetworkList(const Array* list,
                                                                        TAVOSettingInfo& settings) {
  ScanOutcome out;
  if (!list || list->empty()) {
    out.showUSBError = true;
    isReadSuccess = false;
    settings.userSettings.ssid.clear();
    return out;
  }
  settings.deviceInfo = TAVODeviceInfo::fromNetworkList(*list);
  for (std::size_t i = 1; i < list->size(); ++i) {
    const Dict* record = (*list)[i].asDict();
    if (!record || !record->contains("LAP") || record->text(kNetworkSSIDColumn) == "SETUP")
      continue;
    if (std::find(mTableData.begin(), mTableData.end(), *record) != mTableData.end()) continue;
    mTableData.push_back(*record);
  }
  out.nextEnabled = !mTableData.empty();
  if (out.nextEnabled) selectedRow = 0;
  out.advancedEnabled = true;
  out.showComputerSettings = isReadSuccess;
  isReadSuccess = false;
  return out;
}

TAVONetworkCell TAVONetworkList::cell(std::size_t row, std::string_view column) const {
  if (row >= mTableData.size()) return {};
  const Dict& r = mTableData[row];
  if (column == "SSID") return {r.text(kNetworkSSIDColumn), {}, {}};
  if (column == "Channel") return {r.text(kNetworkChannelColumn), {}, {}};
  if (column == "Wireless Mode") {
    switch (number(r, kNetworkStandardColumn)) {
      case 1:
        return {{}, "WS05040210", {}};
      case 2:
        return {{}, "WS05040220", {}};
      case 3:
        return {{}, "WS05040230", {}};
      default:
        return {"UnKnown", {}, {}};
    }
  }
  if (column == "Signal") {
    if (!r.contains(kNetworkSignalColumn)) return {};
    switch (number(r, kNetworkSignalColumn)) {
      case 0:
        return {{}, {}, "wavepower01.gif"};
      case 1:
        return {{}, {}, "wavepower02.gif"};
      case 2:
        return {{}, {}, "wavepower03.gif"};
      case 3:
      case 4:
      case 5:
        return {{}, {}, "wavepower04.gif"};
      default:
        return {};
    }
  }
  if (column == "Communicate Mode") {
    switch (number(r, kNetworkCommModeColumn)) {
      case 1:
        return {{}, {}, "accesspoint.gif"};
      case 2:
        return {{}, {}, "adhoc.gif"};
      default:
        return {};
    }
  }
  return {};
}

const Dict* TAVONetworkList::chosenNetwork() const {
  return selectedRow < mTableData.size() ? &mTableData[selectedRow] : nullptr;
}

bool TAVONetworkList::needsUnencryptedConfirmation() const {
  const Dict* chosen = chosenNetwork();
  return chosen && chosen->contains(kNetworkEncryptedColumn) &&
         number(*chosen, kNetworkEncryptedColumn) == 1;
}

void TAVONetworkList::onShiftOut(TAVOSettingInfo& settings) const {
  const Dict* chosen = chosenNetwork();
  TAVOUserSettings& u = settings.userSettings;
  const std::string name = chosen ? chosen->text(kNetworkSSIDColumn) : std::string();
  const bool sameNetwork = (name.empty() || name == u.ssid) && !settings.isAdvanced;
  if (chosen && !sameNetwork) {
    settings.cleanUserSettingsWithFlag(kCleanSecurity);
    u.ssid = name;
    u.wlanMode = 1;
    u.wlanCommMode = static_cast<std::int32_t>(number(*chosen, kNetworkCommModeColumn));
    u.channel = static_cast<std::int32_t>(number(*chosen, kNetworkChannelColumn));
    u.encryption = static_cast<std::int32_t>(number(*chosen, kNetworkEncryptionColumn));
    if (number(*chosen, kNetworkSecurityColumn) > 2) {
      settings.isSimpleWiz = !TAVOIsEnterpriseSupport(settings.deviceInfo);
    } else {
      settings.isSimpleWiz = true;
      u.authentication = static_cast<std::int32_t>(number(*chosen, kNetworkAuthenticationColumn));
    }
  }
  settings.isFrom202 = false;
  settings.isAdvanced = false;
}

std::string_view TAVONetworkList::nextWinCode(const TAVOSettingInfo& settings) const {
  TAVOFlowFacts facts;
  if (const Dict* chosen = chosenNetwork()) {
    facts.securityClass = number(*chosen, kNetworkSecurityColumn);
    facts.networkEncryption = number(*chosen, kNetworkEncryptedColumn);
  }
  facts.enterpriseSupport = TAVOIsEnterpriseSupport(settings.deviceInfo);
  return *TAVONextWinCode(kTAVONetworkListScreen, facts);
}

// Resets the same security fields as choosing a new network does, but writes no network, since the
// name is still to be typed.
void TAVONetworkList::moveToSSIDInputView(TAVOSettingInfo& settings) {
  settings.isFrom202 = false;
  settings.cleanUserSettingsWithFlag(kCleanSecurity);
}

}  // namespace vt
