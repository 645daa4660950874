#pragma once
// The owner of the Mac's Wi-Fi settings for the wireless wizard's windows and its WLAN
// assistant: the host's Wi-Fi information (VTWiFiInfoOfMac), the wizard information kept for
// the access-point checker, and, while the controller lives, the process-wide Wi-Fi settings file
// (VTWiFiInfoFile::processFile()).

#include <memory>
#include <optional>

#include "foundation/value.h"
#include "wifi/wifi_info_of_mac.h"
#include "wlanwizard/info/vt_wifi_info_file.h"
#include "wlanwizard/info/vt_wifi_info_of_ap.h"
#include "wlanwizard/info/vt_wireless_wiz_info.h"

namespace vt {

class VTWiFiInfoController {
 public:
  // None without wizard information or when one of its parts cannot be made.
  static std::unique_ptr<VTWiFiInfoController> initWithWirelessWizInfo(
      std::shared_ptr<const VTWirelessWizInfo> info);
  ~VTWiFiInfoController();  // the process-wide settings file goes with it
  VTWiFiInfoController(const VTWiFiInfoController&) = delete;
  VTWiFiInfoController& operator=(const VTWiFiInfoController&) = delete;

  // The Mac's current network as "SSID", "Authentication", "Encryption", "KeyMaterial", or none.
  // Nothing is saved.
  std::optional<Dict> getWiFiSettingsAndSavePlist();
  // Asks for the Mac's Wi-Fi device name and answers false; it has no other effect (the flag
  // changes nothing).
  bool getWiFiSettingsForTAVO(bool debugNetworkPassword);

  VTWiFiInfoOfMac& wifiInfoOfMac() { return *wifiInfoOfMac_; }
  VTWiFiInfoOfAP& wifiInfoOfAP() { return *wifiInfoOfAP_; }

 private:
  VTWiFiInfoController() = default;

  std::unique_ptr<VTWiFiInfoOfMac> wifiInfoOfMac_;
  std::unique_ptr<VTWiFiInfoOfAP> wifiInfoOfAP_;
  std::unique_ptr<VTWiFiInfoFile> wifiInfoFile_;
};

}  // namespace vt
