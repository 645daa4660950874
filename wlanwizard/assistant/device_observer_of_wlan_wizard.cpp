/*
 * Turns browse records into the wizard's add and remove notifications. Records come in through the
 * addVTDevice and updateVTDevice callbacks, are copied onto a confirmation thread and reach
 * doesMatchedModel, which posts only after the machine has answered; removals are posted straight
 * away without a check. The thread list is shared under threadsMutex_, and stopping_ tells the
 * threads to finish early.
 */
#include "wlanwizard/assistant/device_observer_of_wlan_wizard.h"

#include <chrono>

#include "devices/device/device_keys.h"
#include "devices/snmp/maker_objects.h"
#include "foundation/clock.h"
#include "foundation/log.h"
#include "foundation/notification_center.h"
#include "wlanwizard/assistant/vt_wireless_net_utility.h"

namespace vt {
namespace {

constexpr int kConfirmationTries = 3;

std::optional<std::string> firstAddress(const Dict& device) {
  const Array* list = device.array(kVTDeviceIPAddressList);
  if (!list || list->empty() || !list->front().asText()) return std::nullopt;
  return *list->front().asText();
}

}  // namespace

deviceObserverOfWLANWizard::deviceObserverOfWLANWizard(std::vector<std::string> modelList)
    : modelList_(std::move(modelList)) {}

deviceObserverOfWLANWizard::~deviceObserverOfWLANWizard() {
  // Browsing ends first, so the search delivers no new records while the running confirmations are
  // joined.
  stopBrowsing();
  endConfirmations();
}

void deviceObserverOfWLANWizard::startBrowsing() {
  stopping_ = false;
  search_ = std::make_unique<VTBonjourSearch>(kVTSkyloomBrowseTypes, VTNetworkRecordStyle::Skyloom);
  search_->addVTDeviceObserver(this);
  search_->startBrowsing();
}

void deviceObserverOfWLANWizard::stopBrowsing() {
  if (search_) {
    search_->stopBrowsing();
    search_->removeVTDeviceObserver(this);
    search_.reset();
  }
  NotificationCenter::defaultCenter().removeObserver(this);
}

void deviceObserverOfWLANWizard::refreshBrowsing() {
  stopBrowsing();
  startBrowsing();
}

void deviceObserverOfWLANWizard::addVTDevice(const Dict& device) {
  confirmOnThread(device);
}

void deviceObserverOfWLANWizard::updateVTDevice(const Dict& device) {
  confirmOnThread(device);
}

void deviceObserverOfWLANWizard::removeVTDevice(const Dict& device) {
  NotificationCenter::defaultCenter().post(kRemoveDBDeviceNotification, this, device);
}

void deviceObserverOfWLANWizard::confirmOnThread(const Dict& device) {
  std::lock_guard lock(threadsMutex_);
  // The flag is read under the lock that endConfirmations holds while raising it, so a thread is
  // either in the list swapped out there or not started at all.
  if (stopping_) return;
  // The record is captured by value because the thread runs on after the callback has returned.
  confirmations_.emplace_back([this, device] { doesMatchedModel(device); });
}

void deviceObserverOfWLANWizard::endConfirmations() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(threadsMutex_);
    stopping_ = true;
    // The threads are moved out so that the joins, which can take seconds, happen without holding
    // the mutex.
    threads.swap(confirmations_);
  }
  for (std::thread& t : threads) t.join();
}

bool deviceObserverOfWLANWizard::doesMatchedModel(const Dict& device) {
  std::optional<std::string> address = firstAddress(device);
  std::string identity = device.text(kVTDeviceUSBMFG) + " " + device.text(kVTDeviceUSBMDL);
  for (const std::string& model : modelList_) {
    if (identity != model) continue;
    clock().sleepFor(std::chrono::seconds(5));
    for (int attempt = 0; attempt < kConfirmationTries && !stopping_; ++attempt) {
      std::uint8_t connectionError = 0;
      std::optional<Value> inSetup = VTWirelessNetUtility::getDeviceInformationWithObjectID(
          kWLANSetupModeOID, 1, address, connectionError);
      // Only a connection error is tried again; an answer ends the loop whatever its value. Two
      // errors and then a 1 cost 5 + 3 + 3 = 11 seconds of pauses before the post.
      if (connectionError != 0) {
        clock().sleepFor(std::chrono::seconds(3));
        continue;
      }
      std::int64_t value = inSetup ? inSetup->asInteger().value_or(0) : 0;
      if (value == 0) logLine("no target");
      if (value == 1 && !stopping_)
        NotificationCenter::defaultCenter().post(kAddDBDeviceNotification, this, device);
      break;
    }
  }
  return false;
}

}  // namespace vt
