#pragma once
// Watches the machines announced on the setup network and confirms by SNMP which one is in
// setup mode: a record whose identity ("USB_MFG", a blank, "USB_MDL") is one of the model names
// is read for the setup-mode object; a 1 posts kAddDBDeviceNotification (this observer as object,
// the record as user information). Each addition or update is confirmed on a thread of its own;
// the observer waits for them when it goes away (each ends after the step it is in), so none
// outlives it; it is released off the main thread, which never waits for a machine.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devices/device/bonjour_search.h"

namespace vt {

inline constexpr char kAddDBDeviceNotification[] = "AddDBDeviceNotification";
inline constexpr char kRemoveDBDeviceNotification[] = "RemoveDBDeviceNotification";

class deviceObserverOfWLANWizard : public VTDeviceObserver {
 public:
  explicit deviceObserverOfWLANWizard(std::vector<std::string> modelList);
  ~deviceObserverOfWLANWizard() override;
  deviceObserverOfWLANWizard(const deviceObserverOfWLANWizard&) = delete;
  deviceObserverOfWLANWizard& operator=(const deviceObserverOfWLANWizard&) = delete;

  // On the thread whose run loop carries the browsing (the main thread).
  void startBrowsing();
  void stopBrowsing();
  void refreshBrowsing();

  void addVTDevice(const Dict& device) override;
  void updateVTDevice(const Dict& device) override;
  void removeVTDevice(const Dict& device) override;

  // Confirms the machine; always false (a confirmation is posted).
  bool doesMatchedModel(const Dict& device);

 private:
  void confirmOnThread(const Dict& device);
  void endConfirmations();

  std::vector<std::string> modelList_;
  std::unique_ptr<VTBonjourSearch> search_;
  std::mutex threadsMutex_;
  std::vector<std::thread> confirmations_;
  std::atomic<bool> stopping_{false};
};

}  // namespace vt
