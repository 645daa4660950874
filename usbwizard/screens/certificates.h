#pragma once
// The decisions of the certificate screen: the verification choices, the machine's client
// certificates, when the server identity is asked for, and what leaving writes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "usbwizard/model/setting_info.h"

namespace vt {

class TAVOCertificates {
 public:
  // Entering: fills the lists from the machine's certificates and the choices made before.
  void onShiftIn(const TAVOSettingInfo& settings);

  // Verification choices (string-table keys); "WS44000052" and "WS44000053" only when the
  // machine holds CA certificates.
  const std::vector<std::string_view>& verificationKeys() const { return mVerificationKeys; }
  std::size_t verificationSelected = 0;
  // The client certificates, titled "position.name"; empty and disabled for other methods.
  const std::vector<std::string>& clientTitles() const { return mClientTitles; }
  bool clientListEnabled() const { return !mClientTitles.empty(); }
  std::size_t clientSelected = 0;

  // The server identity is typed only for the third choice.
  bool serverIdentityEnabled() const { return verificationSelected == 2; }
  bool nextEnabled(const std::string& serverIdentity) const {
    return !serverIdentityEnabled() || !serverIdentity.empty();
  }

  void onShiftOut(TAVOSettingInfo& settings, const std::string& serverIdentity) const;

 private:
  std::vector<std::string_view> mVerificationKeys;
  std::vector<std::string> mClientTitles;
  std::vector<std::int32_t> mClientIDArray;
};

}  // namespace vt
