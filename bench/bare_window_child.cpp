// The start benchmark's bare window: a program that links Qt Widgets only and shows one empty
// main window. Arguments: the pipe descriptor to report on.

#include <QApplication>
#include <QMainWindow>
#include <cstdlib>

#include "bench/window_shown.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  int fd = std::atoi(argv[1]);
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  QMainWindow window;
  window.resize(640, 480);
  window.show();
  vt::bench::reportShown(window, fd);
}
