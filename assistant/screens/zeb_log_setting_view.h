#pragma once
// The device-log service settings screen ("Product Research Program"), shown as a wizard step
// and in the "Printer" menu's window: it explains the service, links to its policy page and lets
// the user switch the machine's setting after a confirmation sheet.

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <optional>

#include "assistant/logging/device_setting.h"
#include "assistant/screens/screen.h"
#include "foundation/value.h"
#include "gui/alert.h"

namespace vt {

class ZEBLogSettingView : public Screen {
 public:
  ZEBLogSettingView();
  void setDeviceInfo(std::optional<Dict> device) { mVTDeviceInfo = std::move(device); }
  const std::optional<Dict>& deviceInfo() const { return mVTDeviceInfo; }

  // Opens "ZEBPolicyLink" of the URL settings.
  void openPolicyLink();
  // The change button: reads the setting, asks for confirmation, then toggles it on a background
  // queue. Nothing happens without a device or when the machine does not answer.
  void sendZebSettingToDevice();
  // The confirmation sheet for a setting value as read.
  static gui::Alert confirmationAlert(int setting);
  // Writes the setting (number 0 or not) to the device, then sendLog.
  static void performSendZEBSetting(const Dict& device, int number);
  // What the screen says about the machine's service once it has been changed here.
  void showServiceState(bool on);
  // Reads the device's service setting into zebDeviceInitStatus().
  static void getZEBViewDeviceInitStatus(const Dict& device) {
    vt::getZEBViewDeviceInitStatus(&device);
  }

 protected:
  void awakeFromNib() override;

 private:
  std::optional<Dict> mVTDeviceInfo;
};

}  // namespace vt
