// LumoraOSX, the setup assistant. It takes no arguments; everything comes from its bundle and
// the installation medium that holds it.

#include <QApplication>
#include <memory>

#include "assistant/navigator/lumora_osx_app_delegate.h"
#include "assistant/navigator/navigator_test_control.h"
#include "foundation/bundle.h"
#include "gui/qt_run_loop.h"
#include "gui/single_instance.h"
#include "gui/test_control.h"
#include "platform/simulator/platform_selection.h"

int main(int argc, char** argv) {
  // The bundle's "Platform" resource picks the backends once, before anything uses them.
  vt::platform::installPlatformBackends(vt::platform::readPlatformChoice(vt::Bundle::main()));
  QApplication app(argc, argv);
  vt::gui::QtRunLoop loop;
  vt::RunLoop::setMain(&loop);
  int status = 0;
  // A second start brings the running assistant to the front instead of competing with it for
  // the same machine and installer.
  vt::LumoraOSXAppDelegate* running = nullptr;
  vt::gui::SingleInstance instance(
      vt::Bundle::main().infoDictionary().text("CFBundleIdentifier", "LumoraOSX"), [&running] {
        if (running) running->moveAppToFront();
      });
  if (instance.anotherIsRunning()) {
    vt::RunLoop::setMain(nullptr);
    return 0;
  }
  {
    bool ended = false;
    vt::LumoraOSXAppDelegate::Services services = vt::LumoraOSXAppDelegate::defaultServices();
    services.terminate = [&](int code) {
      ended = true;
      status = code;
      QCoreApplication::exit(code);
    };
    vt::LumoraOSXAppDelegate navigator(services);
    running = &navigator;
    // Only a bundle made for an end-to-end run has the test-control socket.
    std::unique_ptr<vt::gui::TestControl> testControl;
    if (std::optional<std::string> path = vt::gui::TestControl::socketPathOfBundle()) {
      testControl = std::make_unique<vt::gui::TestControl>(*path);
      vt::addNavigatorRequests(*testControl, navigator);
    }
    navigator.awakeFromNib();
    if (navigator.applicationWillFinishLaunching()) {
      navigator.window().show();
      navigator.applicationDidFinishLaunching();
      // Closing the main window (when allowed) ends the program.
      if (!ended) status = QApplication::exec();
    }
    running = nullptr;
  }
  vt::RunLoop::setMain(nullptr);
  return status;
}
