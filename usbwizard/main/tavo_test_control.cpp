/*
 * Answers an end-to-end run's requests by working the live wizard's widgets and by reading their
 * state back into a dictionary. Each handler looks up the window controller when its request
 * arrives, because the requests can be registered before the controller's init has made one.
 * Buttons pressed through pressLater, closing and Escape are posted to the main run loop, while
 * rows, choices and typed text take effect before the reply. The handlers keep a reference to the
 * main controller, so it has to outlive their use.
 */
#include "usbwizard/main/tavo_test_control.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QRadioButton>
#include <QTableWidget>

#include "foundation/run_loop.h"
#include "usbwizard/window/screen_codes.h"
#include "usbwizard/window/tavo_dialog_window.h"

namespace vt {
namespace {

Dict done(bool ok) {
  return Dict{{"Done", ok}};
}

// The switch has no default, so a compiler can warn when a new dialog lacks a case. A value
// outside the enumerators gives an empty code, which State reports just as it does when no dialog
// is up.
std::string dialogCode(TAVODialog dialog) {
  switch (dialog) {
    case TAVODialog::Cancel9901:
      return kTAVOCancelDialog;
    case TAVODialog::Unencrypted9902:
      return kTAVOUnencryptedDialog;
    case TAVODialog::USBError9903:
      return kTAVOUSBErrorDialog;
    case TAVODialog::InvalidKey9904:
      return kTAVOInvalidKeyDialog;
    case TAVODialog::Progress9905:
      return kTAVOProgressDialog;
    case TAVODialog::NoWirelessOption9906:
      return kTAVONoWirelessOptionDialog;
  }
  return {};
}

// A press runs after the reply: what it starts may hold the GUI thread in a modal run.
void later(std::function<void()> task) {
  RunLoop::main().post(std::move(task));
}

// True means the press was accepted, not that it has happened. The button may be deleted or
// disabled before the posted task runs: the QPointer is then null, or click() does nothing.
bool pressLater(QAbstractButton* button) {
  if (!button || !button->isVisible() || !button->isEnabled()) return false;
  later([b = QPointer<QAbstractButton>(button)] {
    if (b) b->click();
  });
  return true;
}

// Null until the window controller exists; visible() turns that into an empty list, so callers
// need no check of their own.
QWidget* screenView(TAVOMainController& c) {
  TAVOWindowController* wc = c.windowController();
  return wc ? wc->window().shownView() : nullptr;
}

template <typename T>
std::vector<T*> visible(QWidget* view) {
  std::vector<T*> found;
  if (!view) return found;
  // isVisibleTo leaves out widgets hidden within the view, but still counts the others while the
  // window itself is not shown.
  for (T* w : view->findChildren<T*>())
    if (w->isVisibleTo(view)) found.push_back(w);
  return found;
}

// Drops the mnemonic marks, so a button labelled "&Scan" matches "Scan". Every ampersand goes, so
// the text in a request must have none either.
QString plain(QString text) {
  return text.remove('&');
}

// The text of a list's row: its first column that shows one (a column may show only a picture).
QString rowText(const QAbstractItemView* list, int row) {
  const QAbstractItemModel* model = list->model();
  for (int column = 0; model && column < model->columnCount(); ++column) {
    QString text = model->index(row, column).data().toString();
    if (!text.isEmpty()) return text;
  }
  return QString();
}

}  // namespace

void addTAVORequests(gui::TestControl& tc, TAVOMainController& c) {
  tc.handle("State", [&c](const Dict&) {
    Dict state{{"Activations", Value(std::int64_t(c.activations()))}};
    TAVOWindowController* wc = c.windowController();
    // Before the window exists the reply holds Activations alone.
    if (!wc) return state;
    TAVOWindow& w = wc->window();
    Array history;
    for (const std::string& code : w.flow().history()) history.push_back(Value(code));
    state.set("Screen", w.flow().currentCode());
    state.set("History", std::move(history));
    state.set("Title", w.titleLine()->text().toStdString());
    // The same two conditions as in pressLater, so true means that ClickNext would be accepted at
    // this moment.
    state.set("NextEnabled", w.nextButton()->isVisible() && w.nextButton()->isEnabled());
    state.set("BackEnabled", w.backButton()->isVisible() && w.backButton()->isEnabled());
    state.set("Pausing", w.pausing());
    state.set("X", Value(std::int64_t(w.frameGeometry().x())));
    state.set("Y", Value(std::int64_t(w.frameGeometry().y())));
    state.set("Visible", w.isVisible());
    state.set("Progress", w.progressRunning());
    TAVODialogWindow* dialog = w.shownDialog();
    state.set("Dialog", dialog ? dialogCode(dialog->dialog()) : std::string());
    state.set("DialogText", dialog ? dialog->shownText().toStdString() : std::string());
    Array rows;
    // Only the first visible list is reported; without one, or without a model, Rows is an empty
    // array.
    if (std::vector<QAbstractItemView*> lists = visible<QAbstractItemView>(screenView(c));
        !lists.empty() && lists[0]->model()) {
      for (int row = 0; row < lists[0]->model()->rowCount(); ++row)
        rows.push_back(Value(rowText(lists[0], row).toStdString()));
    }
    state.set("Rows", std::move(rows));
    Array texts;
    for (QLabel* label : visible<QLabel>(screenView(c)))
      if (!label->text().isEmpty()) texts.push_back(Value(label->text().toStdString()));
    state.set("Texts", std::move(texts));
    return state;
  });
  // Takes a pointer to the getter rather than a button, so the button is fetched at each request
  // and not at registration.
  auto click = [&c](QPushButton* (TAVOWindow::*button)() const) {
    return [&c, button](const Dict&) {
      TAVOWindowController* wc = c.windowController();
      return done(wc && pressLater((wc->window().*button)()));
    };
  };
  tc.handle("ClickNext", click(&TAVOWindow::nextButton));
  tc.handle("ClickBack", click(&TAVOWindow::backButton));
  tc.handle("ClickCancel", click(&TAVOWindow::cancelButton));
  tc.handle("ClickHelp", click(&TAVOWindow::helpButton));
  tc.handle("CloseWindow", [&c](const Dict&) {
    TAVOWindowController* wc = c.windowController();
    if (!wc) return done(false);
    // Done only tells that the close was posted; the window may still refuse it.
    later([w = QPointer<TAVOWindow>(&wc->window())] {
      if (w) w->close();
    });
    return done(true);
  });
  tc.handle("AnswerDialog", [&c](const Dict& r) {
    TAVOWindowController* wc = c.windowController();
    TAVODialogWindow* dialog = wc ? wc->window().shownDialog() : nullptr;
    if (!dialog) return done(false);
    const std::string button = r.text("Button");
    if (button == "Escape") {
      later([d = QPointer<TAVODialogWindow>(dialog)] {
        if (d) d->reject();
      });
      return done(true);
    }
    // Buttons are matched by object name, not by the text they show. The first match decides, even
    // when it cannot be pressed.
    for (QAbstractButton* b : dialog->buttons())
      if (b->objectName().toStdString() == button) return done(pressLater(b));
    return done(false);
  });
  tc.handle("ChooseRow", [&c](const Dict& r) {
    const QString text = QString::fromStdString(r.text("Text"));
    // Searches each visible list in turn, not just the one State reports; among equal texts the
    // first row wins.
    for (QAbstractItemView* list : visible<QAbstractItemView>(screenView(c))) {
      for (int row = 0; list->model() && row < list->model()->rowCount(); ++row) {
        if (rowText(list, row) != text) continue;
        list->setCurrentIndex(list->model()->index(row, 0));
        list->setFocus();
        // In a table the current index is a single cell, so the whole row is selected as well.
        if (auto* table = qobject_cast<QTableView*>(list)) table->selectRow(row);
        return done(true);
      }
    }
    return done(false);
  });
  tc.handle("ClickButton", [&c](const Dict& r) {
    const QString text = QString::fromStdString(r.text("Text"));
    for (QPushButton* b : visible<QPushButton>(screenView(c)))
      if (plain(b->text()) == text) return done(pressLater(b));
    return done(false);
  });
  tc.handle("ChooseItem", [&c](const Dict& r) {
    const QString text = QString::fromStdString(r.text("Text"));
    const QString name = QString::fromStdString(r.text("Name"));
    QWidget* view = screenView(c);
    for (QAbstractButton* b : visible<QAbstractButton>(view)) {
      // A given Name replaces the comparison by text for buttons. Clicking a check box toggles it,
      // so repeating the request undoes the choice.
      const bool named = name.isEmpty() ? plain(b->text()) == text : b->objectName() == name;
      if ((qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b)) && named &&
          b->isEnabled()) {
        b->click();
        return done(true);
      }
    }
    for (QComboBox* box : visible<QComboBox>(view)) {
      int index = box->findText(text);
      if (index < 0 || !box->isEnabled()) continue;
      // This emits currentIndexChanged but not activated, which Qt keeps for user choices; hence
      // the explicit signal below.
      box->setCurrentIndex(index);
      // As a choice by the user's hand.
      Q_EMIT box->activated(index);
      return done(true);
    }
    return done(false);
  });
  tc.handle("TypeText", [&c](const Dict& r) {
    std::vector<QLineEdit*> fields;
    // Index counts enabled fields only: with three fields shown and the second disabled, Index 1
    // is the third.
    for (QLineEdit* f : visible<QLineEdit>(screenView(c)))
      if (f->isEnabled()) fields.push_back(f);
    const std::int64_t index = r.integer("Index", 0);
    if (index < 0 || std::size_t(index) >= fields.size()) return done(false);
    QLineEdit* field = fields[std::size_t(index)];
    field->setFocus();
    field->selectAll();
    // Erasing by key goes through the field's own input handling and emits textEdited, which
    // setText would not.
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    if (!field->text().isEmpty()) QApplication::sendEvent(field, &erase);
    // Each character is a separate edit that the field may refuse; Done is true even then.
    for (QChar ch : QString::fromStdString(r.text("Text"))) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(field, &press);
    }
    return done(true);
  });
  tc.handle("Grab", [&c](const Dict& r) {
    TAVOWindowController* wc = c.windowController();
    if (!wc) return done(false);
    QWidget* target = &wc->window();
    // A modal dialog is a window of its own and would be missing from the main window's picture.
    if (QWidget* modal = QApplication::activeModalWidget()) target = modal;
    return done(target->grab().save(QString::fromStdString(r.text("Path")), "PNG"));
  });
}

}  // namespace vt
