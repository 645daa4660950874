// The main of window tests: a QApplication on Qt's offscreen platform (unless the caller chose
// another) with the GUI run loop installed as the main thread's loop.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "gui/qt_run_loop.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  vt::gui::QtRunLoop loop;
  vt::RunLoop::setMain(&loop);
  testing::InitGoogleTest(&argc, argv);
  int status = RUN_ALL_TESTS();
  vt::RunLoop::setMain(nullptr);
  return status;
}
