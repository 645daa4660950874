/*
 * Takes a network name typed by hand and passes it to the settings on leaving. Each entry starts
 * with an empty field and Next off, whatever name is stored; after that the text-change handler
 * decides Next.
 */
#include "usbwizard/screens/views/tavo306_subview.h"

#include <QFormLayout>

#include "usbwizard/model/setting_info.h"
#include "usbwizard/screens/user_password.h"
#include "usbwizard/screens/views/screen_page.h"

namespace vt {

QWidget* TAVO306Subview::buildView() {
  TAVOScreenPage page = TAVOMakeScreenPage(window().text("WS05020020"));
  QWidget* w = page.widget;
  mName = new TAVOFormattedTextField(currentWinCode(), "network name",
                                     TAVOFormattedTextField::Echo::Plain, w);
  mName->setObjectName("networkName");
  auto* form = new QFormLayout;
  QLabel* label = TAVOMakeLabel(window().text("WS05020030"), w);
  label->setBuddy(mName);
  form->addRow(label, mName);
  page.layout->addLayout(form);
  page.layout->addStretch(1);
  QObject::connect(mName, &QLineEdit::textChanged, w, [this](const QString& text) {
    setNextEnabled(TAVOSSIDInputNextEnabled(text.toStdString()));
  });
  return w;
}

void TAVO306Subview::onShiftIn() {
  view();
  mName->clear();
  // Set here because clear() emits no textChanged on a field that is already empty, which would
  // leave the earlier Next state standing.
  setNextEnabled(false);
  mName->setFocus();
}

void TAVO306Subview::onShiftOut() {
  TAVOSSIDInputShiftOut(window().settingInfo(), mName->textUTF8());
}

}  // namespace vt
