/*
 * Passes DNS-SD events on as in-process notifications and starts and cancels resolves. Browse
 * events are split by their remove flag into add and remove. A resolve event ends its resolve
 * first and is then either restarted, on an error, or posted as resolved. Notifications carry a
 * plain pointer, which VTBonjourNotifiedService turns back into a shared reference for the
 * handlers.
 */
#include "devices/dnssd/bonjour_callbacks.h"

#include "foundation/notification_center.h"

namespace vt {
namespace {

using platform::NetServiceRef;

void post(const char* name, const NetServiceRef& service, Dict userInfo) {
  NotificationCenter::defaultCenter().post(name, service.get(), std::move(userInfo));
}

void addCallback(const NetServiceRef& service, std::uint32_t flags) {
  post(kVTBonjourAddNotification, service, Dict{{"flag", flags}});
}

void removeCallback(const NetServiceRef& service, std::uint32_t flags) {
  post(kVTBonjourRemoveNotification, service, Dict{{"flags", flags}});
}

void resolvedCallback(const NetServiceRef& service) {
  post(kVTBonjourResolveNotification, service, Dict());
}

constexpr VTBonjourCallbacks kTable{addCallback, removeCallback, resolvedCallback};

void onBrowseEvent(const platform::BrowseEvent& event) {
  if (event.error) return;  // browse errors are ignored; the browse goes on
  if (event.flags & platform::kNetServiceFlagRemove) {
    kTable.remove(event.service, event.flags);
  } else {
    kTable.add(event.service, event.flags);
  }
}

void onResolveEvent(const NetServiceRef& service, bool error) {
  // The resolve is ended whatever its outcome, so after a success none is left running for the
  // service.
  VTBonjourCancelResolve(service);
  if (error) {
    VTBonjourStartResolve(service);
  } else {
    kTable.resolved(service);
  }
}

}  // namespace

const VTBonjourCallbacks& VTBonjourCallbackTable() {
  return kTable;
}

NetServiceRef VTBonjourNotifiedService(const void* notificationObject) {
  if (!notificationObject) return nullptr;
  auto* service = const_cast<platform::NetService*>(
      static_cast<const platform::NetService*>(notificationObject));
  // Locking joins the ownership that already exists; a new shared pointer made from the plain one
  // would free the object a second time.
  return service->weak_from_this().lock();
}

platform::DnsSd::BrowseId VTBonjourStartBrowse(const std::string& type) {
  return platform::dnssd().startBrowse(type, onBrowseEvent);
}

void VTBonjourStartResolve(const NetServiceRef& service) {
  if (!service) return;
  VTBonjourCancelResolve(service);
  platform::dnssd().startResolve(service, onResolveEvent);
}

void VTBonjourCancelResolve(const NetServiceRef& service) {
  if (service) platform::dnssd().cancelResolve(service);
}

}  // namespace vt
