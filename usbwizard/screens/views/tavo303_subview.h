#pragma once
// kTAVOAuthenticationScreen, the authentication method, its inner method, the encryption and, where
// they take one, the key.

#include <QComboBox>
#include <QLabel>

#include "usbwizard/screens/views/formatted_text_field.h"
#include "usbwizard/screens/views/widget_subview.h"
#include "usbwizard/window/screen_codes.h"

namespace vt {

class TAVO303Subview : public TAVOWidgetSubview {
 public:
  explicit TAVO303Subview(TAVOWindowAccess& window)
      : TAVOWidgetSubview(kTAVOAuthenticationScreen, window) {}
  void onShiftIn() override;
  bool readyToNextWindow() override;
  void onShiftOut() override;
  std::optional<std::string> nextWinCode() override;

  // A method chosen: its inner methods and encryptions, the first of each selected.
  void onmAuthMethodListClick();
  // An encryption chosen: whether the key field is open.
  void onmEncMethodListClick();

 protected:
  QWidget* buildView() override;

 private:
  void updateNext();
  std::int32_t authentication() const;
  std::int32_t encryption() const;

  QLabel* mNetworkName = nullptr;
  QComboBox* mAuthentication = nullptr;
  QComboBox* mInner = nullptr;
  QComboBox* mEncryption = nullptr;
  QLabel* mKeyLabel = nullptr;
  TAVOFormattedTextField* mKey = nullptr;
};

}  // namespace vt
