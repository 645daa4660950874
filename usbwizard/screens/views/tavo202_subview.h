#pragma once
// kTAVOComputerSettingsScreen: offers the computer's own wireless settings. The first row writes
// them into the machine at once; the other goes to the network list.

#include <QLabel>
#include <QRadioButton>

#include "usbwizard/screens/views/setting_request.h"
#include "usbwizard/screens/views/widget_subview.h"
#include "usbwizard/window/screen_codes.h"

namespace vt {

class TAVO202Subview : public TAVOWidgetSubview {
 public:
  explicit TAVO202Subview(TAVOWindowAccess& window)
      : TAVOWidgetSubview(kTAVOComputerSettingsScreen, window), mRequest(*this, window) {}
  void onShiftIn() override;
  bool readyToNextWindow() override;
  void onShiftOut() override;
  std::optional<std::string> nextWinCode() override;
  void showResultAtSubview(const TAVOWorkResult& result) override { mRequest.showResult(result); }

 protected:
  QWidget* buildView() override;

 private:
  bool useComputerSettings() const { return mUseSettings->isChecked(); }
  TAVOSettingRequest mRequest;
  QLabel* mNetworkName = nullptr;
  QRadioButton* mUseSettings = nullptr;
  QRadioButton* mOtherNetwork = nullptr;
};

}  // namespace vt
