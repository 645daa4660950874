/*
 * Keeps a table of the services of one type in step with shared add, remove and resolve
 * notifications. startBrowsing registers the handlers, creates the table and starts the browse. An
 * add stores the newest service and starts its resolve, a finished resolve marks the entry, and a
 * remove takes away one announcement or, with the last, the entry. The table exists only while
 * browsing, so its presence is also the browsing flag. Events of other types arrive as well:
 * ownKey keeps them out of the table, but the observers are still told.
 */
#include "devices/dnssd/bonjour.h"

#include <algorithm>

#include "devices/dnssd/bonjour_callbacks.h"

namespace vt {

VTBonjour::VTBonjour(std::optional<std::string> type) : _type(std::move(type)) {}

// The notification handlers capture this, so they must be unregistered before the object goes.
VTBonjour::~VTBonjour() {
  stopBrowsing();
}

void VTBonjour::addVTBonjourObserver(VTBonjourObserver* observer) {
  if (observer) _aryObserver.push_back(observer);
}

// An observer that was added twice is called twice for each event; one removal takes out both
// entries.
void VTBonjour::removeVTBonjourObserver(VTBonjourObserver* observer) {
  std::erase(_aryObserver, observer);
}

// The observers are called from a copy of the list: an observer may remove itself meanwhile.
void VTBonjour::notifyAddToVTBonjourObserver(const NetServiceRef& service) {
  for (VTBonjourObserver* o : observers()) o->addBonjourService(service);
}

void VTBonjour::notifyRemoveToVTBonjourObserver(const NetServiceRef& service) {
  for (VTBonjourObserver* o : observers()) o->removeBonjourService(service);
}

void VTBonjour::notifyResolvedToVTBonjourObserver(const NetServiceRef& service) {
  for (VTBonjourObserver* o : observers()) o->resolvedBonjourService(service);
}

std::string VTBonjour::keyForService(const std::string& name, const std::string& type,
                                     const std::string& domain) {
  return name + "." + type + domain;
}

void VTBonjour::startBrowsing() {
  // Stopping first drops the old registrations. Without it a second start would handle each event
  // twice and count every announcement double.
  stopBrowsing();
  if (!_type) return;
  NotificationCenter& center = NotificationCenter::defaultCenter();
  center.addObserver(this, kVTBonjourAddNotification,
                     [this](const Notification& n) { addVTNetService(n); });
  center.addObserver(this, kVTBonjourRemoveNotification,
                     [this](const Notification& n) { removeVTNetService(n); });
  center.addObserver(this, kVTBonjourResolveNotification,
                     [this](const Notification& n) { resolvedVTNetService(n); });
  // The handlers and the table are in place before the browse starts, so that its first event
  // finds both.
  _services.emplace();
  _browserRef = VTBonjourStartBrowse(*_type);
}

void VTBonjour::stopBrowsing() {
  platform::dnssd().stopBrowse(_browserRef);
  _browserRef = 0;
  if (_services) {
    // Every entry, resolved or not: a withdrawn entry may be resolving again.
    for (const auto& [key, record] : *_services) VTBonjourCancelResolve(record.service);
  }
  _services.reset();
  NotificationCenter::defaultCenter().removeObserver(this);
}

bool VTBonjour::isServiceContained(const std::optional<std::string>& name,
                                   const std::optional<std::string>& type,
                                   const std::optional<std::string>& domain) const {
  if (!name || !type || !domain || !_services) return false;
  return _services->contains(keyForService(*name, *type, *domain));
}

bool VTBonjour::didServiceResolved(const std::optional<std::string>& name,
                                   const std::optional<std::string>& type,
                                   const std::optional<std::string>& domain) const {
  if (!name || !type || !domain) return false;
  std::optional<VTBonjourServiceRecord> record =
      serviceRecord(keyForService(*name, *type, *domain));
  return record && record->didResolved;
}

NetServiceRef VTBonjour::serviceWithName(const std::string& key) const {
  std::optional<VTBonjourServiceRecord> record = serviceRecord(key);
  return record ? record->service : nullptr;
}

std::optional<VTBonjourServiceRecord> VTBonjour::serviceRecord(const std::string& key) const {
  if (!_services) return std::nullopt;
  auto it = _services->find(key);
  if (it == _services->end()) return std::nullopt;
  return it->second;
}

// A key is returned only while the table exists, and the handlers rely on this when they use
// _services without a test of their own.
std::optional<std::string> VTBonjour::ownKey(const NetServiceRef& service) const {
  if (!service || !service->name || !service->type || !service->domain || !_services) {
    return std::nullopt;
  }
  if (service->type != _type) return std::nullopt;
  return keyForService(*service->name, *service->type, *service->domain);
}

void VTBonjour::addVTNetService(const Notification& notification) {
  NetServiceRef service = VTBonjourNotifiedService(notification.object);
  if (std::optional<std::string> key = ownKey(service)) {
    VTBonjourServiceRecord fresh{service, 1, false, true, {}};
    auto existing = _services->find(*key);
    if (existing != _services->end()) {
      // The count and the announcements carry over to the new entry, because each announcement is
      // withdrawn separately. Starting again at 1 would drop the entry at the first withdrawal
      // although another announcement still stands.
      fresh.referenceCount = existing->second.referenceCount + 1;
      fresh.announcements = existing->second.announcements;
      if (existing->second.isValid) {
        existing->second.isValid = false;
        VTBonjourCancelResolve(existing->second.service);
      }
    }
    // Appending keeps the list oldest first, so that forgetAnnouncement finds the newest at the
    // back.
    fresh.announcements.push_back(service);
    (*_services)[*key] = fresh;
    VTBonjourStartResolve(service);
  }
  notifyAddToVTBonjourObserver(service);
}

void VTBonjour::removeVTNetService(const Notification& notification) {
  NetServiceRef notified = VTBonjourNotifiedService(notification.object);
  VTBonjourCancelResolve(notified);
  std::optional<std::string> key = ownKey(notified);
  auto entry = key ? _services->find(*key) : _services->end();
  // A service that is not in the table, such as one of another type, is reported to the observers
  // as a null removal.
  if (entry == _services->end() || !entry->second.service) {
    notifyRemoveToVTBonjourObserver(nullptr);
    return;
  }
  // This reference keeps the service alive past the erase and past a change of the stored service,
  // so the observers are told of the one that was stored when the withdrawal came.
  NetServiceRef stored = entry->second.service;
  if (entry->second.isValid) {
    entry->second.isValid = false;
    VTBonjourCancelResolve(stored);
  }
  if (entry->second.referenceCount < 2) {
    // A resolve restarted by an earlier withdrawal must not outlive the entry.
    VTBonjourCancelResolve(stored);
    _services->erase(entry);
  } else {
    entry->second.referenceCount -= 1;
    // What is gone is not resolved again: a resolve of it would fail and restart for ever.
    VTBonjourCancelResolve(stored);
    forgetAnnouncement(entry->second, notified);
    // The service is read from the entry again, since forgetAnnouncement may have replaced it. The
    // entry stays not valid until this resolve finishes.
    VTBonjourStartResolve(entry->second.service);
  }
  notifyRemoveToVTBonjourObserver(stored);
}

void VTBonjour::forgetAnnouncement(VTBonjourServiceRecord& record,
                                   const NetServiceRef& withdrawn) {
  std::vector<NetServiceRef>& list = record.announcements;
  if (list.empty()) return;
  // A backend that does not tell where it saw an announcement (-1) cannot say which one went:
  // the oldest is forgotten and the stored one stays.
  auto gone = list.begin();
  if (withdrawn->interfaceIndex >= 0) {
    auto same = [&](const NetServiceRef& a) {
      return a->interfaceIndex == withdrawn->interfaceIndex && a->protocol == withdrawn->protocol;
    };
    auto match = std::find_if(list.rbegin(), list.rend(), same);
    if (match == list.rend()) return;
    // base() of a reverse iterator points one element further on, so the iterator is advanced
    // first. For a match on the last of three elements, match.base() is end() and the advanced one
    // gives index 2.
    gone = std::next(match).base();
  }
  // The comparison comes before the erase, which invalidates gone. With announcements IPv4 and
  // IPv6 and IPv6 stored, a withdrawal of IPv6 leaves IPv4, which is then stored.
  bool storedWent = *gone == record.service && withdrawn->interfaceIndex >= 0;
  list.erase(gone);
  if (storedWent && !list.empty()) record.service = list.back();
}

void VTBonjour::resolvedVTNetService(const Notification& notification) {
  NetServiceRef service = VTBonjourNotifiedService(notification.object);
  if (std::optional<std::string> key = ownKey(service)) {
    auto existing = _services->find(*key);
    // A resolution whose key has no entry creates one with count 0, which the next withdrawal
    // erases because 0 is below 2.
    VTBonjourServiceRecord record{service, 0, true, true, {service}};
    if (existing != _services->end()) {
      record.referenceCount = existing->second.referenceCount;
      record.announcements = existing->second.announcements;
    }
    (*_services)[*key] = record;
  }
  notifyResolvedToVTBonjourObserver(service);
}

}  // namespace vt
