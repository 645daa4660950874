// The demo's tour of the USB wireless setup wizard where no one can click: the staged TAVO on
// vtsim's tour scenario (sim/scenarios/usb-wireless-tour.plist), walked through every screen and
// dialog with a picture of each in the folder given; then a second start on a machine without
// the wireless option for its dialog. The machine's waits are real: the tour takes minutes.

#include <cstdio>
#include <string>

#include "foundation/plist.h"
#include "foundation/test_folder.h"
#include "gui/testing/program_run.h"

namespace {

using std::chrono::seconds;
using vt::Dict;
using vt::e2e::ProgramRun;

const std::string kScenario = std::string(SCENARIOS_DIR) + "/usb-wireless-tour.plist";

class Tour {
 public:
  // Pictures are numbered on from firstShot.
  Tour(ProgramRun& run, std::string folder, int firstShot = 1)
      : run_(run), folder_(std::move(folder)), shots_(firstShot - 1),
        texts_(vt::readPlistDict(run.bundleResourcePath("en.lproj/Localizable.plist"))) {}

  std::string text(const std::string& key) const { return texts_.text(key, key); }
  Dict state() const { return run_.control("State").value_or(Dict()); }
  bool request(const std::string& name, Dict arguments = {}) const {
    std::optional<Dict> reply = run_.control(name, std::move(arguments));
    return reply && reply->boolean("Done", false);
  }

  // Waits until the screen takes input, then photographs the window.
  bool at(const std::string& screen) {
    bool came = ProgramRun::waitFor(
        [&] {
          Dict s = state();
          return s.text("Screen") == screen && !s.boolean("Pausing", true) &&
                 !s.boolean("Progress", true) && s.text("Dialog").empty();
        },
        seconds(150));
    if (!came) return fail(screen);
    return shoot(screen);
  }
  // Waits for the dialog (or the progress dialog, "TAVO9905") and photographs it.
  bool dialog(const std::string& code) {
    bool came = ProgramRun::waitFor(
        [&] {
          Dict s = state();
          return code == "TAVO9905" ? s.boolean("Progress", false) : s.text("Dialog") == code;
        },
        seconds(150));
    if (!came) return fail(code);
    return shoot(code);
  }
  bool answer(const std::string& buttonKey) {
    return request("AnswerDialog", Dict{{"Button", buttonKey}});
  }

 private:
  bool shoot(const std::string& name) {
    ProgramRun::waitFor([] { return false; }, std::chrono::milliseconds(300));  // painted
    std::string path = folder_ + "/" + "TAVO-" + std::to_string(++shots_) + "-" + name + ".png";
    if (!request("Grab", Dict{{"Path", path}})) return fail(name + " (picture)");
    std::printf("  %s\n", path.c_str());
    return true;
  }
  bool fail(const std::string& what) const {
    std::fprintf(stderr, "TAVO tour: %s did not come (on %s)\n", what.c_str(),
                 state().text("Screen").c_str());
    return false;
  }

  ProgramRun& run_;
  std::string folder_;
  int shots_;
  Dict texts_;

 public:
  int shots() const { return shots_; }
};

bool walk(ProgramRun& run, Tour& t) {
  if (!run.simulatorReady() || !run.launch({"-modelZX-120", "-title"})) return false;
  if (!t.at("TAVO101") || !t.request("ClickNext")) return false;
  // The list asks the machine; the computer's own network is offered once the list is in.
  if (!t.dialog("TAVO9905") || !t.at("TAVO202")) return false;
  if (!t.request("ChooseItem", Dict{{"Text", t.text("WS51000070")}}) || !t.request("ClickNext"))
    return false;
  if (!t.at("TAVO301")) return false;
  // An open network asks first.
  if (!t.request("ChooseRow", Dict{{"Text", "Guest"}}) || !t.request("ClickNext")) return false;
  if (!t.dialog("TAVO9902") || !t.answer("WS99010020")) return false;
  // A WEP network: a key of the wrong length, then a good one.
  if (!t.at("TAVO301") || !t.request("ChooseRow", Dict{{"Text", "OldWEP"}}) ||
      !t.request("ClickNext"))
    return false;
  if (!t.at("TAVO302") || !t.request("TypeText", Dict{{"Text", "abc"}}) ||
      !t.request("ClickNext"))
    return false;
  if (!t.dialog("TAVO9904") || !t.answer("WS99010010")) return false;
  if (!t.request("TypeText", Dict{{"Text", "12345"}}) || !t.at("TAVO302") ||
      !t.request("ClickNext"))
    return false;
  if (!t.at("TAVO401") || !t.request("ClickButton", Dict{{"Text", t.text("WS07000270")}}))
    return false;
  if (!t.at("TAVO402") || !t.request("ClickNext") || !t.at("TAVO401")) return false;
  // Back to the list, and a network typed by hand with an enterprise method.
  if (!t.request("ClickBack") || !t.at("TAVO302") || !t.request("ClickBack") || !t.at("TAVO301"))
    return false;
  if (!t.request("ClickButton", Dict{{"Text", t.text("WS99010100")}}) || !t.at("TAVO306"))
    return false;
  if (!t.request("TypeText", Dict{{"Text", "Lab"}}) || !t.request("ClickNext")) return false;
  if (!t.at("TAVO303") || !t.request("ChooseItem", Dict{{"Text", t.text("WS99020170")}}) ||
      !t.request("ClickNext"))
    return false;
  if (!t.at("TAVO304") || !t.request("ClickNext") || !t.at("TAVO305")) return false;
  if (!t.request("TypeText", Dict{{"Text", "printer"}, {"Index", 0}}) ||
      !t.request("TypeText", Dict{{"Text", "secret"}, {"Index", 1}}) || !t.request("ClickNext"))
    return false;
  if (!t.at("TAVO401") || !t.request("ClickCancel")) return false;
  if (!t.dialog("TAVO9901") || !t.answer("WS99010090")) return false;
  // The machine refuses the setting with its report code 4.
  if (!t.at("TAVO401") || !t.request("ClickNext") || !t.at("TAVO403")) return false;
  if (!t.request("ClickNext") || !t.at("TAVO301")) return false;
  // Unplugged: the next search finds nothing.
  if (!run.simulatorControl("Unplug", Dict{{"Name", "zx120"}})) return false;
  if (!t.request("ClickButton", Dict{{"Text", t.text("WS99010070")}})) return false;
  if (!t.dialog("TAVO9903") || !t.answer("WS99010010") || !t.at("TAVO301")) return false;
  return t.request("CloseWindow") && run.waitForExit();
}

// The machine without the wireless option: its dialog, before any window.
bool withoutOption(const std::string& folder, int firstShot) {
  vt::TestFolder scenarioFolder;
  Dict scenario = vt::readPlistDict(kScenario);
  vt::Array printers = *scenario.array("USBPrinters");
  Dict printer = *printers[0].asDict();
  Dict wireless = *printer.dict("Wireless");
  wireless.set("Option", false);
  printer.set("Wireless", std::move(wireless));
  printers[0] = vt::Value(std::move(printer));
  scenario.set("USBPrinters", std::move(printers));
  const std::string path = scenarioFolder.path("without-option.plist");
  if (!vt::writePlistAtomically(path, scenario)) return false;
  ProgramRun run(path, MEDIUM_PATH, TAVO_BUNDLE_IN_MEDIUM);
  Tour t(run, folder, firstShot);
  return run.simulatorReady() && run.launch({"-modelZX-120"}) && t.dialog("TAVO9906") &&
         t.answer("WS99010010") && run.waitForExit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tavo_demo_tour FOLDER\n");
    return 2;
  }
  std::string folder = argv[1];
  bool walked = false;
  int shots = 0;
  {
    ProgramRun run(kScenario, MEDIUM_PATH, TAVO_BUNDLE_IN_MEDIUM);
    Tour tour(run, folder);
    std::printf("Screens and dialogs of TAVO:\n");
    walked = walk(run, tour);
    shots = tour.shots();
    std::printf("What vtsim recorded:\n");
    for (const std::string& line : run.simulatorLog()) std::printf("  %s\n", line.c_str());
  }
  return walked && withoutOption(folder, shots + 1) ? 0 : 1;
}
