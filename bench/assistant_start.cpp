// The assistant's start beside bare Qt windows, each a program of its own started the same way
// (fork and exec) on Qt's offscreen platform. The assistant's child (assistant_start_child, linked
// like the LumoraOSX program) runs the program's own start code until its first screen is exposed;
// the bare child (bare_window_child, linked with Qt Widgets only) shows one empty window, and once
// more a window with one paragraph of text, the floor for any screen that shows text. Each child
// tells the parent through a pipe the moment its window is shown, so the time runs from the start
// of the process (library loading included) to the first screen; the peak memory is the child's
// maximum resident set. Counters: the times and peaks, the assistant's ratios to the empty window
// (goal: 1.2 or less for each) and to the window with text.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "assistant/catalog/testing/test_medium.h"
#include "assistant/screens/testing/screen_resources.h"

namespace {

using Steady = std::chrono::steady_clock;

struct ChildRun {
  double seconds = 0;
  double peakMegabytes = 0;
  bool ok = false;
};

// Runs the child program with the pipe's descriptor and the extra argument, if any.
ChildRun runChild(const char* program, const std::string& extra) {
  ChildRun run;
  int fds[2];
  if (pipe(fds) != 0) return run;
  Steady::time_point start = Steady::now();
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string fd = std::to_string(fds[1]);
    if (extra.empty()) {
      execl(program, program, fd.c_str(), nullptr);
    } else {
      execl(program, program, fd.c_str(), extra.c_str(), nullptr);
    }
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
  std::vector<double> bareTime, bareMemory, textTime, textMemory, assistantTime, assistantMemory;
  for (auto _ : state) {
    ChildRun bare = runChild(BARE_WINDOW_CHILD, "");
    ChildRun text = runChild(BARE_WINDOW_CHILD, "text");
    ChildRun assistant = runChild(ASSISTANT_START_CHILD, medium.root());
    if (!bare.ok || !text.ok || !assistant.ok) {
      state.SkipWithError("a child did not show its window");
      return;
    }
    bareTime.push_back(bare.seconds);
    bareMemory.push_back(bare.peakMegabytes);
    textTime.push_back(text.seconds);
    textMemory.push_back(text.peakMegabytes);
    assistantTime.push_back(assistant.seconds);
    assistantMemory.push_back(assistant.peakMegabytes);
    state.SetIterationTime(assistant.seconds);
  }
  double bt = median(bareTime), am = median(assistantMemory), bm = median(bareMemory);
  double at = median(assistantTime), tt = median(textTime), tm = median(textMemory);
  state.counters["bare_ms"] = bt * 1000;
  state.counters["assistant_ms"] = at * 1000;
  state.counters["time_ratio"] = at / bt;
  state.counters["bare_peak_mb"] = bm;
  state.counters["assistant_peak_mb"] = am;
  state.counters["memory_ratio"] = am / bm;
  state.counters["text_ms"] = tt * 1000;
  state.counters["text_peak_mb"] = tm;
  state.counters["time_ratio_to_text"] = at / tt;
  state.counters["memory_ratio_to_text"] = am / tm;
}
BENCHMARK(BM_AssistantStartBesideBareWindow)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The windows are real; without a display they use Qt's offscreen platform.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
