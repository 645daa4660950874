#pragma once
// One WLAN assistant run: the computer's network handed over, the wake-up trigger (version 2),
// the search for the machine's setup access point, joining it, the settings written by SNMP, and
// the computer given back its own network. The run happens on a worker thread and reports by the
// wizard's notifications (wlanwizard/flow/wlan_assistant_starter.h: search end, then setting end
// after a machine was found), posted on that thread on the process's notification centre. Whenever a run has taken the computer off its network, it gives that
// network back before the setting end is posted, whatever the outcome.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devices/wlan/wlan_assistant_setting.h"
#include "wlanwizard/assistant/vt_mac_wifi_setter.h"
#include "wlanwizard/assistant/vt_machine_wifi_setter.h"

namespace vt {

class VTWiFiInfoOfMac;

class VTWiFiSetterController {
 public:
  explicit VTWiFiSetterController(
      const WLANAssistantSetting& setting = WLANAssistantSettingOfProcess());
  // Ends the runs in progress at their next step and waits for them (they give the computer's
  // network back); on the main thread its loop runs meanwhile, for the runs' requests to it.
  ~VTWiFiSetterController();
  VTWiFiSetterController(const VTWiFiSetterController&) = delete;
  VTWiFiSetterController& operator=(const VTWiFiSetterController&) = delete;

  // Hands over the computer's network (its Wi-Fi information dictionary); nothing for none.
  // Until a network the machine can be given was handed over, a run joins nothing and writes
  // nothing: it reports the search as ended and the settings as not written.
  VTWiFiSetterController& setMacWiFiSetting(const VTWiFiInfoOfMac* info);
  // Starts a run on a worker thread and returns at once: the caller may be answering the
  // previous run's last notification, which that run's thread waits for.
  void startSynchronizeMachineWiFiSettingThread(std::vector<std::string> modelList,
                                               int wlanAssitantVersion);
  // One run on the calling thread; whether the settings were written. Version 1 for the value
  // 1, version 2 for any other.
  bool synchronizeMachineWiFiSetting(const std::vector<std::string>& modelList,
                                     int wlanAssistantVersion);
  // Waits for the runs started so far.
  void waitForRuns();

  // None when the host has no Wi-Fi.
  VTMacWiFiSetter* mMacWiFiSetter() { return mac_.get(); }
  VTMachineWiFiSetter* mMachineWiFiSetter() { return &machine_; }

 private:
  WLANAssistantSetting setting_;
  std::unique_ptr<VTMacWiFiSetter> mac_;
  VTMachineWiFiSetter machine_;
  std::vector<std::thread> workers_;
  std::atomic<int> running_{0};
  std::atomic<bool> settingToWrite_{false};  // set on the main thread, read by the runs
};

}  // namespace vt
