// Skyloom, the wireless setup wizard. Its command line and exit statuses are what the setup
// assistant reads; everything else comes from its bundle and the installation medium.

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "foundation/bundle.h"
#include "gui/qt_run_loop.h"
#include "gui/test_control.h"
#include "platform/simulator/platform_selection.h"
#include "wlanwizard/assistant/wlan_assistant_setter_starter.h"
#include "wlanwizard/main/vt_wireless_wiz_controller.h"
#include "wlanwizard/main/wizard_test_control.h"

namespace {

// The WLAN assistant the wizard starts from WA300 and the enable-wireless windows.
std::unique_ptr<vt::WLANAssistantStarter> makeWLANAssistant() {
  return std::make_unique<vt::WiFiSetterStarter>();
}

}  // namespace

int main(int argc, char** argv) {
  // The bundle's "Platform" resource picks the backends once, before anything uses them.
  vt::platform::installPlatformBackends(vt::platform::readPlatformChoice(vt::Bundle::main()));
  // Only a bundle made for an end-to-end run names a log file for the run.
  std::unique_ptr<vt::LogFile> runLog = vt::gui::TestControl::logFileOfBundle();
  std::vector<std::string> arguments(argv, argv + argc);
  QApplication app(argc, argv);
  vt::gui::QtRunLoop loop;
  vt::RunLoop::setMain(&loop);
  int status = 2;
  {
    bool ended = false;
    vt::VTWirelessWizController::Services services;
    services.terminate = [&](int code) {
      ended = true;
      status = code;
      QCoreApplication::exit(code);
    };
    services.makeWLANAssistant = makeWLANAssistant;
    vt::VTWirelessWizController wizard(arguments, services);
    if (wizard.init()) {
      // Only a bundle made for an end-to-end run has the test-control socket.
      std::unique_ptr<vt::gui::TestControl> testControl;
      if (std::optional<std::string> path = vt::gui::TestControl::socketPathOfBundle()) {
        testControl = std::make_unique<vt::gui::TestControl>(*path);
        vt::addWizardRequests(*testControl, wizard);
      }
      wizard.awakeFromNib();
      // Closing the window ends the wizard with the status it holds (2 unless it finished).
      if (!ended) QApplication::exec();
      status = wizard.exitStatus();
    }
  }
  vt::RunLoop::setMain(nullptr);
  return status;
}
