#pragma once
// kTAVOFailureScreen, the failure screen: what the machine's report code means; Next returns to the
// network list with the settings cleared.

#include <QLabel>

#include "usbwizard/screens/views/widget_subview.h"
#include "usbwizard/window/screen_codes.h"

namespace vt {

class TAVO403Subview : public TAVOWidgetSubview {
 public:
  explicit TAVO403Subview(TAVOWindowAccess& window)
      : TAVOWidgetSubview(kTAVOFailureScreen, window) {}
  void onShiftIn() override;
  void onShiftOut() override;
  std::optional<std::string> nextWinCode() override { return nextFromTable(); }

 protected:
  QWidget* buildView() override;

 private:
  QLabel* mText = nullptr;
};

}  // namespace vt
