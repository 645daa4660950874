/*
 * Takes the network key in a masked field, starting from the one in the settings. Each edit
 * decides only whether Next is enabled; the check against the network's encryption waits until
 * Next is pressed, and the key is handed to the settings when the screen is left.
 */
#include "usbwizard/screens/views/tavo302_subview.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include "usbwizard/model/setting_info.h"
#include "usbwizard/screens/key_checks.h"
#include "usbwizard/screens/views/screen_page.h"

namespace vt {

QWidget* TAVO302Subview::buildView() {
  TAVOScreenPage page = TAVOMakeScreenPage(window().text("WS43000010"));
  QWidget* w = page.widget;
  page.layout->addWidget(TAVOMakeLabel(window().text("WS43000020"), w));
  mKey = new TAVOFormattedTextField(currentWinCode(), "network key",
                                    TAVOFormattedTextField::Echo::Masked, w);
  mKey->setObjectName("networkKey");
  auto* form = new QFormLayout;
  QLabel* label = TAVOMakeLabel(window().text("WS06000050"), w);
  label->setBuddy(mKey);
  form->addRow(label, mKey);
  page.layout->addLayout(form);
  page.layout->addStretch(1);
  auto* howto = new QPushButton(window().text("WS99010140"), w);
  howto->setObjectName("howtoButton");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(howto);
  page.layout->addLayout(buttons);

  // Fires for setText() as well as for typing.
  QObject::connect(mKey, &QLineEdit::textChanged, w, [this](const QString& text) {
    setNextEnabled(TAVONetworkKeyNextEnabled(text.toStdString()));
  });
  QObject::connect(howto, &QPushButton::clicked, w,
                   [this] { window().showHelpWithFileName("/help_howto_networkkey.html"); });
  return w;
}

void TAVO302Subview::onShiftIn() {
  view();
  const std::string& key = window().settingInfo().userSettings.networkKey;
  mKey->setText(QString::fromStdString(key));
  // Needed beside the handler: setting a text equal to the present one, such as an empty key in an
  // empty field, emits no signal and would leave Next in its old state.
  setNextEnabled(TAVONetworkKeyNextEnabled(key));
  mKey->setFocus();
}

bool TAVO302Subview::readyToNextWindow() {
  // No value means the key passed. A code selects what the dialog reports, and the user stays here
  // to correct the key.
  const std::optional<int> code =
      TAVONetworkKeyChecked(window().settingInfo().userSettings.encryption, mKey->textUTF8());
  if (!code) return true;
  window().runDialog(TAVODialog::InvalidKey9904, *code);
  return false;
}

void TAVO302Subview::onShiftOut() {
  TAVONetworkKeyShiftOut(window().settingInfo().userSettings, mKey->textUTF8());
}

}  // namespace vt
