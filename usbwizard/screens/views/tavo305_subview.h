#pragma once
// kTAVOUserPasswordScreen, the user name and password of an enterprise method (the
// client-certificate method takes no password).

#include <QLabel>

#include "usbwizard/screens/views/formatted_text_field.h"
#include "usbwizard/screens/views/widget_subview.h"
#include "usbwizard/window/screen_codes.h"

namespace vt {

class TAVO305Subview : public TAVOWidgetSubview {
 public:
  explicit TAVO305Subview(TAVOWindowAccess& window)
      : TAVOWidgetSubview(kTAVOUserPasswordScreen, window) {}
  void onShiftIn() override;
  void onShiftOut() override;
  std::optional<std::string> nextWinCode() override { return nextFromTable(); }

 protected:
  QWidget* buildView() override;

 private:
  void updateNext();
  QLabel* mNetworkName = nullptr;
  TAVOFormattedTextField* mUser = nullptr;
  TAVOFormattedTextField* mPassword = nullptr;
  QLabel* mPasswordLabel = nullptr;
};

}  // namespace vt
