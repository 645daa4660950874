#include "assistant/main/lumora_osx_main.h"

#include <QApplication>
#include <memory>

#include "assistant/navigator/lumora_osx_app_delegate.h"
#include "assistant/navigator/navigator_test_control.h"
#include "foundation/bundle.h"
#include "gui/qt_run_loop.h"
#include "gui/single_instance.h"
#include "gui/test_control.h"
#include "platform/simulator/platform_selection.h"

namespace vt {

int runLumoraOSX(int argc, char** argv, const std::function<void(QWidget& window)>& shown) {
  // The bundle's "Platform" resource picks the backends once, before anything uses them.
  platform::installPlatformBackends(platform::readPlatformChoice(Bundle::main()));
  // Only a bundle made for an end-to-end run names a log file for the run.
  std::unique_ptr<LogFile> runLog = gui::TestControl::logFileOfBundle();
  QApplication app(argc, argv);
  gui::QtRunLoop loop;
  RunLoop::setMain(&loop);
  int status = 0;
  // A second start brings the running assistant to the front instead of competing with it for
  // the same machine and installer.
  LumoraOSXAppDelegate* running = nullptr;
  gui::SingleInstance instance(
      Bundle::main().infoDictionary().text("CFBundleIdentifier", "LumoraOSX"), [&running] {
        if (running) running->moveAppToFront();
      });
  if (instance.anotherIsRunning()) {
    RunLoop::setMain(nullptr);
    return 0;
  }
  {
    bool ended = false;
    LumoraOSXAppDelegate::Services services = LumoraOSXAppDelegate::defaultServices();
    services.terminate = [&](int code) {
      ended = true;
      status = code;
      QCoreApplication::exit(code);
    };
    LumoraOSXAppDelegate navigator(services);
    running = &navigator;
    // Only a bundle made for an end-to-end run has the test-control socket.
    std::unique_ptr<gui::TestControl> testControl;
    if (std::optional<std::string> path = gui::TestControl::socketPathOfBundle()) {
      testControl = std::make_unique<gui::TestControl>(*path);
      addNavigatorRequests(*testControl, navigator);
    }
    navigator.awakeFromNib();
    if (navigator.applicationWillFinishLaunching()) {
      // The window appears once, at its own size with its first screen in place, rather than
      // empty and then laid out and painted again around the screen.
      navigator.applicationDidFinishLaunching();
      navigator.window().show();
      if (shown) shown(navigator.window());
      // Closing the main window (when allowed) ends the program.
      if (!ended) status = QApplication::exec();
    }
    running = nullptr;
  }
  RunLoop::setMain(nullptr);
  return status;
}

}  // namespace vt
