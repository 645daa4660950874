#pragma once
// kTAVOConfirmationScreen, the confirmation: the settings about to be written, the way to the
// address settings, and Next, which writes them into the machine.

#include <QGridLayout>
#include <QWidget>

#include "usbwizard/screens/views/setting_request.h"
#include "usbwizard/screens/views/widget_subview.h"
#include "usbwizard/window/screen_codes.h"

namespace vt {

class TAVO401Subview : public TAVOWidgetSubview {
 public:
  explicit TAVO401Subview(TAVOWindowAccess& window)
      : TAVOWidgetSubview(kTAVOConfirmationScreen, window), mRequest(*this, window) {}
  void onShiftIn() override;
  bool readyToNextWindow() override { return mRequest.send(); }
  std::optional<std::string> nextWinCode() override { return nextFromTable(); }
  void showResultAtSubview(const TAVOWorkResult& result) override { mRequest.showResult(result); }

 protected:
  QWidget* buildView() override;

 private:
  TAVOSettingRequest mRequest;
  QWidget* mRows = nullptr;
  QGridLayout* mGrid = nullptr;
};

}  // namespace vt
