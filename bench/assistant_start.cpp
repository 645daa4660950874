// The assistant's start beside a bare Qt window, each in a process of its own on Qt's offscreen
// platform. The assistant's child runs the program's own start code (bundle, catalog, OS check,
// string table, first screen's layout) until its window is exposed; the bare child shows one
// empty window. Each child tells the parent through a pipe the moment its window is shown, so the
// time runs from the start of the process (library loading included) to the first screen; the
// peak memory is the child's maximum resident set. Counters: both times and peaks, and the
// assistant's ratios to the bare window (goal: 1.2 or less for each).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assistant/catalog/testing/test_medium.h"
#include "assistant/navigator/lumora_osx_app_delegate.h"
#include "assistant/screens/testing/screen_resources.h"
#include "foundation/bundle.h"
#include "foundation/files.h"
#include "gui/qt_run_loop.h"
#include "platform/fake/fake_system.h"

namespace {

using Steady = std::chrono::steady_clock;

constexpr char kChildFlag[] = "--child=";

// Runs the event loop until the window is exposed and painted, then tells the parent.
void reportShown(QWidget& window, int fd) {
  while (!window.windowHandle() || !window.windowHandle()->isExposed()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QCoreApplication::processEvents();
  char shown = 1;
  if (write(fd, &shown, 1) != 1) _exit(3);
}

int bareChild(int argc, char** argv, int fd) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.resize(640, 480);
  window.show();
  reportShown(window, fd);
  _exit(0);
}

int assistantChild(int argc, char** argv, int fd, const std::string& medium) {
  vt::Bundle::setMainPath(medium + "/LumoraOSX");
  vt::platform::FakeSystem system;
  system.version = "12";
  system.root = medium;
  QApplication app(argc, argv);
  vt::gui::QtRunLoop loop;
  vt::RunLoop::setMain(&loop);
  vt::LumoraOSXAppDelegate::Services services = vt::LumoraOSXAppDelegate::defaultServices();
  services.terminate = [](int) { _exit(4); };
  services.runModal = [](const vt::gui::Alert&) -> int { _exit(5); };
  vt::LumoraOSXAppDelegate navigator(services);
  navigator.awakeFromNib();
  if (!navigator.applicationWillFinishLaunching()) _exit(6);
  navigator.window().show();
  navigator.applicationDidFinishLaunching();
  reportShown(navigator.window(), fd);
  _exit(0);
}

struct ChildRun {
  double seconds = 0;
  double peakMegabytes = 0;
  bool ok = false;
};

ChildRun runChild(const std::string& kind, const std::string& medium) {
  ChildRun run;
  int fds[2];
  if (pipe(fds) != 0) return run;
  Steady::time_point start = Steady::now();
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string self = "/proc/self/exe";
    std::string flag = kChildFlag + kind;
    std::string fd = std::to_string(fds[1]);
    execl(self.c_str(), "assistant_start", flag.c_str(), fd.c_str(), medium.c_str(), nullptr);
    _exit(127);
  }
  close(fds[1]);
  char shown = 0;
  bool told = pid > 0 && read(fds[0], &shown, 1) == 1;
  run.seconds = std::chrono::duration<double>(Steady::now() - start).count();
  close(fds[0]);
  if (pid <= 0) return run;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.ok = told && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void BM_AssistantStartBesideBareWindow(benchmark::State& state) {
  vt::TestMedium medium;
  vt::linkAssistantResources(medium.path("LumoraOSX"));
  vt::Dict interfaces{{"USB", true}, {"WiredLAN", true}, {"WirelessLAN", true},
                  {"Bluetooth", false}, {"OptionWirelessLAN", false}};
  medium.writeModels(vt::Dict{{"Vantrel ZX-310", interfaces}}, {},
                     vt::Dict{{"BonjourNetwork", "_pdl-datastream._tcp."}, {"Skyloom", "Skyloom"}});
  std::vector<double> bareTime, bareMemory, assistantTime, assistantMemory;
  for (auto _ : state) {
    ChildRun bare = runChild("bare", medium.root());
    ChildRun assistant = runChild("assistant", medium.root());
    if (!bare.ok || !assistant.ok) {
      state.SkipWithError("a child did not show its window");
      return;
    }
    bareTime.push_back(bare.seconds);
    bareMemory.push_back(bare.peakMegabytes);
    assistantTime.push_back(assistant.seconds);
    assistantMemory.push_back(assistant.peakMegabytes);
    state.SetIterationTime(assistant.seconds);
  }
  double bt = median(bareTime), am = median(assistantMemory), bm = median(bareMemory);
  double at = median(assistantTime);
  state.counters["bare_ms"] = bt * 1000;
  state.counters["assistant_ms"] = at * 1000;
  state.counters["time_ratio"] = at / bt;
  state.counters["bare_peak_mb"] = bm;
  state.counters["assistant_peak_mb"] = am;
  state.counters["memory_ratio"] = am / bm;
}
BENCHMARK(BM_AssistantStartBesideBareWindow)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The windows are real; without a display they use Qt's offscreen platform.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc == 4 && std::strncmp(argv[1], kChildFlag, std::strlen(kChildFlag)) == 0) {
    std::string kind = argv[1] + std::strlen(kChildFlag);
    int fd = std::atoi(argv[2]);
    int childArgc = 1;
    if (kind == "bare") return bareChild(childArgc, argv, fd);
    if (kind == "assistant") return assistantChild(childArgc, argv, fd, argv[3]);
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
