#pragma once
// kTAVONetworkKeyScreen, the network key of a network from the list: a WEP key or a pass phrase,
// checked on Next.

#include "usbwizard/screens/views/formatted_text_field.h"
#include "usbwizard/screens/views/widget_subview.h"
#include "usbwizard/window/screen_codes.h"

namespace vt {

class TAVO302Subview : public TAVOWidgetSubview {
 public:
  explicit TAVO302Subview(TAVOWindowAccess& window)
      : TAVOWidgetSubview(kTAVONetworkKeyScreen, window) {}
  void onShiftIn() override;
  bool readyToNextWindow() override;
  void onShiftOut() override;
  std::optional<std::string> nextWinCode() override { return nextFromTable(); }

 protected:
  QWidget* buildView() override;

 private:
  TAVOFormattedTextField* mKey = nullptr;
};

}  // namespace vt
