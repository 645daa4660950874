#pragma once
// The wireless wizard's USB watch: it follows USB devices as they arrive, reads each one's IEEE
// 1284 identifier, and tells the wizard when a machine of one of the medium's models arrives or
// is already plugged in ("USBTargetDeviceOnline") and when that machine leaves
// ("USBTargetDeviceOffline", after the watch has stopped). A label printer in storage mode
// (product 0x2065, no identifier) is released 3 seconds after it arrives, on a timer of the
// watch's run loop, so the loop keeps serving meanwhile; it then comes back as a printer.
// One watch runs per process, on the run loop of the thread that started it; start and stop it
// on that thread. The interrupt signal stops it too.

#include <string>
#include <vector>

namespace vt {

// Posted with a const std::string* to the machine's model value (the text after "MDL:") as
// object, valid while the notification is delivered.
inline constexpr char kUSBTargetDeviceOnline[] = "USBTargetDeviceOnline";
// Posted without object.
inline constexpr char kUSBTargetDeviceOffline[] = "USBTargetDeviceOffline";

class VTWirelessUSBUtility {
 public:
  // Watches for machines whose model identity (manufacturer, one blank, model) equals one of the
  // names; a watch that runs is replaced. Machines plugged in now are reported before it returns.
  // 0, or -1 when the USB registry cannot be watched.
  int startMonitoringUSBDevice(const std::vector<std::string>& modelNames);
};

// Stops the watch of the process, if one runs.
void VTWirelessUSBUtilityStopMonitoring();

}  // namespace vt
