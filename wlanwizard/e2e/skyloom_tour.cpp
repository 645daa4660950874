// The demo's tour of the wireless wizard where no one can click: Skyloom from the sample medium
// on the simulator's demo scenario, in its window-message mode, which steps through every
// window; a picture of each goes to the folder given, then one of the window while TAVO runs.

#include <cstdio>
#include <string>

#include "wlanwizard/e2e/skyloom_run.h"

namespace {

using vt::e2e::ProgramRun;
using vt::e2e::SkyloomControl;

bool shoot(const SkyloomControl& wizard, const std::string& folder, int n,
           const std::string& name) {
  ProgramRun::waitFor([] { return false; }, std::chrono::milliseconds(300));  // painted
  std::string path = folder + "/skyloom-" + (n < 10 ? "0" : "") + std::to_string(n) + "-" +
                     name + ".png";
  if (!wizard.grab(path)) return false;
  std::printf("  %s\n", path.c_str());
  return true;
}

bool tour(const std::string& folder) {
  ProgramRun run(std::string(SCENARIOS_DIR) + "/demo.plist", MEDIUM_PATH,
                 vt::e2e::kSkyloomBundle);
  if (!run.simulatorReady() || !run.launch({"-installer", "-debugWindowMessage"})) return false;
  SkyloomControl wizard = vt::e2e::skyloomLaunchedBy(run);
  for (int code = 2; code <= 29; ++code) {
    std::optional<SkyloomControl::State> s = wizard.state();
    if (!s) return false;
    if (!shoot(wizard, folder, code, s->window)) return false;
    if (code < 29 && !wizard.clickWindowButton("debugNextButton")) return false;
    ProgramRun::waitFor([&] {
      std::optional<SkyloomControl::State> now = wizard.state();
      return now && now->debugLabel != s->debugLabel;
    });
  }
  return true;
}

// The wizard while TAVO is open: a held stand-in in TAVO's place, a machine plugged in at UC1.
bool tavoOpen(const std::string& folder) {
  ProgramRun run(std::string(SCENARIOS_DIR) + "/wireless-setup-by-usb.plist", MEDIUM_PATH,
                 vt::e2e::kSkyloomBundle);
  if (!vt::e2e::placeTAVOStandIn(run, 1)) return false;
  vt::e2e::holdTAVOStandIn(run);
  if (!run.simulatorReady() || !run.launch({"-installer"})) return false;
  SkyloomControl wizard = vt::e2e::skyloomLaunchedBy(run);
  if (!wizard.waitForWindow("SW_USB") || !wizard.choose(0) || !wizard.click("next") ||
      !wizard.waitForWindow("UC1"))
    return false;
  run.simulatorControl("Plug", vt::Dict{{"Name", "zx350"}});
  if (!ProgramRun::waitFor([&] {
        std::optional<SkyloomControl::State> s = wizard.state();
        return s && s->tavoCover;
      }))
    return false;
  bool shot = shoot(wizard, folder, 30, "TAVO-open");
  vt::e2e::releaseTAVOStandIn(run);
  return shot;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: skyloom_tour FOLDER\n");
    return 2;
  }
  std::printf("Windows of the wireless setup wizard:\n");
  bool done = tour(argv[1]) && tavoOpen(argv[1]);
  if (!done) std::fprintf(stderr, "skyloom tour: a window did not come\n");
  return done ? 0 : 1;
}
