/*
 * Sorts an access point into a security class by testing the connection's key management first,
 * then the flags, and lists its ciphers separately.
 */
#include "platform/linux/nm_security.h"

#include <NetworkManager.h>

namespace vt::platform {

WiFiSecurity nmSecurity(std::uint32_t apFlags, std::uint32_t wpaFlags, std::uint32_t rsnFlags,
                        const std::string& keyMgmt) {
  // Checked ahead of the flags because a known key management settles the class, whatever the
  // access point also offers.
  if (keyMgmt == "ieee8021x" || keyMgmt == "wpa-eap" || keyMgmt == "wpa-eap-suite-b-192" ||
      keyMgmt == "sae" || keyMgmt == "owe")
    return WiFiSecurity::Other;
  if (wpaFlags == NM_802_11_AP_SEC_NONE && rsnFlags == NM_802_11_AP_SEC_NONE) {
    if (!(apFlags & NM_802_11_AP_FLAGS_PRIVACY)) return WiFiSecurity::None;
    return WiFiSecurity::WEP;
  }
  bool wpaPSK = wpaFlags & NM_802_11_AP_SEC_KEY_MGMT_PSK;
  bool rsnPSK = rsnFlags & NM_802_11_AP_SEC_KEY_MGMT_PSK;
  if (wpaPSK && rsnPSK) return WiFiSecurity::WPAPersonalMixed;
  // The other set must be empty, so WPA PSK beside RSN with 802.1X falls through to Other. PSK and
  // SAE together in RSN, without WPA, still read as WPA2Personal.
  if (wpaPSK && rsnFlags == NM_802_11_AP_SEC_NONE) return WiFiSecurity::WPAPersonal;
  if (rsnPSK && wpaFlags == NM_802_11_AP_SEC_NONE) return WiFiSecurity::WPA2Personal;
  return WiFiSecurity::Other;
}

std::vector<WiFiCipher> nmPairwiseCiphers(std::uint32_t flags) {
  std::vector<WiFiCipher> ciphers;
  if (flags & NM_802_11_AP_SEC_PAIR_WEP40) ciphers.push_back(WiFiCipher::WEP40);
  if (flags & NM_802_11_AP_SEC_PAIR_WEP104) ciphers.push_back(WiFiCipher::WEP104);
  if (flags & NM_802_11_AP_SEC_PAIR_TKIP) ciphers.push_back(WiFiCipher::TKIP);
  if (flags & NM_802_11_AP_SEC_PAIR_CCMP) ciphers.push_back(WiFiCipher::AES);
  return ciphers;
}

}  // namespace vt::platform
