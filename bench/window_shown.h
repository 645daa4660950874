#pragma once
// For the start benchmark's children: waits until a window is exposed and painted, then writes one
// byte to the parent's pipe and ends the process at once.

#include <unistd.h>

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

namespace vt::bench {

[[noreturn]] inline void reportShown(QWidget& window, int fd) {
  while (!window.windowHandle() || !window.windowHandle()->isExposed()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QCoreApplication::processEvents();
  char shown = 1;
  _exit(write(fd, &shown, 1) == 1 ? 0 : 3);
}

}  // namespace vt::bench
