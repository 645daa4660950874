#include "gui/application.h"

#include <QApplication>

namespace vt::gui {

void centreOver(QWidget* window, const QWidget* over) {
  if (!window || !over) return;
  window->adjustSize();
  window->move(over->frameGeometry().center() - window->rect().center());
}

void activateApplication(QWidget* window) {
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
