#pragma once
// The process-wide DNS-SD callback table. Every browse and resolve of every VTBonjour reports
// through it, and each function only posts an in-process notification, so that every browsing
// VTBonjour hears of every event, whichever instance's browse produced it.
// The service object travels as the notification's object; "flag" / "flags" carry the browse
// flags.

#include <cstdint>

#include "platform/dnssd.h"

namespace vt {

inline constexpr char kVTBonjourAddNotification[] = "addNotificationInternal";
inline constexpr char kVTBonjourRemoveNotification[] = "removeNotificationInternal";
inline constexpr char kVTBonjourResolveNotification[] = "resolveNotificationInternal";

struct VTBonjourCallbacks {
  void (*add)(const platform::NetServiceRef& service, std::uint32_t flags);
  void (*remove)(const platform::NetServiceRef& service, std::uint32_t flags);
  void (*resolved)(const platform::NetServiceRef& service);
};

const VTBonjourCallbacks& VTBonjourCallbackTable();

// The service of a notification posted through the table (none for others).
platform::NetServiceRef VTBonjourNotifiedService(const void* notificationObject);

// Starts a browse of type that reports through the table; 0 when it cannot start.
platform::DnsSd::BrowseId VTBonjourStartBrowse(const std::string& type);
// Cancels any resolve of the service, then resolves it with no time limit. A failed resolve
// starts again at once; a finished one reports through the table.
void VTBonjourStartResolve(const platform::NetServiceRef& service);
void VTBonjourCancelResolve(const platform::NetServiceRef& service);

}  // namespace vt
