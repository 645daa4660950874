/*
 * Shows an Alert as a QMessageBox, either blocking until it is answered (runModal) or returning at
 * once and reporting through a callback (beginSheet). Both build the box with makeBox, which
 * stores a result on each button, and read it back with resultOf after the box has finished.
 */
#include "gui/alert.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

#include "gui/qt_texts.h"

namespace vt::gui {
namespace {

QMessageBox* makeBox(const Alert& alert, QWidget* parent) {
  auto* box = new QMessageBox(parent);
  switch (alert.style) {
    case Alert::Style::Informational:
      box->setIcon(QMessageBox::Information);
      break;
    case Alert::Style::Warning:
      box->setIcon(QMessageBox::Warning);
      break;
    case Alert::Style::Critical:
      box->setIcon(QMessageBox::Critical);
      break;
  }
  box->setText(QString::fromStdString(alert.message));
  box->setInformativeText(QString::fromStdString(alert.informativeText));
  // A message may name a machine or a network.
  box->setTextFormat(Qt::PlainText);
  showLabelsAsPlainText(box);
  for (std::size_t i = 0; i < alert.buttons.size(); ++i) {
    bool cancel = alert.cancelButton == i;
    QPushButton* b = box->addButton(QString::fromStdString(alert.buttons[i]),
                                    cancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    // Pressing Escape then counts as a click on this button.
    if (cancel) box->setEscapeButton(b);
    // The result follows the index in alert.buttons, not the place on screen: the third button
    // gives kAlertFirstButtonReturn + 2.
    b->setProperty("alertResult", kAlertFirstButtonReturn + static_cast<int>(i));
    if (i == 0) box->setDefaultButton(b);
  }
  return box;
}

int resultOf(QMessageBox* box) {
  QAbstractButton* clicked = box->clickedButton();
  return clicked ? clicked->property("alertResult").toInt() : kAlertFirstButtonReturn;
}

}  // namespace

int runModal(const Alert& alert) {
  // The box has no parent, so the unique_ptr is its only owner.
  std::unique_ptr<QMessageBox> box(makeBox(alert, nullptr));
  box->exec();
  return resultOf(box.get());
}

void beginSheet(const Alert& alert, QWidget* window, std::function<void(int)> done) {
  QMessageBox* box = makeBox(alert, window);
  box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
  // The box deletes itself once closed, so nobody else may delete it; the finished handler still
  // reads the clicked button from it.
  box->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(box, &QMessageBox::finished, box, [box, done = std::move(done)](int) {
    if (done) done(resultOf(box));
  });
  box->open();
}

}  // namespace vt::gui
