/*
 * Makes the access-point part from shared wizard information, or gives none without it.
 */
#include "wlanwizard/info/vt_wifi_info_of_ap.h"

namespace vt {

std::unique_ptr<VTWiFiInfoOfAP> VTWiFiInfoOfAP::initWirelessWizInfo(
    std::shared_ptr<const VTWirelessWizInfo> info) {
  if (!info) return nullptr;
  return std::unique_ptr<VTWiFiInfoOfAP>(new VTWiFiInfoOfAP(std::move(info)));
}

}  // namespace vt
