#pragma once
// Where the wizard starts its WLAN assistant, and the four notifications a run posts. A run is
// started on Next from WA300 (version 2, the computer wakes the machine) or when an
// enable-wireless window is shown (version 1, the user wakes it on its panel); it reports by
// posting, from its own thread, the version's search-end notification and, only after a
// successful search, its setting-end notification. The object of each is a const bool* (true:
// machine found / settings written), valid while the notification is delivered.

#include <memory>
#include <string>
#include <vector>

namespace vt {

class VTWiFiInfoOfMac;

inline constexpr char kPanelModeMachineSerchEnd[] = "PanelModeMachineSerchEnd";
inline constexpr char kPanelModeWiFiSettingEnd[] = "PanelModeWiFiSettingEnd";
inline constexpr char kOnlyUsePCModeMachineSerchEnd[] = "OnlyUsePCModeMachineSerchEnd";
inline constexpr char kOnlyUsePCModeWiFiSettingEnd[] = "OnlyUsePCModeWiFiSettingEnd";

inline constexpr int kWLANAssistantPanelMode = 1;
inline constexpr int kWLANAssistantOnlyUsePCMode = 2;

class WLANAssistantStarter {
 public:
  virtual ~WLANAssistantStarter() = default;
  // Hands over the computer's Wi-Fi settings for the next run; none changes nothing.
  virtual void setMacWiFiSetting(VTWiFiInfoOfMac* wifiInfoOfMac) = 0;
  // Starts one run for the models; it posts its notifications as it goes.
  virtual void startSynchronizeMachineWiFiSettingThread(const std::vector<std::string>& modelNames,
                                                        int wlanAssistantVersion) = 0;
  // True while the user has the exit-setup window open: a running search pauses.
  virtual void setStopSearch(bool stop) = 0;
};

// Posts a search-end notification of the version with found as its object.
void postMachineSearchEnd(int wlanAssistantVersion, bool found);
void postWiFiSettingEnd(int wlanAssistantVersion, bool written);

// The starter while the wizard has no WLAN assistant of its own: every run finds no machine,
// reported from the main loop.
class MachineNotFoundStarter : public WLANAssistantStarter {
 public:
  void setMacWiFiSetting(VTWiFiInfoOfMac*) override {}
  void startSynchronizeMachineWiFiSettingThread(const std::vector<std::string>& modelNames,
                                                int wlanAssistantVersion) override;
  void setStopSearch(bool) override {}
};

}  // namespace vt
