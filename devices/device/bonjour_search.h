#pragma once
// VTBonjourSearch turns the service events of one VTBonjour per browsed type into device
// records and tells its observers when a machine is added, updated or removed. A machine is
// reported once resolved; the first resolution of a browsed type reports an update, which
// observers treat as an addition when the machine is new to them.

#include <memory>
#include <string>
#include <vector>

#include "devices/device/device.h"
#include "devices/dnssd/bonjour.h"
#include "foundation/value.h"

namespace vt {

class VTDeviceObserver {
 public:
  virtual ~VTDeviceObserver() = default;
  virtual void addVTDevice(const Dict& device) = 0;
  virtual void updateVTDevice(const Dict& device) = 0;
  virtual void removeVTDevice(const Dict& device) = 0;
};

// The types the wireless setup wizard browses, in this order.
inline const std::vector<std::string> kVTSkyloomBrowseTypes{"_pdl-datastream._tcp.",
                                                            "_scanner._tcp."};

class VTBonjourSearch : public VTBonjourObserver {
 public:
  // The assistant browses the one type of its catalog; the wizard kVTSkyloomBrowseTypes.
  explicit VTBonjourSearch(std::vector<std::string> types,
                           VTNetworkRecordStyle style = VTNetworkRecordStyle::LumoraOSX);
  ~VTBonjourSearch() override;
  VTBonjourSearch(const VTBonjourSearch&) = delete;
  VTBonjourSearch& operator=(const VTBonjourSearch&) = delete;

  // Observers are not owned; they remove themselves before they go away.
  void addVTDeviceObserver(VTDeviceObserver* observer);
  void removeVTDeviceObserver(VTDeviceObserver* observer);
  void notifyAddToVTDeviceObserver(const Dict& device);
  void notifyUpdateToVTDeviceObserver(const Dict& device);
  void notifyRemoveToVTDeviceObserver(const Dict& device);

  // Stops, then starts one browser per type, in order.
  void startBrowsing();
  // Stops every browser; they stay in the list until the search goes away.
  void stopBrowsing();

  // The browsed types, in browser order, whose browser holds (name, its type, domain).
  std::vector<std::string> supportTypes(const std::optional<std::string>& name,
                                        const std::optional<std::string>& domain) const;

  void addBonjourService(const NetServiceRef& service) override;
  void removeBonjourService(const NetServiceRef& service) override;
  void resolvedBonjourService(const NetServiceRef& service) override;

 private:
  Dict recordFor(const NetServiceRef& service) const;
  static bool hasIdentity(const NetServiceRef& service);

  std::vector<std::string> types_;
  VTNetworkRecordStyle style_;
  std::vector<VTDeviceObserver*> _aryObserver;
  std::vector<std::unique_ptr<VTBonjour>> _aryVTBonjour;
};

}  // namespace vt
