#pragma once
// TAVOUserSettings: the wireless, security and address settings the user chose, which the
// setting job writes into the machine. Texts are never absent: they are emptied, not removed.

#include <cstdint>
#include <string>
#include <string_view>

namespace vt {

struct TAVOUserSettings {
  std::string ssid;
  std::string networkKey;  // WEP key, or pre-shared key / pass phrase, as typed
  std::string userID;      // user name of the enterprise methods
  std::string userKey;     // password of the enterprise methods
  std::string serverID;    // expected server identity
  std::string IPAddress;
  std::string subnetMask;
  std::string gateway;
  std::int32_t wlanCommMode = 0;         // 1 infrastructure, 2 ad hoc
  std::int32_t channel = 0;              // ad hoc only; 0 none
  std::int32_t wlanMode = 0;             // the screens always set 1
  std::int32_t authentication = 0;       // method code (authentication_codes.h); 0 not chosen
  std::int32_t innerAuthentication = 0;  // 0 none
  std::int32_t encryption = 0;           // method code; 0 not chosen
  std::int32_t clientCerIndex = -1;      // the machine's numbering; -1 none
  std::int32_t serverCertificate = -1;   // 0 none, 1 CA, 2 CA and server identity; -1 not chosen
  std::int32_t wepKeySize = 0;           // 1: 5 characters or 10 digits, 2: 13 or 26, else 0
  std::int32_t wepKeyType = 0;           // 1 hexadecimal digits, 2 characters, 0 unknown
  bool isStaticIP = false;
  // The network offers TKIP and AES: encryption holds AES and falls back to TKIP on failure.
  bool isEncMixedMode = false;

  // Stores a WEP key in networkKey and classifies it by its length in characters.
  void setWEPKey(std::string key);
};

// The size and type codes of a WEP key of this many characters.
std::int32_t wepKeySizeForLength(std::size_t characters);
std::int32_t wepKeyTypeForLength(std::size_t characters);

// Characters (code points) of UTF-8 text.
std::size_t characterCount(std::string_view text);

}  // namespace vt
