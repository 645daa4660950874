/*
 * Builds its parts in steps, gives none when one fails, and publishes the settings file
 * process-wide once all of them exist. Requests for settings go to the Mac's Wi-Fi information.
 */
#include "wlanwizard/info/vt_wifi_info_controller.h"

namespace vt {

std::unique_ptr<VTWiFiInfoController> VTWiFiInfoController::initWithWirelessWizInfo(
    std::shared_ptr<const VTWirelessWizInfo> info) {
  if (!info) return nullptr;
  std::unique_ptr<VTWiFiInfoController> controller(new VTWiFiInfoController());
  controller->wifiInfoFile_ = VTWiFiInfoFile::initWithWiFiInfoPath(info->wifiInfoPath());
  if (!controller->wifiInfoFile_) return nullptr;
  controller->wifiInfoOfAP_ = std::make_unique<VTWiFiInfoOfAP>(info);
  controller->wifiInfoOfMac_ = std::make_unique<VTWiFiInfoOfMac>();
  // Published last, so a refused start leaves the process-wide pointer as it was. The pointer is
  // borrowed; the controller keeps ownership.
  VTWiFiInfoFile::setProcessFile(controller->wifiInfoFile_.get());
  return controller;
}

VTWiFiInfoController::~VTWiFiInfoController() {
  // Clears only its own file, since another controller may have published one since. This runs
  // before the members are destroyed, so the pointer is withdrawn before the file is freed.
  if (wifiInfoFile_ && VTWiFiInfoFile::processFile() == wifiInfoFile_.get())
    VTWiFiInfoFile::setProcessFile(nullptr);
}

std::optional<Dict> VTWiFiInfoController::getWiFiSettingsAndSavePlist() {
  return wifiInfoOfMac_->getWiFiInformationForWLANAssistant();
}

bool VTWiFiInfoController::getWiFiSettingsForTAVO(bool) {
  // TAVO reads the Mac's settings itself; the wizard hands it nothing.
  const std::optional<std::string>& deviceName = wifiInfoOfMac_->networkDeviceName;
  (void)deviceName;
  return false;
}

}  // namespace vt
