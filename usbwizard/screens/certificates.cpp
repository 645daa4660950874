/*
 * Fills the certificate screen's lists from the machine's data and maps the selections back into
 * the record. Titles and identifiers are kept in parallel vectors, so one position serves both.
 * Entering must come before leaving, since leaving reads the lists that entering built.
 */
#include "usbwizard/screens/certificates.h"

#include <algorithm>
#include <charconv>

#include "usbwizard/model/translate.h"

namespace vt {
namespace {

constexpr std::int32_t kClientCertificateMethod = 17;

std::int32_t index(const std::string& text) {
  // Text that does not start with a number keeps -1, the same value that leaving writes for no
  // client certificate.
  std::int32_t n = -1;
  std::from_chars(text.data(), text.data() + text.size(), n);
  return n;
}

}  // namespace

void TAVOCertificates::onShiftIn(const TAVOSettingInfo& settings) {
  const TAVOUserSettings& u = settings.userSettings;
  const TAVODeviceInfo& d = settings.deviceInfo;
  mVerificationKeys = {"WS44000051"};
  if (d.CACerNum > 0) {
    mVerificationKeys.push_back("WS44000052");
    mVerificationKeys.push_back("WS44000053");
  }
  // The stored choice is a position in this list. If 2 was stored but the machine now has no CA
  // certificates, the list has one entry and the choice falls back to 0.
  verificationSelected = u.serverCertificate >= 0 && static_cast<std::size_t>(u.serverCertificate) <
                                                         mVerificationKeys.size()
                             ? static_cast<std::size_t>(u.serverCertificate)
                             : 0;

  mClientTitles.clear();
  mClientIDArray.clear();
  clientSelected = 0;
  // Returning with empty lists disables the client list, which makes onShiftOut write -1.
  if (u.authentication != kClientCertificateMethod) return;
  const std::size_t n = std::min(d.clientIndexs.size(), d.clientNames.size());
  for (std::size_t i = 0; i < n; ++i) {
    std::string name = TAVOTranslate::UTF8StrToString(d.clientNames[i]).value_or(std::string());
    // A name that cannot be converted still gets a row, such as "2.", so that titles and
    // identifiers stay in step.
    mClientTitles.push_back(std::to_string(i + 1) + "." + name);
    mClientIDArray.push_back(index(d.clientIndexs[i]));
    if (mClientIDArray.back() == u.clientCerIndex) clientSelected = i;
  }
}

void TAVOCertificates::onShiftOut(TAVOSettingInfo& settings,
                                  const std::string& serverIdentity) const {
  TAVOUserSettings& u = settings.userSettings;
  // The enabled test also guards the indexing: with an empty list there is no element to read.
  // clientSelected must otherwise be a position in the list.
  u.clientCerIndex = clientListEnabled() ? mClientIDArray[clientSelected] : -1;
  u.serverCertificate = static_cast<std::int32_t>(verificationSelected);
  u.serverID = serverIdentityEnabled() ? serverIdentity : std::string();
}

}  // namespace vt
