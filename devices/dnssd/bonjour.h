#pragma once
// VTBonjour browses one DNS-SD service type and keeps a table of the services seen, with a
// reference count per service (one per outstanding announcement). It resolves each service as
// it appears and tells its observers of additions, removals and resolutions. Everything runs
// on the run loop of the thread that started the browse.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/notification_center.h"
#include "platform/dnssd.h"

namespace vt {

using platform::NetServiceRef;

class VTBonjourObserver {
 public:
  virtual ~VTBonjourObserver() = default;
  virtual void addBonjourService(const NetServiceRef& service) = 0;
  virtual void removeBonjourService(const NetServiceRef& service) = 0;
  virtual void resolvedBonjourService(const NetServiceRef& service) = 0;
};

// An entry of the service table.
struct VTBonjourServiceRecord {
  NetServiceRef service;            // the latest service object announced under the key
  std::int64_t referenceCount = 0;  // announcements outstanding
  bool didResolved = false;         // resolution of service has finished
  bool isValid = false;             // service is current; false once superseded or withdrawn
  // The announcements outstanding, oldest first (service is one of them): when the stored one
  // is withdrawn, the newest of the others is stored and resolved in its place.
  std::vector<NetServiceRef> announcements;
};

class VTBonjour {
 public:
  // initWithType: no observers, not browsing.
  explicit VTBonjour(std::optional<std::string> type);
  ~VTBonjour();
  VTBonjour(const VTBonjour&) = delete;
  VTBonjour& operator=(const VTBonjour&) = delete;

  // Observers are not owned; they remove themselves before they go away.
  void addVTBonjourObserver(VTBonjourObserver* observer);
  void removeVTBonjourObserver(VTBonjourObserver* observer);
  void notifyAddToVTBonjourObserver(const NetServiceRef& service);
  void notifyRemoveToVTBonjourObserver(const NetServiceRef& service);
  void notifyResolvedToVTBonjourObserver(const NetServiceRef& service);

  // name + "." + type + domain: "Office._ipp._tcp.local."
  static std::string keyForService(const std::string& name, const std::string& type,
                                   const std::string& domain);

  // (Re)starts browsing the type; a browse that cannot start leaves an empty table.
  void startBrowsing();
  // Stops browsing and forgets all services.
  void stopBrowsing();

  bool isServiceContained(const std::optional<std::string>& name,
                          const std::optional<std::string>& type,
                          const std::optional<std::string>& domain) const;
  bool didServiceResolved(const std::optional<std::string>& name,
                          const std::optional<std::string>& type,
                          const std::optional<std::string>& domain) const;
  // The service stored under the key, or none.
  NetServiceRef serviceWithName(const std::string& key) const;
  // The whole entry under the key, or none.
  std::optional<VTBonjourServiceRecord> serviceRecord(const std::string& key) const;
  const std::optional<std::string>& type() const { return _type; }
  bool isBrowsing() const { return _services.has_value(); }

  // Handlers of the three in-process notifications.
  void addVTNetService(const Notification& notification);
  void removeVTNetService(const Notification& notification);
  void resolvedVTNetService(const Notification& notification);

 private:
  // The key when the service has a name, type and domain and its type is the browsed one.
  std::optional<std::string> ownKey(const NetServiceRef& service) const;
  // Forgets the withdrawn announcement; the stored service changes when it was the one withdrawn.
  static void forgetAnnouncement(VTBonjourServiceRecord& record, const NetServiceRef& withdrawn);
  std::vector<VTBonjourObserver*> observers() const { return _aryObserver; }

  std::optional<std::string> _type;
  std::vector<VTBonjourObserver*> _aryObserver;
  platform::DnsSd::BrowseId _browserRef = 0;
  std::optional<std::map<std::string, VTBonjourServiceRecord>> _services;
};

}  // namespace vt
