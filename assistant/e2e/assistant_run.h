#pragma once
// One end-to-end run of LumoraOSX on gui/testing/program_run.h: vtsim serving a scenario of
// sim/scenarios/, the staged program launched from a private copy of the medium (its firmware
// and analytics addresses on the loopback web server, the wireless wizard's stand-in in its
// bundle), and the user's hand on the real window through the program's test-control requests.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/clock.h"
#include "gui/testing/program_run.h"

namespace vt::e2e {

// The firmware server's answer offering a newer main firmware of the model, with the update tool.
std::string firmwareOffer(const std::string& model);

class AssistantRun {
 public:
  // The wireless wizard the assistant starts: the stand-in (it ends at once with the status the
  // test sets), or the staged wizard itself, on the same simulator.
  enum class WirelessWizard { StandIn, Staged };
  // The scenario's file name in sim/scenarios/ (without ".plist"), or a scenario file's path.
  explicit AssistantRun(const std::string& scenario,
                        WirelessWizard wizard = WirelessWizard::StandIn);
  // The run underneath, for the programs the assistant starts.
  ProgramRun& programRun() { return run_; }

  bool simulatorReady() const { return run_.simulatorReady(); }
  // Launches the program; false when it could not start or ended during the start.
  bool start() { return run_.launch(); }

  // What the window shows.
  struct State {
    std::string screen;
    bool nextEnabled = false;
    bool searchWaiting = false;
    bool skyloomRunning = false;
    bool busy = false;      // a wait of the App Store step or the installer runs
    std::string coverText;  // shown in place of the screen while the installer or wizard runs
    std::vector<std::string> deviceRows;
    std::string printQueueText;  // the completion screen's print-queue sentence; empty when hidden
  };
  // None when the program cannot be reached (it ended).
  std::optional<State> state() const;
  std::string screen() const;
  static bool waitFor(const std::function<bool()>& condition,
                      Duration limit = std::chrono::seconds(30)) {
    return ProgramRun::waitFor(condition, limit);
  }
  bool waitForScreen(const std::string& layoutName, Duration limit = std::chrono::seconds(30));

  // The user's hand.
  void clickNext();
  // A push button of the shown screen by its name in the layout; false when there is none.
  bool clickButton(const std::string& name);
  void agree(bool recordUsage);
  void chooseModel(const std::string& model);
  // The connection-type row whose text is shown, then Next; false when there is none.
  bool chooseConnectionRow(const std::string& text);
  // The user's road to the device search: the start, the usage log declined, the model and the
  // connection-type row; false at the first step that fails.
  bool startAndChoose(const std::string& model, const std::string& connectionRow);
  // The device rows as shown (the device column), and the choice of one.
  std::vector<std::string> deviceRows() const;
  bool chooseDevice(const std::string& shownName);
  // A picture of the main window, as PNG.
  bool grab(const std::string& path);
  // The application menu's About item; a picture of the modal window in front, and closing it.
  bool showAbout();
  bool grabModal(const std::string& path);
  bool closeModal();
  // Alerts and sheets are answered by the button with this text (the first one by default);
  // every alert shown is kept: its message, a line end and its informative text.
  void answerAlertsWith(std::optional<std::string> buttonText);
  std::vector<std::string> alertsShown() const;

  // A control request to vtsim ("Plug", "Unplug", "Announce", "Withdraw") for a machine.
  bool control(const std::string& request, const std::string& machine);
  std::vector<std::string> simulatorLog() const { return run_.simulatorLog(); }
  bool simulatorLogged(const std::string& prefix) const { return run_.simulatorLogged(prefix); }

  // The program's end: its exit status once it has ended normally, none while it runs.
  std::optional<int> exitStatus();
  bool waitForExit() { return run_.waitForExit(); }
  std::string mediumPath(const std::string& relative) const { return run_.mediumPath(relative); }
  // The loopback server in place of the analytics and firmware servers: what it was asked
  // ("POST /deploy"), and the firmware server's answer to the request document.
  std::vector<std::string> webRequests() const { return run_.webRequests(); }
  void setFirmwareAnswer(std::string xml, Duration delay = Duration(0));
  // The wireless wizard's stand-in answers with this status; its arguments, one a line.
  void setWirelessWizardStatus(int status);
  // The stand-in waits, once started, until it is released.
  void holdWirelessWizard();
  void releaseWirelessWizard();
  std::vector<std::string> wirelessWizardArguments() const;

 private:
  bool request(const std::string& name, Dict arguments = {});

  std::mutex firmwareAnswerMutex_;
  Duration firmwareDelay_{0};
  std::string firmwareAnswer_ = "<?xml version=\"1.0\" encoding=\"utf-8\"?><ResponseInfo/>";
  // After what its web handlers read: the server (and a handler still running) ends first.
  ProgramRun run_;
};

}  // namespace vt::e2e
