/*
 * Fills the screen's texts and wires two buttons, one opening the policy page and the other
 * changing the machine's setting. A change reads the current value at once, asks in a sheet,
 * writes the new value on a background queue and then goes back to the main queue to update the
 * state label. The steps after the sheet work on captured copies and a guarded pointer, and the
 * device must be set before the change button has any effect.
 */
#include "assistant/screens/zeb_log_setting_view.h"

#include <QFont>

#include "assistant/screens/screen_names.h"
#include "assistant/catalog/url_settings.h"
#include "foundation/run_loop.h"
#include "gui/qt_texts.h"
#include "gui/texts.h"
#include "platform/system.h"

namespace vt {

ZEBLogSettingView::ZEBLogSettingView() : Screen(kZEBLogSettingView) {}

void ZEBLogSettingView::awakeFromNib() {
  // Each widget is looked up and tested first, so a layout that lacks one skips that part.
  if (auto* title = outlet<QLabel>("zebLogSettingTitle")) title->setText(gui::localizedQString("ZEB_LOG_TITLE"));
  if (auto* description = outlet<QLabel>("zebLogDescriptionTextField"))
    description->setText(gui::localizedQString("ZEB_LOG_DESC"));
  // A borderless, underlined link; the layout centres it under the description.
  if (auto* link = outlet<QPushButton>("zebLogPolicyLinkButton")) {
    link->setText(gui::localizedQString("ZEB_LOG_POLICYLINK"));
    QFont font = link->font();
    font.setUnderline(true);
    link->setFont(font);
    link->setFlat(true);
    link->adjustSize();
    QObject::connect(link, &QPushButton::clicked, this, [this] { openPolicyLink(); });
  }
  if (auto* button = outlet<QPushButton>("zebLogSettingButton")) {
    button->setText(gui::localizedQString("ZEB_LOG_CUSTOMIZE_BTN"));
    QObject::connect(button, &QPushButton::clicked, this, [this] { sendZebSettingToDevice(); });
  }
}

void ZEBLogSettingView::openPolicyLink() {
  std::string link = readURLSettings().text(kURLSettingZEBPolicyLink);
  // An empty address opens nothing.
  if (!link.empty()) platform::system().openURL(link);
}

gui::Alert ZEBLogSettingView::confirmationAlert(int setting) {
  // Stays empty for a low byte other than 0 or 1: a setting of 2 gives a sheet with the title and
  // buttons but no message.
  std::string message;
  if ((setting & 0xFF) == 0) message = gui::localizedString("ZEB_LOG_ENABLE_MESSAGE");
  if ((setting & 0xFF) == 1) message = gui::localizedString("ZEB_LOG_DISABLE_MESSAGE");
  // OK is listed first, which is why sendZebSettingToDevice takes kAlertFirstButtonReturn as the
  // consent.
  return gui::Alert{
      gui::Alert::Style::Informational,
      gui::localizedString("ZEB_LOG_TITLE"),
      message,
      {gui::localizedString("BTN_OK", "OK"), gui::localizedString("BTN_CANCEL", "Cancel")},
      1};
}

void ZEBLogSettingView::sendZebSettingToDevice() {
  if (!mVTDeviceInfo) return;
  bool connectionError = false;
  // This read runs on the caller's thread, before the sheet, because the sheet's message depends
  // on the value.
  int setting = VTDeviceSetting::getZEBServerSetting(&*mVTDeviceInfo, connectionError);
  if (connectionError) return;
  // The sheet's answer may come after this screen is gone: it keeps its own copy of the record.
  QPointer<ZEBLogSettingView> self(this);
  gui::beginSheet(confirmationAlert(setting), window(),
                  [device = *mVTDeviceInfo, setting, self](int result) {
                    if (result != gui::kAlertFirstButtonReturn) return;
                    dispatchBackground([device, setting, self] {
                      // The new value comes from the one read before the sheet, not from a second
                      // read: 0 gives 1, while 1 and 2 both give 0.
                      int number = setting == 0 ? 1 : 0;
                      performSendZEBSetting(device, number);
                      // Widgets may be touched on the GUI thread only, so both the check of self
                      // and the label update happen there.
                      dispatchMain([self, number] {
                        if (self) self->showServiceState(number != 0);
                      });
                    });
                  });
}

void ZEBLogSettingView::showServiceState(bool on) {
  if (auto* state = outlet<QLabel>("zebLogStateTextField"))
    state->setText(on ? gui::localizedQString("ZEB_LOG_STATE_ON",
                              "The Product Research Program is now on for this machine.")
                      : gui::localizedQString("ZEB_LOG_STATE_OFF",
                              "The Product Research Program is now off for this machine."));
}

void ZEBLogSettingView::performSendZEBSetting(const Dict& device, int number) {
  VTDeviceSetting::sendZEBServerSetting(&device, number != 0);
  // This screen records no usage values (its sendLog does nothing).
}

}  // namespace vt
