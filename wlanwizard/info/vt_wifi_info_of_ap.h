#pragma once
// What the access-point checker would need: the wizard information, kept for it. The checker
// itself is a tool outside the wizard; only its configured path is required.

#include <memory>

#include "wlanwizard/info/vt_wireless_wiz_info.h"

namespace vt {

class VTWiFiInfoOfAP {
 public:
  explicit VTWiFiInfoOfAP(std::shared_ptr<const VTWirelessWizInfo> info) : info_(std::move(info)) {}

  const std::shared_ptr<const VTWirelessWizInfo>& wirelessWizInfo() const { return info_; }

 private:
  std::shared_ptr<const VTWirelessWizInfo> info_;
};

}  // namespace vt
