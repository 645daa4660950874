/*
 * Lists the settings about to be written as label and value rows. buildView makes an empty grid
 * once, and onShiftIn refills it from the current setting info on each entry, so changes made on
 * other screens show up. The address button leads to the address screen.
 */
#include "usbwizard/screens/views/tavo401_subview.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>

#include "usbwizard/screens/confirmation.h"
#include "usbwizard/screens/views/screen_page.h"
#include "usbwizard/window/screen_codes.h"

namespace vt {
namespace {

constexpr int kRowSpacing = 10;
constexpr int kCompactRowSpacing = 2;  // seven rows or more

}  // namespace

QWidget* TAVO401Subview::buildView() {
  TAVOScreenPage page = TAVOMakeScreenPage(window().text("WS07000020"));
  QWidget* w = page.widget;
  mRows = new QWidget(w);
  mRows->setObjectName("confirmationRows");
  mGrid = new QGridLayout(mRows);
  mGrid->setColumnStretch(1, 1);
  page.layout->addWidget(mRows);
  page.layout->addStretch(1);
  auto* address = new QPushButton(window().text("WS07000270"), w);
  address->setObjectName("addressButton");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(address);
  page.layout->addLayout(buttons);
  QObject::connect(address, &QPushButton::clicked, w, [this, w] {
    // Deferred to the event loop so the click handling ends before the screen changes.
    QTimer::singleShot(0, w, [this] { window().showScreen(kTAVOAddressScreen); });
  });
  return w;
}

void TAVO401Subview::onShiftIn() {
  // Called for its effect: it builds the page if needed, and mGrid is null before that.
  view();
  // Taking an item moves the rest up, so index 0 is taken until none is left; three old rows mean
  // six turns. A layout item does not own its widget, so both are deleted.
  while (QLayoutItem* item = mGrid->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const TAVOConfirmation confirmation = TAVOConfirmationRows(window().settingInfo());
  mGrid->setVerticalSpacing(confirmation.compactRows ? kCompactRowSpacing : kRowSpacing);
  int row = 0;
  for (const TAVOConfirmationRow& r : confirmation.rows) {
    QLabel* label = TAVOMakeLabel(window().text(r.label), mRows);
    // Names count from 0: the third row holds rowLabel2 and rowValue2.
    label->setObjectName(QString("rowLabel%1").arg(row));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QLabel* value = TAVOMakeLabel(window().text(r.value), mRows);
    value->setObjectName(QString("rowValue%1").arg(row));
    value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mGrid->addWidget(label, row, 0);
    mGrid->addWidget(value, row, 1);
    ++row;
  }
  window().focusNextButton();
}

}  // namespace vt
