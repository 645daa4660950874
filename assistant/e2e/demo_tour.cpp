// The demo's tour of the assistant where no one can click: the program's start on the sample
// medium with the simulator's demo scenario, walked screen by screen along the road of a
// wireless machine that joins the network only through the wireless setup wizard, with a
// picture of the window at every screen, of the About box, and of the window while it waits
// (the wizard open, the installer running).
// The pictures go to the folder given; what vtsim recorded is printed at the end.

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "assistant/e2e/assistant_run.h"
#include "assistant/screens/screen_names.h"

namespace {

using vt::e2e::AssistantRun;

class Tour {
 public:
  Tour(AssistantRun& run, std::string folder) : run_(run), folder_(std::move(folder)) {}

  // Waits for the screen, shown and taking input, and photographs the window; false when it
  // does not come.
  bool at(const std::string& screen) {
    return when(
        [&](const AssistantRun::State& s) {
          return s.screen == screen && s.coverText.empty() && !s.busy;
        },
        screen);
  }

  // Waits until the window shows the state and photographs it; false when it does not come.
  bool when(const std::function<bool(const AssistantRun::State&)>& shows, const std::string& name) {
    if (!run_.waitFor([&] {
          std::optional<AssistantRun::State> state = run_.state();
          return state && shows(*state);
        })) {
      std::fprintf(stderr, "demo tour: %s did not come (on %s)\n", name.c_str(),
                   run_.screen().c_str());
      return false;
    }
    return shoot(name);
  }

  // The About box of the application menu, photographed and closed.
  bool about() {
    std::string path = next("About");
    run_.answerAlertsWith("");  // no button has this text: the box stays until it is closed
    bool shown = run_.showAbout() && run_.waitFor([&] { return run_.grabModal(path); });
    bool closed = shown && run_.closeModal();
    run_.answerAlertsWith(std::nullopt);
    if (!shown) std::fprintf(stderr, "demo tour: the About box did not come\n");
    if (shown) std::printf("  %s\n", path.c_str());
    return closed;
  }

 private:
  std::string next(const std::string& name) {
    return folder_ + "/" + std::to_string(++shots_) + "-" + name + ".png";
  }

  bool shoot(const std::string& name) {
    run_.waitFor([] { return false; }, std::chrono::milliseconds(300));  // painted
    std::string path = next(name);
    if (!run_.grab(path)) return false;
    std::printf("  %s\n", path.c_str());
    return true;
  }

  AssistantRun& run_;
  std::string folder_;
  int shots_ = 0;
};

bool walk(AssistantRun& run, Tour& tour) {
  using State = AssistantRun::State;
  if (!run.simulatorReady() || !run.start()) return false;
  if (!tour.at(vt::kLogAgreementView)) return false;
  if (!tour.about()) return false;
  run.agree(false);
  if (!tour.at(vt::kModelListView)) return false;
  run.chooseModel("Vantrel ZX-350");
  if (!tour.at(vt::kConnectionTypeView)) return false;
  // The machine is not on the network yet: the search finds nothing and the wireless setup
  // wizard opens; the assistant's window stays, saying so, until the wizard ends.
  if (!run.control("Withdraw", "zx350-wireless")) return false;
  run.holdWirelessWizard();
  run.chooseConnectionRow("Wireless LAN");
  if (!tour.when([](const State& s) { return s.skyloomRunning && !s.coverText.empty(); },
                 "WirelessWizardOpen"))
    return false;
  if (!run.control("Announce", "zx350-wireless")) return false;
  run.releaseWirelessWizard();
  if (!run.waitFor([&] { return !run.deviceRows().empty(); }) || !tour.at(vt::kChooseDeviceView))
    return false;
  run.chooseDevice("Vantrel ZX-350 wireless");
  run.clickNext();
  if (!tour.at(vt::kAppStoreView)) return false;
  run.clickButton("appStoreButton");
  run.clickNext();
  // The driver package installs: the window waits, saying so, and takes no input.
  if (!tour.when([](const State& s) { return s.busy && !s.coverText.empty(); },
                 "InstallingTheDriver"))
    return false;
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
