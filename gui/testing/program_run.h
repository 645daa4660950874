#pragma once
// One end-to-end run of a staged program, as the user starts it: vtsim serving a scenario, a
// private copy of the staged medium whose bundle resources name that simulator ("Platform") and
// a test-control socket ("TestControl", gui/test_control.h), a loopback web server for the
// program's web addresses, and the program's own executable launched from the copy. The test
// drives the window through test-control requests and reads vtsim's request log and the exit
// status. The user's folders (HOME and the XDG folders) lie inside the run.
//
// Every wait is real time: vtsim and the program are real processes.

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/clock.h"
#include "foundation/process.h"
#include "foundation/test_folder.h"
#include "foundation/value.h"
#include "platform/loopback_http_server.h"

namespace vt::e2e {

class ProgramRun {
 public:
  // scenarioPath: a vtsim scenario file; mediumPath: the staged medium; bundle: the program's
  // bundle folder inside the medium ("LumoraOSX", "Utilities/Skyloom").
  ProgramRun(const std::string& scenarioPath, const std::string& mediumPath, std::string bundle);
  // Ends the program and every program it started (its process group) if any still runs, then
  // vtsim.
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  bool simulatorReady() const { return simulatorReady_; }
  std::string mediumPath(const std::string& relative) const;
  std::string bundleResourcePath(const std::string& name) const;
  LoopbackHttpServer& web() { return web_; }
  // What the web server answered ("POST /deploy"), in order.
  std::vector<std::string> webRequests() const;

  // Launches the bundle's executable with the arguments and waits for its test-control socket
  // as long as the limit; false when it could not be started, ended first or offered none.
  bool launch(const std::vector<std::string>& arguments = {},
              Duration limit = std::chrono::seconds(30));
  // A test-control request; none when the program cannot be reached.
  std::optional<Dict> control(const std::string& request, Dict arguments = {}) const;

  // Another program of the medium, one that the launched program starts: its bundle's resources
  // name the same simulator and a test-control socket of its own.
  void prepareBundle(const std::string& bundle);
  std::optional<Dict> controlOf(const std::string& bundle, const std::string& request,
                                Dict arguments = {}) const;
  // A prepared program launched by the test itself, as the user starts it beside the run's own
  // program (before or after it), on the same simulator; it leads a process group of its own,
  // which the run ends too. False when it could not be started or ended first.
  bool launchOf(const std::string& bundle, const std::vector<std::string>& arguments = {},
                Duration limit = std::chrono::seconds(30));
  std::optional<ProcessResult> exitOf(const std::string& bundle);
  bool waitForExitOf(const std::string& bundle, Duration limit = std::chrono::seconds(30));

  // The lines a program of the run logged (the run's own, or a prepared one by its bundle), in
  // order; none when it never opened its log file (it did not start, or took no test control).
  std::optional<std::vector<std::string>> programLog() const { return programLogOf(bundle_); }
  std::optional<std::vector<std::string>> programLogOf(const std::string& bundle) const;

  // A request to vtsim (its control vocabulary: "Plug", "Announce", ...); whether it succeeded.
  bool simulatorControl(const std::string& request, Dict arguments = {}) const;
  // Any request of the simulator's wire ("WiFiState", ...): its reply, none without one.
  std::optional<Dict> simulatorRequest(const std::string& request, Dict arguments = {}) const;
  std::vector<std::string> simulatorLog() const;
  bool simulatorLogged(const std::string& prefix) const;

  // Polls until the condition holds or the limit passes.
  static bool waitFor(const std::function<bool()>& condition,
                      Duration limit = std::chrono::seconds(30));
  // The program's end: none while it runs.
  std::optional<ProcessResult> exit();
  bool waitForExit(Duration limit = std::chrono::seconds(30));

 private:
  TestFolder folder_;
  std::string bundle_;
  LoopbackHttpServer web_;
  std::string simulatorSocket_;
  std::string controlSocket_;
  std::string controlSocketOf(const std::string& bundle) const;
  std::string logPathOf(const std::string& bundle) const;
  void writeResources(const std::string& bundle, const std::string& controlSocket);
  pid_t simulator_ = -1;
  bool simulatorReady_ = false;

  // A launched program: its process (leading its group) and its end once collected.
  struct Launched {
    pid_t pid = -1;
    std::optional<ProcessResult> exit;
    std::optional<ProcessResult> poll();
    void endGroup();
  };
  // Starts the bundle's executable and waits until control answers, the program ends or the
  // limit passes.
  bool start(Launched& program, const std::string& bundle,
             const std::vector<std::string>& arguments,
             const std::function<bool()>& controlAnswers, Duration limit);
  Launched program_;
  std::map<std::string, Launched> others_;
};

}  // namespace vt::e2e
