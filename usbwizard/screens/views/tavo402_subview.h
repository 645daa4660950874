#pragma once
// kTAVOAddressScreen, the machine's address: automatic, or static with the address, mask and
// gateway in four octet fields each.

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <array>

#include "usbwizard/screens/address.h"
#include "usbwizard/screens/views/widget_subview.h"
#include "usbwizard/window/screen_codes.h"

namespace vt {

class TAVO402Subview : public TAVOWidgetSubview {
 public:
  explicit TAVO402Subview(TAVOWindowAccess& window)
      : TAVOWidgetSubview(kTAVOAddressScreen, window) {}
  void onShiftIn() override;
  void onShiftOut() override;
  std::optional<std::string> nextWinCode() override { return nextFromTable(); }

  // The selector: the static choice opens the fields.
  void setIPStatic(bool isStatic);

 protected:
  QWidget* buildView() override;

 private:
  void onTextChange(std::size_t field);
  // The field of that index, or the Next button (TAVOAddressFields::kNextButton).
  void makeNextControlFirstresponder(std::size_t target);
  void setAllEnable(bool enable);

  TAVOAddressFields mFields;
  QRadioButton* mAutomatic = nullptr;
  QRadioButton* mStatic = nullptr;
  std::array<QLineEdit*, TAVOAddressFields::kFieldCount> mEdits{};
  std::array<QLabel*, 3> mLabels{};
};

}  // namespace vt
