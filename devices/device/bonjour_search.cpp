/*
 * Runs one browser per type and, when a service resolves or goes away, asks the browsers what they
 * hold at that moment to choose between add, update and remove. No list of machines is kept here:
 * each event builds a new record from the service and the types under which its name is now found.
 * The outcome therefore depends on the browsers having changed their own state before they call
 * back.
 */
#include "devices/device/bonjour_search.h"

#include <algorithm>

namespace vt {

VTBonjourSearch::VTBonjourSearch(std::vector<std::string> types, VTNetworkRecordStyle style)
    : types_(std::move(types)), style_(style) {}

VTBonjourSearch::~VTBonjourSearch() {
  stopBrowsing();
}

// A null observer is ignored. One added twice is told twice, and a single removal takes out both
// entries.
void VTBonjourSearch::addVTDeviceObserver(VTDeviceObserver* observer) {
  if (observer) _aryObserver.push_back(observer);
}

void VTBonjourSearch::removeVTDeviceObserver(VTDeviceObserver* observer) {
  std::erase(_aryObserver, observer);
}

// The observers are called from a copy of the list: an observer may remove itself meanwhile.
void VTBonjourSearch::notifyAddToVTDeviceObserver(const Dict& device) {
  // An observer that another one removes during this round is still called from the copy, so it
  // has to live until the round ends.
  for (VTDeviceObserver* o : std::vector(_aryObserver)) o->addVTDevice(device);
}

void VTBonjourSearch::notifyUpdateToVTDeviceObserver(const Dict& device) {
  for (VTDeviceObserver* o : std::vector(_aryObserver)) o->updateVTDevice(device);
}

void VTBonjourSearch::notifyRemoveToVTDeviceObserver(const Dict& device) {
  for (VTDeviceObserver* o : std::vector(_aryObserver)) o->removeVTDevice(device);
}

void VTBonjourSearch::startBrowsing() {
  stopBrowsing();
  for (const std::string& type : types_) {
    auto bonjour = std::make_unique<VTBonjour>(type);
    bonjour->addVTBonjourObserver(this);
    bonjour->startBrowsing();
    _aryVTBonjour.push_back(std::move(bonjour));
  }
}

void VTBonjourSearch::stopBrowsing() {
  for (const auto& bonjour : _aryVTBonjour) {
    bonjour->stopBrowsing();
    bonjour->removeVTBonjourObserver(this);
  }
}

std::vector<std::string> VTBonjourSearch::supportTypes(
    const std::optional<std::string>& name, const std::optional<std::string>& domain) const {
  std::vector<std::string> types;
  if (!name) return types;
  for (const auto& bonjour : _aryVTBonjour) {
    // Each browser is asked about its own type, not the type of the event, so a machine announced
    // as printer and scanner lists both.
    if (bonjour->isServiceContained(name, bonjour->type(), domain))
      types.push_back(*bonjour->type());
  }
  return types;
}

Dict VTBonjourSearch::recordFor(const NetServiceRef& service) const {
  return VTDevice::initWithService(service, supportTypes(service->name, service->domain), style_);
}

// Has to be checked before recordFor, which dereferences the service.
bool VTBonjourSearch::hasIdentity(const NetServiceRef& service) {
  return service && service->name && service->type && service->domain;
}

void VTBonjourSearch::addBonjourService(const NetServiceRef&) {}

void VTBonjourSearch::resolvedBonjourService(const NetServiceRef& service) {
  if (!hasIdentity(service)) return;
  // True if a browser now counts the service as resolved. On a first resolution the calling
  // browser already does, hence an update and not an add.
  bool resolvedBefore = std::any_of(_aryVTBonjour.begin(), _aryVTBonjour.end(), [&](const auto& b) {
    return b->isServiceContained(service->name, service->type, service->domain) &&
           b->didServiceResolved(service->name, service->type, service->domain);
  });
  Dict record = recordFor(service);
  if (resolvedBefore) {
    notifyUpdateToVTDeviceObserver(record);
  } else {
    notifyAddToVTDeviceObserver(record);
  }
}

void VTBonjourSearch::removeBonjourService(const NetServiceRef& service) {
  if (!hasIdentity(service)) return;
  // Only the type of the withdrawn service counts. Of two announcements, the first withdrawal
  // gives an update and the second a removal.
  bool stillHeld = std::any_of(_aryVTBonjour.begin(), _aryVTBonjour.end(), [&](const auto& b) {
    return b->isServiceContained(service->name, service->type, service->domain);
  });
  Dict record = recordFor(service);
  if (stillHeld) {
    notifyUpdateToVTDeviceObserver(record);
  } else {
    notifyRemoveToVTDeviceObserver(record);
  }
}

}  // namespace vt
