// TAVO, the USB wireless setup wizard. Skyloom starts it with "-model" and the machine's model
// name in one argument; it reports only through its exit status.

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "foundation/bundle.h"
#include "gui/qt_run_loop.h"
#include "gui/single_instance.h"
#include "gui/test_control.h"
#include "platform/simulator/platform_selection.h"
#include "usbwizard/main/tavo_main_controller.h"
#include "usbwizard/main/tavo_test_control.h"
#include "usbwizard/screens/views/screen_factory.h"
#include "wifi/wifi_info_of_mac.h"

int main(int argc, char** argv) {
  // The whole argument vector is TAVO's; Qt is given none of it, so that no argument (such as
  // "-title") is taken as one of Qt's own.
  std::vector<std::string> arguments(argv, argv + argc);
  int qtArgc = 1;
  // The bundle's "Platform" resource picks the backends once, before anything uses them.
  vt::platform::installPlatformBackends(vt::platform::readPlatformChoice(vt::Bundle::main()));
  // Only a bundle made for an end-to-end run names a log file for the run.
  std::unique_ptr<vt::LogFile> runLog = vt::gui::TestControl::logFileOfBundle();
  QApplication app(qtArgc, argv);
  // The program ends with its window (or by its own exits), not when a dialog closes.
  QApplication::setQuitOnLastWindowClosed(false);
  vt::gui::QtRunLoop loop;
  vt::RunLoop::setMain(&loop);

  int status = 0;
  vt::TAVOMainController* running = nullptr;
  // A second start brings the running wizard to the front and ends with status 0.
  vt::gui::SingleInstance instance(
      vt::Bundle::main().infoDictionary().text("CFBundleIdentifier", "TAVO"), [&running] {
        if (running) running->moveAppToFront();
      });
  if (instance.anotherIsRunning()) {
    vt::RunLoop::setMain(nullptr);
    return 0;
  }
  {
    vt::TAVOMainController::Services services = vt::TAVOMainController::defaultServices();
    services.terminate = [&status](int code) {
      status = code;
      QCoreApplication::exit(code);
    };
    services.window.computerWiFiInformation = [] {
      return vt::VTWiFiInfoOfMac().getWiFiInformationForWLANAssistant();
    };
    services.makeSubviews = vt::TAVOMakeSubviews;
    vt::TAVOMainController controller(arguments, services);
    running = &controller;
    // Only a bundle made for an end-to-end run has the test-control socket.
    std::unique_ptr<vt::gui::TestControl> testControl;
    if (std::optional<std::string> path = vt::gui::TestControl::socketPathOfBundle()) {
      testControl = std::make_unique<vt::gui::TestControl>(*path);
      vt::addTAVORequests(*testControl, controller);
    }
    if (controller.init()) {
      controller.applicationDidFinishLaunching();
      QApplication::exec();
    }
    running = nullptr;
  }
  vt::RunLoop::setMain(nullptr);
  return status;
}
