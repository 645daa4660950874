#pragma once
// The device-log service settings screen, shown as a wizard step and in the "Printer" menu's
// window. Placeholder until the device-log settings land: it keeps the device it is handed.

#include <optional>

#include "assistant/screens/screen.h"
#include "foundation/value.h"

namespace vt {

class ZEBLogSettingView : public Screen {
 public:
  ZEBLogSettingView();
  void setDeviceInfo(std::optional<Dict> device) { device_ = std::move(device); }
  const std::optional<Dict>& deviceInfo() const { return device_; }

 private:
  std::optional<Dict> device_;
};

// The device's device-log service state as last read: -1 cannot be read, 0 off, 1 on.
int zebDeviceInitStatus();
void setZebDeviceInitStatus(int status);

}  // namespace vt
