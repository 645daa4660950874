/*
 * Shows the text for the stored report code and gives Next another title for as long as the screen
 * is open. Leaving must put the usual title back, since the button belongs to the window and is
 * shared by the other screens.
 */
#include "usbwizard/screens/views/tavo403_subview.h"

#include "usbwizard/model/setting_info.h"
#include "usbwizard/screens/result_screens.h"
#include "usbwizard/screens/views/screen_page.h"

namespace vt {

QWidget* TAVO403Subview::buildView() {
  TAVOScreenPage page = TAVOMakeScreenPage(window().text("WS46000020"));
  mText = TAVOMakeLabel({}, page.widget);
  mText->setObjectName("failureText");
  mText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  page.layout->addWidget(mText);
  page.layout->addStretch(1);
  return page.widget;
}

void TAVO403Subview::onShiftIn() {
  view();
  const TAVOSettingInfo& settings = window().settingInfo();
  window().setNextButtonTitle(window().text("WS99010150"));
  // The address is passed along because some of the failure texts quote it.
  mText->setText(window().text(TAVOFailureText(settings.errCode, settings.deviceInfo.macAddress)));
  window().focusNextButton();
}

void TAVO403Subview::onShiftOut() {
  window().setNextButtonTitle(window().text("WS99010050"));
  TAVOFailureShiftOut(window().settingInfo());
}

}  // namespace vt
