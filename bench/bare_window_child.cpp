// The start benchmark's bare windows: a program that links Qt Widgets only and shows one main
// window, empty or, with "text", holding one word-wrapped label (the least a screen with text
// costs: the font machinery, text layout and painting). Arguments: the pipe descriptor to report
// on, then "text" or nothing.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <cstdlib>
#include <cstring>

#include "bench/window_shown.h"

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 3 && std::strcmp(argv[2], "text") == 0)) return 2;
  int fd = std::atoi(argv[1]);
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  QMainWindow window;
  if (argc == 3) {
    auto* label = new QLabel(
        "Please read the following before you go on. The program sets up the machine you "
        "unpacked: it finds it, installs its software and puts it on your network.");
    label->setWordWrap(true);
    window.setCentralWidget(label);
  }
  window.resize(640, 480);
  window.show();
  vt::bench::reportShown(window, fd);
}
