#pragma once
// kTAVOCertificatesScreen, the certificates: the machine's client certificate (client-certificate
// method only), how the server's certificate is verified and, for the third way, the server's
// identity.

#include <QComboBox>
#include <QLabel>

#include "usbwizard/screens/certificates.h"
#include "usbwizard/screens/views/formatted_text_field.h"
#include "usbwizard/screens/views/widget_subview.h"
#include "usbwizard/window/screen_codes.h"

namespace vt {

class TAVO304Subview : public TAVOWidgetSubview {
 public:
  explicit TAVO304Subview(TAVOWindowAccess& window)
      : TAVOWidgetSubview(kTAVOCertificatesScreen, window) {}
  void onShiftIn() override;
  void onShiftOut() override;
  std::optional<std::string> nextWinCode() override { return nextFromTable(); }

  // A verification chosen: the server-identity field opens for the third.
  void onServerCerListClick();

 protected:
  QWidget* buildView() override;

 private:
  void updateNext();
  TAVOCertificates mCertificates;
  QLabel* mNetworkName = nullptr;
  QComboBox* mClient = nullptr;
  QComboBox* mVerification = nullptr;
  QLabel* mIdentityLabel = nullptr;
  TAVOFormattedTextField* mIdentity = nullptr;
};

}  // namespace vt
