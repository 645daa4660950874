/*
 * Registers handlers on the test-control socket that read the navigator's current screen and act
 * on its widgets as a user would. Widgets are looked up when a request arrives, so the handlers
 * follow the navigator from screen to screen and keep no widget pointer between requests. Button
 * presses and the About item are only queued on the main run loop, so their "Done" means the press
 * was scheduled; a client has to ask "State" again to see what came of it. The navigator is
 * captured by reference and must outlive the handlers.
 */
#include "assistant/navigator/navigator_test_control.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTableWidget>

#include "assistant/screens/connection_type_view.h"
#include "assistant/screens/screen_names.h"
#include "foundation/run_loop.h"

namespace vt {
namespace {

// item() gives null for a cell that was never filled; such a cell reads as empty text.
std::string shownText(const QTableWidget* table, int row, int column) {
  const QTableWidgetItem* item = table->item(row, column);
  return item ? item->text().toStdString() : std::string();
}

// Searches the current screen's children by object name and by type, so a widget of the right name
// but another type also gives null. Callers must expect null.
template <typename T>
T* control(LumoraOSXAppDelegate& nav, const char* name) {
  Screen* s = nav.currentScreen();
  return s ? s->findChild<T*>(name) : nullptr;
}

// Selects the first row whose first column shows the text.
bool selectRow(QTableWidget* table, const std::string& text) {
  // Testing the table inside the loop condition lets callers pass the result of control()
  // unchecked: a null table ends the loop at once and gives false.
  for (int row = 0; table && row < table->rowCount(); ++row) {
    if (shownText(table, row, 0) != text) continue;
    table->selectRow(row);
    return true;
  }
  return false;
}

Dict done(bool ok) {
  return Dict{{"Done", ok}};
}

// A press runs after the reply: what it starts may hold the GUI thread longer than a request
// may take (the firmware answer's wait, a modal alert).
void pressLater(QAbstractButton* button) {
  // QPointer turns null when the button is destroyed before the posted call runs, for example with
  // its screen, and the press is then dropped.
  RunLoop::main().post([button = QPointer<QAbstractButton>(button)] {
    if (button) button->click();
  });
}

}  // namespace

void addNavigatorRequests(gui::TestControl& tc, LumoraOSXAppDelegate& nav) {
  tc.handle("State", [&nav](const Dict&) {
    Screen* s = nav.currentScreen();
    Array rows;
    if (auto* table = control<QTableWidget>(nav, "deviceListView")) {
      for (int row = 0; row < table->rowCount(); ++row)
        rows.push_back(Value(shownText(table, row, 0)));
    }
    // isHidden() looks at the label's own hidden flag, not at whether its window is on screen.
    auto* printQueue = control<QLabel>(nav, "printQueueText");
    return Dict{{"Screen", s ? s->layoutName() : std::string()},
                {"PrintQueueText", printQueue && !printQueue->isHidden()
                                       ? printQueue->text().toStdString()
                                       : std::string()},
                {"NextEnabled", nav.rightMostButton()->isEnabled()},
                {"SearchWaiting", nav.searchWaiting()},
                {"SkyloomRunning", nav.skyloomRunning()},
                {"Busy", nav.busy()},
                {"CoverText", nav.coverText().toStdString()},
                {"DeviceRows", std::move(rows)}};
  });
  tc.handle("ClickNext", [&nav](const Dict&) {
    QPushButton* next = nav.rightMostButton();
    // click() does nothing on a disabled button, so this test is what makes the answer false.
    if (!next->isEnabled()) return done(false);
    pressLater(next);
    return done(true);
  });
  tc.handle("ClickButton", [&nav](const Dict& r) {
    auto* button = control<QAbstractButton>(nav, r.text("Name").c_str());
    if (button) pressLater(button);
    return done(button != nullptr);
  });
  tc.handle("Agree", [&nav](const Dict& r) {
    auto* agree = control<QCheckBox>(nav, "agreeCheckBoxButton");
    // This click toggles the box whatever its state, while the log box below is clicked only when
    // it differs from "RecordUsage". Clicking, unlike setChecked(), also emits clicked().
    if (agree) agree->click();
    auto* log = control<QCheckBox>(nav, "logCheckBoxButton");
    if (log && log->isChecked() != r.boolean("RecordUsage")) log->click();
    return done(agree != nullptr || log != nullptr);
  });
  tc.handle("ChooseModel", [&nav](const Dict& r) {
    return done(selectRow(control<QTableWidget>(nav, "modelListView"), r.text("Model")));
  });
  tc.handle("ChooseDevice", [&nav](const Dict& r) {
    return done(selectRow(control<QTableWidget>(nav, "deviceListView"), r.text("Name")));
  });
  tc.handle("ChooseConnectionRow", [&nav](const Dict& r) {
    // The cast gives null both for another kind of screen and for no screen at all.
    auto* types = dynamic_cast<ConnectionTypeView*>(nav.currentScreen());
    if (!types) return done(false);
    for (QRadioButton* row : types->radioRows()) {
      if (row->text().toStdString() != r.text("Text")) continue;
      row->click();
      return done(true);
    }
    return done(false);
  });
  tc.handle("Grab", [&nav](const Dict& r) {
    // No format is passed, so Qt takes it from the suffix of "Path"; an unwritable path gives
    // false.
    return done(nav.window().grab().save(QString::fromStdString(r.text("Path"))));
  });
  // The About item of the application menu, chosen as the user chooses it.
  tc.handle("ShowAbout", [&nav](const Dict&) {
    auto* about = nav.window().findChild<QAction*>("aboutMenuItem");
    if (about) {
      RunLoop::main().post([about = QPointer<QAction>(about)] {
        if (about) about->trigger();
      });
    }
    return done(about != nullptr);
  });
  // The modal window in front (the About box), photographed and closed.
  tc.handle("GrabModal", [](const Dict& r) {
    QWidget* modal = QApplication::activeModalWidget();
    return done(modal && modal->grab().save(QString::fromStdString(r.text("Path"))));
  });
  tc.handle("CloseModal", [](const Dict&) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal) modal->close();
    return done(modal != nullptr);
  });
}

}  // namespace vt
