#pragma once
// How NetworkManager's access-point flags and a connection's key management read as the
// security and ciphers of the WiFi interface.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/wifi.h"

namespace vt::platform {

// apFlags, wpaFlags and rsnFlags as the access point reports them; keyMgmt is the key
// management of the connection on that network ("wpa-psk", "sae", "none", ...), empty for a
// network seen only in a scan. None: no privacy, no WPA or RSN. WEP: privacy without WPA or
// RSN (key management "none" or unknown). WPA Personal: WPA PSK alone; mixed: WPA and RSN PSK;
// WPA2 Personal: RSN PSK alone. Anything else (SAE, OWE, 802.1X, dynamic WEP) is Other.
WiFiSecurity nmSecurity(std::uint32_t apFlags, std::uint32_t wpaFlags, std::uint32_t rsnFlags,
                        const std::string& keyMgmt);

// The pairwise ciphers that the flags name.
std::vector<WiFiCipher> nmPairwiseCiphers(std::uint32_t flags);

}  // namespace vt::platform
