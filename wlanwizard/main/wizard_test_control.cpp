/*
 * Lets the end-to-end runs read the wizard's widgets and operate them. Handlers that need the
 * window controller fetch it and its content view anew for each request, so a page change between
 * two requests needs no bookkeeping here. Requests that act reply with a Done flag, false when the
 * control they need is missing or unusable. Button presses are queued on the main run loop and
 * follow the reply, while rows and check boxes change before it.
 */
#include "wlanwizard/main/wizard_test_control.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPointer>

#include "foundation/run_loop.h"
#include "wlanwizard/flow/window_codes.h"

namespace vt {
namespace {

Dict done(bool ok) {
  return Dict{{"Done", ok}};
}

// A press runs after the reply: what it starts may hold the GUI thread.
bool pressLater(QAbstractButton* button) {
  // True means only that a press was queued, so a run has to ask for the state again to see its
  // effect.
  if (!button || !button->isVisible() || !button->isEnabled()) return false;
  // The button may be destroyed before the loop reaches the press; the QPointer is then null and
  // nothing is clicked.
  RunLoop::main().post([button = QPointer<QAbstractButton>(button)] {
    if (button) button->click();
  });
  return true;
}

// One letter per button in a fixed order. With next shown but greyed out and back and cancel
// usable, the result is "NBC" for enabled false and "BC" for enabled true.
std::string letters(VTWindowController& w, bool enabled) {
  std::string s;
  for (auto [name, letter] : {std::pair{"next", 'N'}, {"back", 'B'}, {"cancel", 'C'},
                              {"finish", 'F'}, {"help", 'H'}, {"info", 'I'}, {"wps", 'W'}}) {
    QPushButton* b = w.button(name);
    if (b->isVisible() && (!enabled || b->isEnabled())) s += letter;
  }
  return s;
}

// The window in front: a sheet, a separate window, else the main window.
QWidget* frontWindow(VTWindowController& w) {
  // A sheet wins over the exit setup window, which wins over the info window.
  if (w.progressSheet()) return w.progressSheet();
  if (w.exitSetupWindow()->isVisible()) return w.exitSetupWindow();
  if (w.infoWindow()->isVisible()) return w.infoWindow();
  return w.window();
}

}  // namespace

// The handlers keep a reference to the wizard, so it must outlive their use.
void addWizardRequests(gui::TestControl& tc, VTWirelessWizController& wizard) {
  tc.handle("State", [&wizard](const Dict&) {
    VTWindowController& w = *wizard.windowController();
    Array texts;
    if (ContentView* v = w.contentView()) {
      for (const std::string& t : v->shownTexts()) texts.push_back(Value(t));
    }
    std::string sheet;
    if (w.progressSheet()) sheet = w.progressSheet() == w.infoWindow() ? "" : "sheet";
    Dict state{{"Window", getWindowName(w.windowCode())},
               {"WindowCode", static_cast<std::int64_t>(w.windowCode())},
               {"Title", w.titleField()->text().toStdString()},
               {"Texts", texts},
               {"Shown", letters(w, false)},
               {"Enabled", letters(w, true)},
               {"MainWindowVisible", w.window()->isVisible()},
               {"TAVORunning", wizard.tavoRunning()},
               {"TAVOCover", w.showsTAVORunning()},
               {"Sheet", w.progressSheet() != nullptr},
               {"BarValue", static_cast<std::int64_t>(w.submittingBar()->value())},
               {"SeparateWindow", getWindowName(w.shownSeparateWindow())},
               {"DebugLabel", w.debugLabel()->text().toStdString()}};
    return state;
  });
  tc.handle("Choose", [&wizard](const Dict& r) {
    ContentView* v = wizard.windowController()->contentView();
    QAbstractButton* row =
        v && v->choices() ? v->choices()->button(static_cast<int>(r.integer("Row"))) : nullptr;
    if (!row) return done(false);
    row->click();
    return done(true);
  });
  tc.handle("Confirm", [&wizard](const Dict&) {
    ContentView* v = wizard.windowController()->contentView();
    if (!v || !v->confirmBox()) return done(false);
    // Setting instead of toggling keeps the box checked when the request is repeated.
    v->confirmBox()->setChecked(true);
    return done(true);
  });
  tc.handle("ShowKey", [&wizard](const Dict&) {
    ContentView* v = wizard.windowController()->contentView();
    if (!v || !v->showKeyBox()) return done(false);
    v->showKeyBox()->setChecked(true);
    return done(true);
  });
  tc.handle("Click", [&wizard](const Dict& r) {
    return done(pressLater(wizard.windowController()->button(r.text("Button"))));
  });
  tc.handle("ClickWindowButton", [](const Dict& r) {
    QString name = QString::fromStdString(r.text("Name"));
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!top->isVisible()) continue;
      // The first visible window holding a button of that name decides, even if the button turns
      // out to be disabled.
      if (auto* b = top->findChild<QAbstractButton*>(name)) return done(pressLater(b));
    }
    return done(false);
  });
  tc.handle("Grab", [&wizard](const Dict& r) {
    QWidget* w = frontWindow(*wizard.windowController());
    return done(w->grab().save(QString::fromStdString(r.text("Path"))));
  });
}

}  // namespace vt
