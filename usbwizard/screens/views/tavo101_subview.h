#pragma once
// kTAVOWelcomeScreen, the welcome screen: the program's and the texts' versions.

#include "usbwizard/screens/views/widget_subview.h"
#include "usbwizard/window/screen_codes.h"

namespace vt {

class TAVO101Subview : public TAVOWidgetSubview {
 public:
  explicit TAVO101Subview(TAVOWindowAccess& window)
      : TAVOWidgetSubview(kTAVOWelcomeScreen, window) {}
  std::optional<std::string> nextWinCode() override { return nextFromTable(); }

 protected:
  QWidget* buildView() override;
};

}  // namespace vt
