// The demo's tour of the assistant where no one can click: the program's start on the sample
// medium with the simulator's demo scenario, walked screen by screen along the road of a
// wireless machine, with a picture of the window at every screen. The pictures go to the folder
// given; what vtsim recorded is printed at the end.

#include <cstdio>
#include <string>

#include "assistant/e2e/assistant_run.h"
#include "assistant/screens/screen_names.h"

namespace {

using vt::e2e::AssistantRun;

class Tour {
 public:
  Tour(AssistantRun& run, std::string folder) : run_(run), folder_(std::move(folder)) {}

  // Waits for the screen and photographs the window; false when it does not come.
  bool at(const std::string& screen) {
    if (!run_.waitForScreen(screen)) {
      std::fprintf(stderr, "demo tour: %s did not come (on %s)\n", screen.c_str(),
                   run_.screen().c_str());
      return false;
    }
    run_.waitFor([] { return false; }, std::chrono::milliseconds(300));  // painted
    std::string path = folder_ + "/" + std::to_string(++shots_) + "-" + screen + ".png";
    if (!run_.grab(path)) return false;
    std::printf("  %s\n", path.c_str());
    return true;
  }

 private:
  AssistantRun& run_;
  std::string folder_;
  int shots_ = 0;
};

bool walk(AssistantRun& run, Tour& tour) {
  if (!run.simulatorReady() || !run.start()) return false;
  if (!tour.at(vt::kLogAgreementView)) return false;
  run.agree(false);
  if (!tour.at(vt::kModelListView)) return false;
  run.chooseModel("Vantrel ZX-350");
  if (!tour.at(vt::kConnectionTypeView)) return false;
  run.chooseConnectionRow("Wireless LAN");
  if (!run.waitFor([&] { return !run.deviceRows().empty(); }) || !tour.at(vt::kChooseDeviceView))
    return false;
  run.chooseDevice("Vantrel ZX-350 wireless");
  run.clickNext();
  if (!tour.at(vt::kAppStoreView)) return false;
  run.clickButton("appStoreButton");
  run.clickNext();
  if (!tour.at(vt::kZEBLogSettingView)) return false;
  run.clickNext();
  if (!tour.at(vt::kFirmUpdateView)) return false;
  run.clickNext();
  if (!tour.at(vt::kSetupCompleteView)) return false;
  run.clickNext();
  return run.waitForExit() && run.exitStatus() == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demo_tour FOLDER\n");
    return 2;
  }
  std::string folder = argv[1];
  bool walked = false;
  {
    AssistantRun run("demo");
    run.setFirmwareAnswer(vt::e2e::firmwareOffer("ZX-350"));
    Tour tour(run, folder);
    std::printf("Screens of the assistant:\n");
    walked = walk(run, tour);
    std::printf("What vtsim recorded:\n");
    for (const std::string& line : run.simulatorLog()) std::printf("  %s\n", line.c_str());
  }
  return walked ? 0 : 1;
}
