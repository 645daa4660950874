#pragma once
// One end-to-end run of LumoraOSX: vtsim serving a scenario of sim/scenarios/, a private copy of
// the staged medium whose "Platform" resource names that simulator (its web addresses on a
// loopback server), the program's own start (backend choice, navigator, window) and the user's
// hand: the wizard buttons, rows and check boxes of the real window, and the alerts it raises.

#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "assistant/navigator/lumora_osx_app_delegate.h"
#include "foundation/clock.h"
#include "foundation/test_folder.h"
#include "platform/loopback_http_server.h"

namespace vt::e2e {

// The firmware server's answer offering a newer main firmware of the model, with the update tool.
std::string firmwareOffer(const std::string& model);

class AssistantRun {
 public:
  // The scenario's file name in sim/scenarios/ (without ".plist").
  explicit AssistantRun(const std::string& scenario);
  ~AssistantRun();

  bool simulatorReady() const { return simulatorReady_; }
  // Starts the program as its main does; false when it ended during the start.
  bool start();
  LumoraOSXAppDelegate& navigator() { return *navigator_; }
  std::string screen();
  // Runs the GUI loop until the condition holds or the limit passes (real time: vtsim is real).
  bool waitFor(const std::function<bool()>& condition, Duration limit = std::chrono::seconds(30));
  bool waitForScreen(const std::string& layoutName, Duration limit = std::chrono::seconds(30));

  // The user's hand.
  void clickNext();
  // A push button of the shown screen by its name in the layout; false when there is none.
  bool clickButton(const std::string& name);
  void agree(bool recordUsage);
  void chooseModel(const std::string& model);
  // The connection-type row whose text is shown; false when there is none.
  bool chooseConnectionRow(const std::string& text);
  // The device rows as shown (the device column), and the choice of one.
  std::vector<std::string> deviceRows();
  bool chooseDevice(const std::string& shownName);
  // Alerts and sheets are answered by the button with this text (the first one by default);
  // every alert shown is kept: its message, a line end and its informative text.
  void answerAlertsWith(std::optional<std::string> buttonText) {
    alertButton_ = std::move(buttonText);
  }
  const std::vector<std::string>& alertsShown() const { return alerts_; }

  // A control request to vtsim ("Plug", "Unplug", "Announce", "Withdraw") for a machine.
  bool control(const std::string& request, const std::string& machine);
  // What vtsim recorded, and whether a line begins with the text.
  std::vector<std::string> simulatorLog() const;
  bool simulatorLogged(const std::string& prefix) const;

  const std::vector<int>& terminations() const { return terminations_; }
  std::string mediumPath(const std::string& relative) const {
    return folder_.path("medium/" + relative);
  }
  // The loopback server in place of the analytics and firmware servers: what it was asked
  // ("POST /deploy"), and the firmware server's answer to the request document.
  std::vector<std::string> webRequests() const;
  void setFirmwareAnswer(std::string xml, Duration delay = Duration(0));
  // The wireless wizard's stand-in answers with this status; its arguments, one a line.
  void setWirelessWizardStatus(int status);
  std::vector<std::string> wirelessWizardArguments() const;

 private:
  void answerAlerts();

  TestFolder folder_;
  std::mutex firmwareAnswerMutex_;
  Duration firmwareDelay_{0};
  std::string firmwareAnswer_ = "<?xml version=\"1.0\" encoding=\"utf-8\"?><ResponseInfo/>";
  // After what its handlers read: the server (and a handler still running) ends first.
  LoopbackHttpServer web_;
  std::string socketPath_;
  pid_t simulator_ = -1;
  bool simulatorReady_ = false;
  std::unique_ptr<LumoraOSXAppDelegate> navigator_;
  std::vector<int> terminations_;
  QTimer alertTimer_;
  std::optional<std::string> alertButton_;
  std::vector<std::string> alerts_;
};

}  // namespace vt::e2e
