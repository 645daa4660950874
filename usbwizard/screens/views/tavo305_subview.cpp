/*
 * Collects a user name and, where the method uses one, a password. Each entry fills the page from
 * the stored user settings and decides through TAVOPasswordEnabled whether the password takes
 * part. From then on the password field's own enabled flag carries that decision to updateNext,
 * which runs on a change in either text. Leaving hands both texts to TAVOUserPasswordShiftOut.
 */
#include "usbwizard/screens/views/tavo305_subview.h"

#include <QFormLayout>

#include "usbwizard/model/setting_info.h"
#include "usbwizard/screens/user_password.h"
#include "usbwizard/screens/views/screen_page.h"

namespace vt {

QWidget* TAVO305Subview::buildView() {
  TAVOScreenPage page = TAVOMakeScreenPage(window().text("WS21000020"));
  QWidget* w = page.widget;
  auto* form = new QFormLayout;
  mNetworkName = TAVOAddValueRow(*form, window().text("WS21000030"), "networkName", w);
  page.layout->addLayout(form);
  page.layout->addWidget(TAVOMakeLabel(window().text("WS21000040"), w));
  auto* fields = new QFormLayout;
  mUser = new TAVOFormattedTextField(currentWinCode(), "user name",
                                     TAVOFormattedTextField::Echo::Plain, w);
  mUser->setObjectName("userName");
  mPassword = new TAVOFormattedTextField(currentWinCode(), "password",
                                         TAVOFormattedTextField::Echo::Masked, w);
  mPassword->setObjectName("password");
  QLabel* userLabel = TAVOMakeLabel(window().text("WS21000050"), w);
  userLabel->setBuddy(mUser);
  mPasswordLabel = TAVOMakeLabel(window().text("WS21000060"), w);
  mPasswordLabel->setBuddy(mPassword);
  fields->addRow(userLabel, mUser);
  fields->addRow(mPasswordLabel, mPassword);
  page.layout->addLayout(fields);
  page.layout->addStretch(1);
  QObject::connect(mUser, &QLineEdit::textChanged, w, [this] { updateNext(); });
  QObject::connect(mPassword, &QLineEdit::textChanged, w, [this] { updateNext(); });
  return w;
}

void TAVO305Subview::updateNext() {
  setNextEnabled(TAVOUserPasswordNextEnabled(mPassword->isEnabled(), mUser->textUTF8(),
                                             mPassword->textUTF8()));
}

void TAVO305Subview::onShiftIn() {
  // Must come first: the widget pointers below stay null until buildView has run.
  view();
  const TAVOSettingInfo& settings = window().settingInfo();
  const TAVOUserSettings& u = settings.userSettings;
  mNetworkName->setText(QString::fromStdString(u.ssid));
  mUser->setText(QString::fromStdString(u.userID));
  const bool password = TAVOPasswordEnabled(settings);
  mPassword->setEnabled(password);
  mPasswordLabel->setEnabled(password);
  // A closed field is emptied, so a stored password is neither displayed nor passed on by
  // onShiftOut.
  mPassword->setText(password ? QString::fromStdString(u.userKey) : QString());
  // Needed although setText can trigger it too: textChanged is not emitted when the text stays the
  // same, and enabling the field emits nothing.
  updateNext();
  mUser->setFocus();
}

void TAVO305Subview::onShiftOut() {
  TAVOUserPasswordShiftOut(window().settingInfo(), mUser->textUTF8(), mPassword->textUTF8());
}

}  // namespace vt
