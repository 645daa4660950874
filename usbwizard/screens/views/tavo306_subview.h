#pragma once
// kTAVONetworkNameScreen, the network name typed by hand (a network the machine did not list).

#include "usbwizard/screens/views/formatted_text_field.h"
#include "usbwizard/screens/views/widget_subview.h"
#include "usbwizard/window/screen_codes.h"

namespace vt {

class TAVO306Subview : public TAVOWidgetSubview {
 public:
  explicit TAVO306Subview(TAVOWindowAccess& window)
      : TAVOWidgetSubview(kTAVONetworkNameScreen, window) {}
  void onShiftIn() override;
  void onShiftOut() override;
  std::optional<std::string> nextWinCode() override { return nextFromTable(); }

 protected:
  QWidget* buildView() override;

 private:
  TAVOFormattedTextField* mName = nullptr;
};

}  // namespace vt
