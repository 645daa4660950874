#include "wlanwizard/assistant/vt_wifi_setter_controller.h"

#include <chrono>

#include "foundation/clock.h"
#include "foundation/log.h"
#include "foundation/run_loop.h"
#include "wifi/wifi_info_of_mac.h"
#include "wlanwizard/assistant/wlan_assistant_version.h"

namespace vt {
namespace {

constexpr int kMachineSettingTimeout = 60;

std::optional<std::string> textIn(const Dict& d, const char* key) {
  const Value* v = d.find(key);
  if (!v || !v->asText()) return std::nullopt;
  return *v->asText();
}

}  // namespace

VTWiFiSetterController::VTWiFiSetterController(const WLANAssistantSetting& setting)
    : setting_(setting), mac_(VTMacWiFiSetter::create(setting)), machine_(setting) {}

VTWiFiSetterController::~VTWiFiSetterController() {
  if (mac_) mac_->abandoned = true;
  machine_.abandoned = true;
  // A bare join here could block for ever, since a run may be waiting for this thread's loop. The
  // loop therefore turns in 20 ms slices until the count is zero.
  if (isMainThread()) {
    while (running_ > 0) RunLoop::current().runFor(std::chrono::milliseconds(20));
  }
  waitForRuns();
}

VTWiFiSetterController& VTWiFiSetterController::setMacWiFiSetting(const VTWiFiInfoOfMac* info) {
  if (!info || !info->gotWiFiInfoDict) return *this;
  const Dict& settings = *info->gotWiFiInfoDict;
  std::optional<std::string> ssid = textIn(settings, "SSID");
  std::optional<std::string> key = textIn(settings, "KeyMaterial");
  if (mac_) mac_->resetWithMacWiFiSSID(ssid, key, info);
  bool taken =
      machine_.setSSID(ssid, textIn(settings, "Authentication"), textIn(settings, "Encryption"), key);
  settingToWrite_ = taken && key && mac_ && mac_->MacWiFiSSID == ssid;
  return *this;
}

void VTWiFiSetterController::startSynchronizeMachineWiFiSettingThread(
    std::vector<std::string> modelList, int wlanAssitantVersion) {
  // Counted before the thread exists, so a destructor that follows at once cannot read zero and
  // skip the loop.
  ++running_;
  workers_.emplace_back([this, modelList = std::move(modelList), wlanAssitantVersion] {
    synchronizeMachineWiFiSetting(modelList, wlanAssitantVersion);
    --running_;
  });
}

void VTWiFiSetterController::waitForRuns() {
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

bool VTWiFiSetterController::synchronizeMachineWiFiSetting(
    const std::vector<std::string>& modelList, int wlanAssistantVersion) {
  const WLANAssistantVersion& version = vt::wlanAssistantVersion(wlanAssistantVersion);
  const std::string& key = version.accessPointKey(setting_);
  if (mac_ && !settingToWrite_) {
    // Without the computer's network there is nothing to write: the computer stays where it
    // is, and the flow goes on as after settings that were not written.
    logLine("! No Wi-Fi setting to write: the machine's access point is not joined");
    postMachineSearchEnd(version.number, true);
    postWiFiSettingEnd(version.number, false);
    return false;
  }
  if (mac_ && version.wakeUpTrigger) {
    mac_->sendAssociateCommand(kWLANAssistantTriggerSSID, setting_.pcOnlyModeKey);
    clock().sleepFor(std::chrono::seconds(3));
  }
  std::vector<std::string> names;
  if (mac_)
    names = mac_->serchMachineSSIDs(version.searchSeconds, kWLANAssistantSSIDPrefix,
                                    version.ssidSuffix, version.number);
  bool found = !names.empty() && (!version.exactlyOneMachine || names.size() == 1);
  postMachineSearchEnd(version.number, found);
  if (!found) return false;

  bool result = false;
  if (mac_->connectToMachine(names.front(), key))
    result = machine_.setupMachineWiFiSetting(modelList, kMachineSettingTimeout, mac_.get());
  if (mac_->hasLeftOwnNetwork()) mac_->revertConnection();
  postWiFiSettingEnd(version.number, result);
  return result;
}

}  // namespace vt
