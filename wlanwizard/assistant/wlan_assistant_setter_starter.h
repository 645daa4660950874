#pragma once
// The wizard's WLAN assistant starter on VTWiFiSetterController: the runs the window flow starts
// are real assistant runs, their notifications posted from the run's thread.

#include "wlanwizard/assistant/vt_wifi_setter_controller.h"
#include "wlanwizard/flow/wlan_assistant_starter.h"

namespace vt {

class WiFiSetterStarter : public WLANAssistantStarter {
 public:
  explicit WiFiSetterStarter(const WLANAssistantSetting& setting = WLANAssistantSettingOfProcess())
      : controller_(setting) {}

  void setMacWiFiSetting(VTWiFiInfoOfMac* wifiInfoOfMac) override {
    controller_.setMacWiFiSetting(wifiInfoOfMac);
  }
  void startSynchronizeMachineWiFiSettingThread(const std::vector<std::string>& modelNames,
                                                int wlanAssistantVersion) override {
    controller_.startSynchronizeMachineWiFiSettingThread(modelNames, wlanAssistantVersion);
  }
  void setStopSearch(bool stop) override {
    if (VTMacWiFiSetter* mac = controller_.mMacWiFiSetter()) mac->stopSerchFlg = stop;
  }

  VTWiFiSetterController& controller() { return controller_; }

 private:
  VTWiFiSetterController controller_;
};

}  // namespace vt
