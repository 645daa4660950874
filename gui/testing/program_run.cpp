#include "gui/testing/program_run.h"

#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "foundation/files.h"
#include "foundation/path.h"
#include "foundation/plist.h"
#include "foundation/split.h"
#include "platform/simulator/sim_channel.h"

namespace vt::e2e {
namespace {

using std::chrono::milliseconds;

void pause() {
  clock().sleepFor(milliseconds(20));
}

}  // namespace

// The order matters: the environment is set before the first process starts and inherits it, and
// the resources are written after the copy because they go into the copied tree. Failures do not
// throw here; a simulator that does not answer shows in simulatorReady().
ProgramRun::ProgramRun(const std::string& scenarioPath, const std::string& mediumPath,
                       std::string bundle)
    : bundle_(std::move(bundle)) {
  // The user's folders (the agreement, the analytics spool) stay inside the run; the program
  // inherits them.
  for (const char* name :
       {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME",
        "XDG_RUNTIME_DIR"}) {
    // The 1 replaces a value that is already set, so a second run in the same test process moves
    // the variables to its own folders.
    setenv(name, folder_.path(name).c_str(), 1);
    makeDirectories(folder_.path(name));
  }
  ::chmod(folder_.path("XDG_RUNTIME_DIR").c_str(), 0700);

  simulatorSocket_ = folder_.path("vtsim.sock");
  controlSocket_ = folder_.path("control.sock");
  std::optional<pid_t> pid = startProcess(VTSIM_PATH, {"serve", scenarioPath, simulatorSocket_});
  if (pid) simulator_ = *pid;
  platform::simulator::SimChannel channel(simulatorSocket_);
  // Without a pid the wait is skipped, so a simulator that could not start does not cost the ten
  // seconds.
  simulatorReady_ = pid && waitFor([&] { return channel.request("Ping").has_value(); },
                                   std::chrono::seconds(10));

  namespace fs = std::filesystem;
  std::error_code error;
  // The overload with an error code reports a failed copy without throwing.
  fs::copy(mediumPath, folder_.path("medium"), fs::copy_options::recursive, error);
  writeResources(bundle_, controlSocket_);
}

void ProgramRun::writeResources(const std::string& bundle, const std::string& controlSocket) {
  std::string resources = mediumPath(bundle + "/Resources/");
  writePlistAtomically(resources + "Platform.plist",
                       Dict{{"Platform", "Simulator"}, {"SocketPath", simulatorSocket_}});
  writePlistAtomically(resources + "TestControl.plist",
                       Dict{{"SocketPath", controlSocket}, {"LogPath", logPathOf(bundle)}});
}

// Uses just the last path component, so "Utilities/Skyloom" gives "Skyloom.sock". Bundles used in
// one run therefore need different last components, and "control" and "vtsim" are taken by the
// run's own sockets.
std::string ProgramRun::controlSocketOf(const std::string& bundle) const {
  return folder_.path(pathLastComponent(bundle) + ".sock");
}

std::string ProgramRun::logPathOf(const std::string& bundle) const {
  return folder_.path(pathLastComponent(bundle) + ".log");
}

std::optional<std::vector<std::string>> ProgramRun::programLogOf(
    const std::string& bundle) const {
  std::optional<std::string> text = readFile(logPathOf(bundle));
  // A missing file gives none, while an empty one gives an empty list: the program opened its log
  // but wrote nothing. The empty case must return before pop_back, which is undefined on an empty
  // string.
  if (!text) return std::nullopt;
  std::vector<std::string> lines;
  if (text->empty()) return lines;
  text->pop_back();  // the last line's end
  for (std::string_view line : splitText(*text, "\n")) lines.emplace_back(line);
  return lines;
}

void ProgramRun::prepareBundle(const std::string& bundle) {
  writeResources(bundle, controlSocketOf(bundle));
}

std::optional<Dict> ProgramRun::controlOf(const std::string& bundle, const std::string& request,
                                          Dict arguments) const {
  return platform::simulator::SimChannel(controlSocketOf(bundle))
      .request(request, std::move(arguments));
}

// Programs end before the simulator, so it is still there to serve them while they shut down. The
// wait after "Stop" blocks until vtsim has ended.
ProgramRun::~ProgramRun() {
  program_.endGroup();
  for (auto& [bundle, program] : others_) program.endGroup();
  if (simulator_ > 0) {
    platform::simulator::SimChannel(simulatorSocket_).request("Stop");
    waitProcess(simulator_);
  }
}

// Keeps the first end it collects, because a process can be collected just once; later calls
// return the stored result.
std::optional<ProcessResult> ProgramRun::Launched::poll() {
  if (!exit && pid > 0) exit = pollProcess(pid);
  return exit;
}

// A launched program leads a process group that the programs it starts (Skyloom, TAVO) join;
// the whole group ends with the run, whether the program itself still runs or not. Any process
// of the group left (the leader counts until it is collected) keeps the group alive.
void ProgramRun::Launched::endGroup() {
  // With the default pid of -1, the -pid below would be 1, which names the init process and not a
  // group.
  if (pid <= 0) return;
  // Signal 0 delivers nothing and just tests whether the group exists.
  auto groupAlive = [this] { return ::kill(-pid, 0) == 0; };
  if (!groupAlive()) {
    poll();
    return;
  }
  ::kill(-pid, SIGTERM);
  // poll() comes first because an ended but uncollected leader still counts as a member; once it
  // is collected, the group check can turn false in the same pass.
  bool ended = waitFor([&] { return poll().has_value() && !groupAlive(); },
                       std::chrono::seconds(5));
  if (!ended) ::kill(-pid, SIGKILL);
  // After SIGKILL the leader may not have been collected yet, so this blocks until it is.
  if (!poll()) exit = waitProcess(pid);
}

std::string ProgramRun::mediumPath(const std::string& relative) const {
  return folder_.path("medium/" + relative);
}

std::string ProgramRun::bundleResourcePath(const std::string& name) const {
  return mediumPath(bundle_ + "/Resources/" + name);
}

std::vector<std::string> ProgramRun::webRequests() const {
  std::vector<std::string> lines;
  for (const auto& r : web_.requests()) lines.push_back(r.method + " " + r.path);
  return lines;
}

bool ProgramRun::start(Launched& program, const std::string& bundle,
                       const std::vector<std::string>& arguments,
                       const std::function<bool()>& controlAnswers, Duration limit) {
  std::string folder = mediumPath(bundle);
  Dict info = readPlistDict(pathAppendComponent(folder, "Info.plist"));
  std::string executable = info.text("CFBundleExecutable", pathLastComponent(bundle));
  std::optional<pid_t> pid =
      startProcess(pathAppendComponent(folder, executable), arguments, ProcessGroup::OwnGroup);
  if (!pid) return false;
  program = Launched{*pid, std::nullopt};
  return waitFor([&] { return controlAnswers() || program.poll().has_value(); }, limit) &&
         !program.poll();
}

bool ProgramRun::launch(const std::vector<std::string>& arguments, Duration limit) {
  return start(program_, bundle_, arguments, [this] { return control("Alerts").has_value(); },
               limit);
}

bool ProgramRun::launchOf(const std::string& bundle, const std::vector<std::string>& arguments,
                          Duration limit) {
  return start(others_[bundle], bundle, arguments,
               [&] { return controlOf(bundle, "Alerts").has_value(); }, limit);
}

std::optional<ProcessResult> ProgramRun::exitOf(const std::string& bundle) {
  // find, unlike the subscript, adds no entry for a bundle that was not launched. Such a bundle
  // gives none, just like one still running.
  auto it = others_.find(bundle);
  return it == others_.end() ? std::nullopt : it->second.poll();
}

bool ProgramRun::waitForExitOf(const std::string& bundle, Duration limit) {
  return waitFor([&] { return exitOf(bundle).has_value(); }, limit);
}

std::optional<Dict> ProgramRun::control(const std::string& request, Dict arguments) const {
  return platform::simulator::SimChannel(controlSocket_).request(request, std::move(arguments));
}

bool ProgramRun::simulatorControl(const std::string& request, Dict arguments) const {
  std::optional<Dict> reply = simulatorRequest(request, std::move(arguments));
  // No reply and a reply with "Error" both come out as false; simulatorRequest keeps them apart.
  return reply && !reply->contains("Error");
}

std::optional<Dict> ProgramRun::simulatorRequest(const std::string& request,
                                                 Dict arguments) const {
  return platform::simulator::SimChannel(simulatorSocket_).request(request, std::move(arguments));
}

std::vector<std::string> ProgramRun::simulatorLog() const {
  std::optional<Dict> reply = simulatorRequest("Log");
  // An empty list can also mean that the simulator did not reply.
  return reply ? reply->texts("Lines") : std::vector<std::string>{};
}

bool ProgramRun::simulatorLogged(const std::string& prefix) const {
  for (const std::string& line : simulatorLog())
    if (line.rfind(prefix, 0) == 0) return true;
  return false;
}

// Tests the condition before looking at the clock, so it runs at least once even with a zero
// limit, and once more after the last pause. A slow condition can overrun the limit, as it is not
// interrupted.
bool ProgramRun::waitFor(const std::function<bool()>& condition, Duration limit) {
  TimePoint deadline = clock().now() + limit;
  while (!condition()) {
    if (clock().now() >= deadline) return false;
    pause();
  }
  return true;
}

std::optional<ProcessResult> ProgramRun::exit() {
  return program_.poll();
}

bool ProgramRun::waitForExit(Duration limit) {
  return waitFor([this] { return exit().has_value(); }, limit);
}

}  // namespace vt::e2e
