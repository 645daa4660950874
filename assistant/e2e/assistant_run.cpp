#include "assistant/e2e/assistant_run.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTableWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "assistant/screens/connection_type_view.h"
#include "foundation/bundle.h"
#include "foundation/files.h"
#include "foundation/plist.h"
#include "foundation/process.h"
#include "foundation/run_loop.h"
#include "platform/simulator/platform_selection.h"
#include "platform/simulator/sim_channel.h"

namespace vt::e2e {
namespace {

using std::chrono::milliseconds;

std::string shownText(const QTableWidget* table, int row, int column) {
  const QTableWidgetItem* item = table->item(row, column);
  return item ? item->text().toStdString() : std::string();
}

}  // namespace

std::string firmwareOffer(const std::string& model) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><ResponseInfo><ModelInfo><Name>" + model +
         "</Name><Description>d</Description><FirmInfo><Id>MAIN</Id><DisplayVersion>1.30"
         "</DisplayVersion><FirmupdateTool><Jump>https://download.vantrel.example/tool/"
         "FWUpdate.dmg</Jump></FirmupdateTool></FirmInfo></ModelInfo></ResponseInfo>";
}

AssistantRun::AssistantRun(const std::string& scenario) {
  // The user's folders (the agreement, the analytics spool) stay inside the run.
  for (const char* name :
       {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"})
    setenv(name, folder_.path(name).c_str(), 1);

  socketPath_ = folder_.path("vtsim.sock");
  std::optional<pid_t> pid = startProcess(
      VTSIM_PATH, {"serve", std::string(SCENARIOS_DIR) + "/" + scenario + ".plist", socketPath_});
  if (pid) simulator_ = *pid;
  platform::simulator::SimChannel channel(socketPath_);
  for (int i = 0; pid && i < 500 && !simulatorReady_; ++i) {
    simulatorReady_ = channel.request("Ping").has_value();
    if (!simulatorReady_) clock().sleepFor(milliseconds(20));
  }

  web_.server().Post("/deploy",
                     [](const httplib::Request&, httplib::Response& r) { r.status = 200; });
  web_.server().Get("/notice", [](const httplib::Request&, httplib::Response& r) {
    r.set_content("<html>notice</html>", "text/html");
  });
  web_.server().Post("/notice", [this](const httplib::Request&, httplib::Response& r) {
    std::unique_lock lock(firmwareAnswerMutex_);
    std::string answer = firmwareAnswer_;
    Duration delay = firmwareDelay_;
    lock.unlock();
    clock().sleepFor(delay);
    r.set_content(answer, "text/xml");
  });

  // The staged medium, bound to this simulator, its web addresses on the loopback server.
  namespace fs = std::filesystem;
  std::error_code error;
  fs::copy(MEDIUM_PATH, folder_.path("medium"), fs::copy_options::recursive, error);
  writePlistAtomically(mediumPath("LumoraOSX/Resources/Platform.plist"),
                       Dict{{"Platform", "Simulator"}, {"SocketPath", socketPath_}});
  std::string urlSettingPath = mediumPath("LumoraOSX/Resources/URLSetting.plist");
  Dict urlSettings = readPlistDict(urlSettingPath);
  urlSettings.set("kOMBaseURLDeployPath", web_.url("/deploy"));
  urlSettings.set("kOMBaseURLDevelopmentPath", web_.url("/development"));
  urlSettings.set("kVTFirmUpdateCheckControllerServerURL", web_.url("/notice"));
  writePlistAtomically(urlSettingPath, urlSettings);
  fs::copy_file(SKYLOOM_STAND_IN, mediumPath("Utilities/Skyloom/Skyloom"), error);
  setWirelessWizardStatus(0);

  // What the program's main does first.
  Bundle::setMainPath(mediumPath("LumoraOSX"));
  platform::installPlatformBackends(platform::readPlatformChoice(Bundle::main()));

  QObject::connect(&alertTimer_, &QTimer::timeout, [this] { answerAlerts(); });
  alertTimer_.start(50);
}

AssistantRun::~AssistantRun() {
  alertTimer_.stop();
  navigator_.reset();
  Bundle::setMainPath("");
  if (simulator_ > 0) {
    platform::simulator::SimChannel(socketPath_).request("Stop");
    waitProcess(simulator_);
  }
}

bool AssistantRun::start() {
  LumoraOSXAppDelegate::Services services = LumoraOSXAppDelegate::defaultServices();
  services.terminate = [this](int status) { terminations_.push_back(status); };
  navigator_ = std::make_unique<LumoraOSXAppDelegate>(services);
  navigator_->awakeFromNib();
  if (!navigator_->applicationWillFinishLaunching()) return false;
  navigator_->window().show();
  navigator_->applicationDidFinishLaunching();
  return true;
}

std::string AssistantRun::screen() {
  Screen* s = navigator_ ? navigator_->currentScreen() : nullptr;
  return s ? s->layoutName() : "";
}

bool AssistantRun::waitFor(const std::function<bool()>& condition, Duration limit) {
  TimePoint deadline = clock().now() + limit;
  while (!condition()) {
    if (clock().now() >= deadline) return false;
    RunLoop::main().runFor(milliseconds(20));
  }
  return true;
}

bool AssistantRun::waitForScreen(const std::string& layoutName, Duration limit) {
  return waitFor([&] { return screen() == layoutName; }, limit);
}

void AssistantRun::clickNext() {
  // The button is pressed once it is enabled, as a user would.
  waitFor([this] { return navigator_->rightMostButton()->isEnabled(); }, std::chrono::seconds(30));
  navigator_->rightMostButton()->click();
}

bool AssistantRun::clickButton(const std::string& name) {
  Screen* s = navigator_->currentScreen();
  auto* button = s ? s->findChild<QAbstractButton*>(QString::fromStdString(name)) : nullptr;
  if (!button) return false;
  button->click();
  return true;
}

void AssistantRun::agree(bool recordUsage) {
  Screen* s = navigator_->currentScreen();
  if (!s) return;
  if (auto* agree = s->findChild<QCheckBox*>("agreeCheckBoxButton")) agree->click();
  auto* log = s->findChild<QCheckBox*>("logCheckBoxButton");
  if (log && log->isChecked() != recordUsage) log->click();
  clickNext();
}

void AssistantRun::chooseModel(const std::string& model) {
  auto* table = navigator_->currentScreen()->findChild<QTableWidget*>("modelListView");
  for (int row = 0; table && row < table->rowCount(); ++row)
    if (shownText(table, row, 0) == model) table->selectRow(row);
  clickNext();
}

bool AssistantRun::chooseConnectionRow(const std::string& text) {
  for (QRadioButton* row :
       static_cast<ConnectionTypeView*>(navigator_->currentScreen())->radioRows()) {
    if (row->text().toStdString() != text) continue;
    row->click();
    clickNext();
    return true;
  }
  return false;
}

std::vector<std::string> AssistantRun::deviceRows() {
  std::vector<std::string> rows;
  Screen* s = navigator_->currentScreen();
  auto* table = s ? s->findChild<QTableWidget*>("deviceListView") : nullptr;
  for (int row = 0; table && row < table->rowCount(); ++row)
    rows.push_back(shownText(table, row, 0));
  return rows;
}

bool AssistantRun::chooseDevice(const std::string& shownName) {
  auto* table = navigator_->currentScreen()->findChild<QTableWidget*>("deviceListView");
  for (int row = 0; table && row < table->rowCount(); ++row) {
    if (shownText(table, row, 0) != shownName) continue;
    table->selectRow(row);
    return true;
  }
  return false;
}

void AssistantRun::answerAlerts() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (!box || !box->isVisible()) continue;
    const QList<QAbstractButton*> buttons = box->buttons();
    QAbstractButton* chosen = nullptr;
    for (QAbstractButton* b : buttons)
      if (!chosen && (!alertButton_ || b->text().toStdString() == *alertButton_)) chosen = b;
    if (!chosen) continue;
    alerts_.push_back(box->text().toStdString() + "\n" + box->informativeText().toStdString());
    chosen->click();
  }
}

bool AssistantRun::control(const std::string& request, const std::string& machine) {
  std::optional<Dict> reply =
      platform::simulator::SimChannel(socketPath_).request(request, Dict{{"Name", machine}});
  return reply && !reply->contains("Error");
}

std::vector<std::string> AssistantRun::simulatorLog() const {
  std::vector<std::string> lines;
  std::optional<Dict> reply = platform::simulator::SimChannel(socketPath_).request("Log");
  if (const Array* list = reply ? reply->array("Lines") : nullptr) {
    for (const Value& v : *list)
      if (v.asText()) lines.push_back(*v.asText());
  }
  return lines;
}

bool AssistantRun::simulatorLogged(const std::string& prefix) const {
  for (const std::string& line : simulatorLog())
    if (line.rfind(prefix, 0) == 0) return true;
  return false;
}

std::vector<std::string> AssistantRun::webRequests() const {
  std::vector<std::string> lines;
  for (const auto& r : web_.requests()) lines.push_back(r.method + " " + r.path);
  return lines;
}

void AssistantRun::setFirmwareAnswer(std::string xml, Duration delay) {
  std::lock_guard lock(firmwareAnswerMutex_);
  firmwareAnswer_ = std::move(xml);
  firmwareDelay_ = delay;
}

void AssistantRun::setWirelessWizardStatus(int status) {
  writeFileAtomically(mediumPath("Utilities/Skyloom/status"), std::to_string(status));
}

std::vector<std::string> AssistantRun::wirelessWizardArguments() const {
  std::vector<std::string> lines;
  std::ifstream in(mediumPath("Utilities/Skyloom/arguments"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace vt::e2e
