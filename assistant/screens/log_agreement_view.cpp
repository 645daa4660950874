/*
 * Fills the usage-log agreement screen from the string table, ties its two boxes to the Next
 * button and saves the user's choice. Loading the screen finds the widgets and keeps pointers to
 * them, which the later methods check before use. The caller then selects the variant with or
 * without the agreement box; with it, each click passes the box's state to the usage box and, as a
 * notification, to Next. The usage box's tick is what finally reaches the agreement file.
 */
#include "assistant/screens/log_agreement_view.h"

#include "assistant/catalog/vt_lmosx_cd.h"
#include "assistant/logging/log_agreement.h"
#include "assistant/screens/notifications.h"
#include "assistant/screens/screen_names.h"
#include "foundation/notification_center.h"
#include "gui/qt_texts.h"
#include "gui/texts.h"

namespace vt {
namespace {

}  // namespace

LogAgreementView::LogAgreementView() : Screen(kLogAgreementView) {}

std::string LogAgreementView::agreementText() {
  std::string text = gui::localizedString("AGREEMENT_TITLE", "Privacy Policy") + "\n\n" +
                     gui::localizedString("AGREEMENT_DESCRIPTION",
                                          "This privacy policy governs your use of the Softwre");
  // These keys have no fallback text, unlike the two above, so a missing table shows the keys
  // themselves.
  for (int i = 1; i <= 5; ++i)
    text += "\n\n" + gui::localizedString("AGREEMENT_SENTENCE_" + std::to_string(i));
  return text;
}

void LogAgreementView::awakeFromNib() {
  if (auto* title = outlet<QLabel>("userInfomationTitle"))
    title->setText(gui::localizedQString("USAGEINFORMATION_TITLE"));
  if (auto* description = outlet<QLabel>("userInfomationDescription")) {
    description->setText(gui::localizedQString("USAGEINFORMATION_DESCRIPTION"));
  }
  if (auto* textView = outlet<QLabel>("logDescriptionTextView")) {
    textView->setText(QString::fromStdString(agreementText()));
  }
  logCheckBoxButton_ = outlet<QCheckBox>("logCheckBoxButton");
  if (logCheckBoxButton_) {
    logCheckBoxButton_->setText(gui::localizedQString("USAGEINFORMATION_BUTTON"));
    logCheckBoxButton_->setChecked(true);
  }
  // The agreement box takes the caption's place: the caption is hidden and the layout moves the
  // box up to where it was.
  checkBoxText_ = outlet<QLabel>("checkBoxText");
  if (checkBoxText_) checkBoxText_->hide();
  agreeCheckBoxButton_ = outlet<QCheckBox>("agreeCheckBoxButton");
  if (agreeCheckBoxButton_) {
    // clicked comes only from a click, not from setChecked, so code that changes the tick must
    // call checkBoxButtonState itself.
    QObject::connect(agreeCheckBoxButton_, &QCheckBox::clicked, this,
                     [this] { checkBoxButtonState(); });
  }
}

void LogAgreementView::showAgreeCheckBoxAsModelType(bool show) {
  if (!logCheckBoxButton_ || !agreeCheckBoxButton_) return;
  if (!show) {
    // This variant posts no notification, so Next keeps whatever state it had.
    logCheckBoxButton_->setEnabled(true);
    agreeCheckBoxButton_->hide();
    return;
  }
  logCheckBoxButton_->setEnabled(false);
  agreeCheckBoxButton_->show();
  agreeCheckBoxButton_->setText(gui::localizedQString("USAGEINFORMATION_AGREE_BUTTON"));
  agreeCheckBoxButton_->setChecked(false);
  // Brings the usage box and Next in line with the tick just removed.
  checkBoxButtonState();
}

bool LogAgreementView::agreeCheckBoxShown() const {
  return agreeCheckBoxButton_ && !agreeCheckBoxButton_->isHidden();
}

void LogAgreementView::checkBoxButtonState() {
  if (!logCheckBoxButton_ || !agreeCheckBoxButton_) return;
  bool agreed = agreeCheckBoxButton_->isChecked();
  // Greying out the usage box leaves its tick unchanged, so it comes back as it was.
  logCheckBoxButton_->setEnabled(agreed);
  NotificationCenter::defaultCenter().post(agreed ? kNotificationNextButtonEnable
                                                  : kNotificationNextButtonDisable);
}

void LogAgreementView::instLogAgreementPlist() {
  // A layout without the usage box is recorded as not allowed.
  VTLogAgreement::writeLogAgreement(VTLMOSXCD::getVenderName(),
                                    logCheckBoxButton_ && logCheckBoxButton_->isChecked());
}

}  // namespace vt
