#pragma once
// The content of the mobile-setup window: the QR code of the mobile setup page for the medium's
// kind, a short text and the close button.

#include "assistant/screens/screen.h"

namespace vt {

class MobileSetupView : public Screen {
 public:
  MobileSetupView();
  // The QR code image for the catalog's "QRCode Type".
  static std::string qrCodeImageName(const std::string& qrCodeType);
  // Sets the window's title; runs each time the view is about to be shown.
  void viewWillDraw();
  // Asks the navigator to close the window.
  void closeBtnClick();
  // This screen records no usage values (the default sendLog).

 protected:
  void awakeFromNib() override;
  void showEvent(QShowEvent* event) override;
};

}  // namespace vt
