/*
 * Decides what the security screen offers and stores. The method list comes first; the chosen
 * method then determines the inner methods and encryptions, and method and encryption together
 * decide whether a key is taken and how it is checked. Leaving applies the same key-field rule
 * again before it writes the record, so the two must stay in agreement.
 */
#include "usbwizard/screens/auth_encryption.h"

#include "usbwizard/model/method_codes.h"
#include "usbwizard/model/translate.h"
#include "usbwizard/screens/key_checks.h"

namespace vt {
namespace {

constexpr std::int32_t kPersonal = 3;
constexpr std::int32_t kEncryptionNone = 1;
constexpr std::int32_t kEncryptionTKIPAES = 8;  // "WS99020250"
constexpr std::int32_t kEncryptionAESOnly = 5;  // "WS99020240"

}  // namespace

TAVOMethodList TAVOAuthenticationMethodList(const TAVOSettingInfo& settings) {
  const std::uint64_t mask = TAVOTranslate::stringToLong(settings.deviceInfo.supportAuth);
  const bool clientCertificates = settings.deviceInfo.deviceCerNum != 0;
  TAVOMethodList list;
  if (!settings.isAdvanced) {
    // Outside the advanced search the method mask is not consulted. Position 1 is preselected,
    // which is code 15, so adding a code in front of it would change the default.
    list.codes = {13, 15, 16};
    if (clientCertificates) list.codes.push_back(17);
    list.selected = 1;
    return list;
  }
  if (settings.userSettings.wlanCommMode == 2) {
    // When the mask lacks open system the list stays empty, and there is then no method to choose.
    if (TAVOMaskHasMethod(mask, kTAVOAuthOpenSystem)) list.codes = {kTAVOAuthOpenSystem};
    return list;
  }
  for (std::int32_t code : {1, 2, 3, 7, 13, 15, 16}) {
    if (TAVOMaskHasMethod(mask, code)) list.codes.push_back(code);
  }
  // Code 17 needs both the mask bit and a client certificate on the machine; the mask alone is not
  // enough.
  if (TAVOMaskHasMethod(mask, 17) && clientCertificates) list.codes.push_back(17);
  return list;
}

// The order of the codes is the order of the lists. An unknown method, 0 included, gets two empty
// lists.
TAVOMethodChoices TAVOChoicesForMethod(std::int32_t authentication) {
  const std::vector<std::int32_t> protectedChoices = {kEncryptionTKIPAES, kTAVOEncryptionAES};
  switch (authentication) {
    case 1:
      return {{}, {kEncryptionNone, kTAVOEncryptionWEP}};
    case 2:
      return {{}, {kTAVOEncryptionWEP}};
    case 3:
      return {{}, protectedChoices};
    case 7:
      return {{}, {kEncryptionAESOnly}};
    case 13:
      return {{1, 4, 6}, protectedChoices};
    case 15:
      return {{4, 6}, protectedChoices};
    case 16:
      return {{4, 2, 3, 5}, protectedChoices};
    case 17:
      return {{}, protectedChoices};
    default:
      return {};
  }
}

bool TAVOKeyFieldEnabled(std::int32_t authentication, std::int32_t encryption) {
  // WEP opens the field whatever the method is. Otherwise method 3 with encryption 8 opens it,
  // while method 13 with encryption 8 does not.
  if (encryption == kTAVOEncryptionWEP) return true;
  return authentication == kPersonal &&
         (encryption == kTAVOEncryptionAES || encryption == kTAVOEncryptionTKIP ||
          encryption == kEncryptionTKIPAES);
}

std::optional<int> TAVOAuthEncryptionKeyCheck(std::int32_t authentication, std::int32_t encryption,
                                              const std::string& key) {
  // WEP is tested first because its length rules apply even with method 3. Methods that use
  // neither kind of key accept any text.
  if (encryption == kTAVOEncryptionWEP) return TAVOWepKeyChecked(key);
  if (authentication == kPersonal) return TAVOPassPhraseKeyChecked(key);
  return std::nullopt;
}

void TAVOAuthEncryptionShiftOut(TAVOSettingInfo& settings, std::int32_t authentication,
                                std::int32_t innerAuthentication, std::int32_t encryption,
                                const std::string& key) {
  TAVOUserSettings& u = settings.userSettings;
  u.authentication = authentication;
  u.innerAuthentication = innerAuthentication;
  u.encryption = encryption;
  // The screen may still hold text in a closed field; storing an empty string instead keeps that
  // leftover key out of the record.
  const std::string typed = TAVOKeyFieldEnabled(authentication, encryption) ? key : std::string();
  if (encryption == kTAVOEncryptionWEP) {
    u.setWEPKey(typed);
  } else {
    u.networkKey = typed;
  }
  // The reset follows the writes and depends on the new method. Codes 13, 15 and 16 reach the
  // default and keep all their fields.
  switch (authentication) {
    case 7:
      settings.cleanUserSettingsWithFlag(TAVOSettingInfo::kCleanServer);
      break;
    case 1:
    case 2:
    case 3:
      settings.cleanUserSettingsWithFlag(TAVOSettingInfo::kCleanUserKey |
                                         TAVOSettingInfo::kCleanServer |
                                         TAVOSettingInfo::kCleanUserID);
      break;
    case 17:
      settings.cleanUserSettingsWithFlag(TAVOSettingInfo::kCleanUserKey);
      break;
    default:
      break;
  }
}

}  // namespace vt
