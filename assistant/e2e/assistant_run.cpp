#include "assistant/e2e/assistant_run.h"

#include <filesystem>
#include <fstream>

#include "assistant/screens/screen_names.h"
#include "foundation/files.h"
#include "foundation/plist.h"

namespace vt::e2e {

// The model name is inserted as it is, so it must not contain characters that XML reserves.
std::string firmwareOffer(const std::string& model) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><ResponseInfo><ModelInfo><Name>" + model +
         "</Name><Description>d</Description><FirmInfo><Id>MAIN</Id><DisplayVersion>1.30"
         "</DisplayVersion><FirmupdateTool><Jump>https://download.vantrel.example/tool/"
         "FWUpdate.dmg</Jump></FirmupdateTool></FirmInfo></ModelInfo></ResponseInfo>";
}

AssistantRun::AssistantRun(const std::string& scenario, WirelessWizard wizard)
    : run_(scenario.starts_with("/") ? scenario
                                     : std::string(SCENARIOS_DIR) + "/" + scenario + ".plist",
           MEDIUM_PATH, "LumoraOSX") {
  LoopbackHttpServer& web = run_.web();
  web.server().Post("/deploy",
                    [](const httplib::Request&, httplib::Response& r) { r.status = 200; });
  web.server().Get("/notice", [](const httplib::Request&, httplib::Response& r) {
    r.set_content("<html>notice</html>", "text/html");
  });
  web.server().Post("/notice", [this](const httplib::Request&, httplib::Response& r) {
    // The answer and delay are copied under the lock, which is released before the sleep.
    // Otherwise a 12-second delay would also block setFirmwareAnswer for that long. A request
    // already waiting keeps the answer it copied.
    std::unique_lock lock(firmwareAnswerMutex_);
    std::string answer = firmwareAnswer_;
    Duration delay = firmwareDelay_;
    lock.unlock();
    clock().sleepFor(delay);
    r.set_content(answer, "text/xml");
  });

  // The medium's web addresses on the loopback server; the wizard's stand-in in its bundle, or
  // the staged wizard on the same simulator.
  std::string urlSettingPath = run_.bundleResourcePath("URLSetting.plist");
  // Read, changed and written back, so the medium's other settings stay as they are.
  Dict urlSettings = readPlistDict(urlSettingPath);
  urlSettings.set("kOMBaseURLDeployPath", web.url("/deploy"));
  urlSettings.set("kOMBaseURLDevelopmentPath", web.url("/development"));
  urlSettings.set("kVTFirmUpdateCheckControllerServerURL", web.url("/notice"));
  writePlistAtomically(urlSettingPath, urlSettings);
  if (wizard == WirelessWizard::Staged) {
    run_.prepareBundle("Utilities/Skyloom");
    return;
  }
  std::error_code error;
  std::filesystem::copy_file(SKYLOOM_STAND_IN, mediumPath("Utilities/Skyloom/Skyloom"),
                             std::filesystem::copy_options::overwrite_existing, error);
  setWirelessWizardStatus(0);
}

// False covers both a refused request and a missing reply, so callers can simply repeat it while
// the program is not ready.
bool AssistantRun::request(const std::string& name, Dict arguments) {
  std::optional<Dict> reply = run_.control(name, std::move(arguments));
  return reply && reply->boolean("Done");
}

// All fields come from one reply and so describe the same moment; separate calls may see different
// ones.
std::optional<AssistantRun::State> AssistantRun::state() const {
  std::optional<Dict> reply = run_.control("State");
  if (!reply || !reply->contains("Screen")) return std::nullopt;
  State s;
  s.screen = reply->text("Screen");
  s.nextEnabled = reply->boolean("NextEnabled");
  s.searchWaiting = reply->boolean("SearchWaiting");
  s.skyloomRunning = reply->boolean("SkyloomRunning");
  s.busy = reply->boolean("Busy");
  s.coverText = reply->text("CoverText");
  s.printQueueText = reply->text("PrintQueueText");
  s.deviceRows = reply->texts("DeviceRows");
  return s;
}

// Empty while no state can be had, which lets waitForScreen keep polling through the program's
// start.
std::string AssistantRun::screen() const {
  std::optional<State> s = state();
  return s ? s->screen : "";
}

bool AssistantRun::waitForScreen(const std::string& layoutName, Duration limit) {
  return waitFor([&] { return screen() == layoutName; }, limit);
}

// The wait's outcome is not returned; a button that stays disabled shows in the caller's next wait
// for a screen.
void AssistantRun::clickNext() {
  // The button is pressed once it is enabled, as a user would.
  waitFor([this] { return request("ClickNext"); });
}

bool AssistantRun::clickButton(const std::string& name) {
  return request("ClickButton", Dict{{"Name", name}});
}

void AssistantRun::agree(bool recordUsage) {
  request("Agree", Dict{{"RecordUsage", recordUsage}});
  clickNext();
}

void AssistantRun::chooseModel(const std::string& model) {
  request("ChooseModel", Dict{{"Model", model}});
  clickNext();
}

bool AssistantRun::chooseConnectionRow(const std::string& text) {
  if (!request("ChooseConnectionRow", Dict{{"Text", text}})) return false;
  clickNext();
  return true;
}

// Stops at the first step that fails. It needs a model that reaches the connection screen: a
// USB-only one goes straight to the search, and this returns false.
bool AssistantRun::startAndChoose(const std::string& model, const std::string& connectionRow) {
  if (!start() || !waitForScreen(kLogAgreementView)) return false;
  agree(false);
  if (!waitForScreen(kModelListView)) return false;
  chooseModel(model);
  return waitForScreen(kConnectionTypeView) && chooseConnectionRow(connectionRow);
}

std::vector<std::string> AssistantRun::deviceRows() const {
  std::optional<State> s = state();
  return s ? s->deviceRows : std::vector<std::string>{};
}

// Selects only; unlike chooseConnectionRow, it leaves pressing Next to the caller.
bool AssistantRun::chooseDevice(const std::string& shownName) {
  return request("ChooseDevice", Dict{{"Name", shownName}});
}

bool AssistantRun::grab(const std::string& path) {
  return request("Grab", Dict{{"Path", path}});
}

bool AssistantRun::showAbout() {
  return request("ShowAbout");
}

bool AssistantRun::grabModal(const std::string& path) {
  return request("GrabModal", Dict{{"Path", path}});
}

bool AssistantRun::closeModal() {
  return request("CloseModal");
}

// Without a text, "Button" is left out rather than sent empty.
void AssistantRun::answerAlertsWith(std::optional<std::string> buttonText) {
  Dict arguments;
  if (buttonText) arguments.set("Button", *buttonText);
  run_.control("AnswerAlertsWith", std::move(arguments));
}

std::vector<std::string> AssistantRun::alertsShown() const {
  std::optional<Dict> reply = run_.control("Alerts");
  return reply ? reply->texts("Alerts") : std::vector<std::string>{};
}

// Goes to the simulator, not the program, so a machine can be withdrawn before start().
bool AssistantRun::control(const std::string& request, const std::string& machine) {
  return run_.simulatorControl(request, Dict{{"Name", machine}});
}

// An abnormal end gives -1, which keeps it apart from status 0 and from the empty result when
// there is no end to report.
std::optional<int> AssistantRun::exitStatus() {
  std::optional<ProcessResult> end = run_.exit();
  if (!end) return std::nullopt;
  return end->exitedNormally() ? end->exitStatus : -1;
}

void AssistantRun::setFirmwareAnswer(std::string xml, Duration delay) {
  std::lock_guard lock(firmwareAnswerMutex_);
  firmwareAnswer_ = std::move(xml);
  firmwareDelay_ = delay;
}

void AssistantRun::setWirelessWizardStatus(int status) {
  writeFileAtomically(mediumPath("Utilities/Skyloom/status"), std::to_string(status));
}

// An earlier release file is removed first, so that it cannot count for the new hold.
void AssistantRun::holdWirelessWizard() {
  std::error_code error;
  std::filesystem::remove(mediumPath("Utilities/Skyloom/release"), error);
  writeFileAtomically(mediumPath("Utilities/Skyloom/hold"), "");
}

void AssistantRun::releaseWirelessWizard() {
  writeFileAtomically(mediumPath("Utilities/Skyloom/release"), "");
}

std::vector<std::string> AssistantRun::wirelessWizardArguments() const {
  std::vector<std::string> lines;
  std::ifstream in(mediumPath("Utilities/Skyloom/arguments"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace vt::e2e
