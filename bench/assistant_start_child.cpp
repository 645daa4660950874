// The start benchmark's assistant: the LumoraOSX program's own run (bundle, backends, catalog, OS
// check, string table, first screen's layout) on the medium given, on the fake system of a
// supported OS version, until its first screen is shown. Arguments: the pipe descriptor to report
// on, the medium's folder.

#include <cstdlib>
#include <string>

#include "assistant/main/lumora_osx_main.h"
#include "bench/window_shown.h"
#include "foundation/bundle.h"
#include "platform/fake/fake_system.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  int fd = std::atoi(argv[1]);
  std::string medium = argv[2];
  vt::Bundle::setMainPath(medium + "/LumoraOSX");
  vt::platform::FakeSystem system;
  system.version = "12";
  system.root = medium;
  int qtArgc = 1;
  return vt::runLumoraOSX(qtArgc, argv, [fd](QWidget& window) { vt::bench::reportShown(window, fd); });
}
