#pragma once
// The decisions of the authentication and encryption screen: the methods it offers, the inner
// methods and encryptions of each, when the key field is open, the key checks on Next and what
// leaving writes into the settings record.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "usbwizard/model/setting_info.h"

namespace vt {

struct TAVOMethodList {
  std::vector<std::int32_t> codes;  // method codes in list order (labels in method_codes.h)
  std::size_t selected = 0;
};

// The authentication methods offered when none is chosen yet: by the machine's method mask for
// a name typed by hand (only open system for ad hoc), else the enterprise methods.
TAVOMethodList TAVOAuthenticationMethodList(const TAVOSettingInfo& settings);

struct TAVOMethodChoices {
  std::vector<std::int32_t> innerMethods;  // empty: the list is disabled
  std::vector<std::int32_t> encryptions;
};
TAVOMethodChoices TAVOChoicesForMethod(std::int32_t authentication);

// WEP, or a personal method with TKIP or AES, takes a key.
bool TAVOKeyFieldEnabled(std::int32_t authentication, std::int32_t encryption);
// A method must be chosen (0: the machine offers none the screen may list), and an open key
// field must hold a key.
inline bool TAVOAuthEncryptionNextEnabled(std::int32_t authentication, bool keyFieldEnabled,
                                          const std::string& key) {
  return authentication != 0 && (!keyFieldEnabled || !key.empty());
}

// Next: none when the key may be used, else the invalid-key dialog's code.
std::optional<int> TAVOAuthEncryptionKeyCheck(std::int32_t authentication, std::int32_t encryption,
                                              const std::string& key);

// Leaving: the choices and the key into the record, then the fields the method does not use
// reset. innerAuthentication 0 when its list is disabled; the key is ignored when its field is.
void TAVOAuthEncryptionShiftOut(TAVOSettingInfo& settings, std::int32_t authentication,
                                std::int32_t innerAuthentication, std::int32_t encryption,
                                const std::string& key);

}  // namespace vt
