#include "gui/application.h"

#include <QApplication>
#include <QPointer>
#include <vector>

namespace vt::gui {
namespace {
std::vector<QPointer<QWidget>> hiddenWindows;
bool hidden = false;
}  // namespace

void hideApplication() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible()) {
      hiddenWindows.emplace_back(w);
      w->hide();
    }
  }
  hidden = true;
}

void unhideApplication() {
  for (const QPointer<QWidget>& w : hiddenWindows) {
    if (w) w->show();
  }
  hiddenWindows.clear();
  hidden = false;
}

bool isApplicationHidden() {
  return hidden;
}

void centreOver(QWidget* window, const QWidget* over) {
  if (!window || !over) return;
  window->adjustSize();
  window->move(over->frameGeometry().center() - window->rect().center());
}

void activateApplication(QWidget* window) {
  unhideApplication();
  if (!window) return;
  window->show();
  window->raise();
  window->activateWindow();
  // An alert open on the window stays in front of it, with or without a window manager.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) {
    modal->raise();
    modal->activateWindow();
  }
}

}  // namespace vt::gui
