#include "wlanwizard/main/vt_wireless_wiz_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "foundation/bundle.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/plist.h"
#include "foundation/run_loop.h"
#include "foundation/test_folder.h"
#include "platform/fake/fake_system.h"
#include "sim/fake/fake_usb.h"
#include "sim/fake/fake_wifi.h"
#include "wlanwizard/flow/window_codes.h"

namespace vt {
namespace {

using ::testing::ElementsAre;
using std::chrono::milliseconds;
namespace fs = std::filesystem;

// A WLAN assistant that records what it is asked.
struct RecordingStarter : WLANAssistantStarter {
  // Shared with the fixture, because the controller owns the starter and destroys it with itself.
  struct Log {
    std::vector<int> versions;
    std::vector<bool> stops;
    int settingsHandedOver = 0;
  };
  explicit RecordingStarter(std::shared_ptr<Log> log) : log(std::move(log)) {}
  void setMacWiFiSetting(VTWiFiInfoOfMac* mac) override { log->settingsHandedOver += mac != nullptr; }
  void startSynchronizeMachineWiFiSettingThread(const std::vector<std::string>&, int v) override {
    log->versions.push_back(v);
  }
  void setStopSearch(bool stop) override { log->stops.push_back(stop); }
  std::shared_ptr<Log> log;
};

// The wizard from a copy of the staged medium, TAVO's stand-in at the place its path names, the
// Mac on a Wi-Fi network and machines on a fake USB bus.
class WizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    system_.root = folder_.path("root");
    std::error_code error;
    // Tests edit, rename and remove files of the medium, so each works on its own copy.
    fs::copy(MEDIUM_PATH, folder_.path("medium"), fs::copy_options::recursive, error);
    ASSERT_FALSE(error) << error.message();
    Bundle::setMainPath(bundle());
    fs::copy_file(TAVO_STAND_IN, tavo("TAVO"), fs::copy_options::overwrite_existing, error);
    ASSERT_FALSE(error) << error.message();
    setTAVOStatus(1);
    sim::WiFiAccessPoint ap{"HomeNet", "00:1b:2c:03:4d:5e", 4, true, false, "correct horse", true};
    wifi_.onNetwork(ap, "correct horse");
  }
  void TearDown() override {
    // The wizard goes first, while the bundle path and the fakes it may use still stand.
    wizard_.reset();
    Bundle::setMainPath("");
  }

  std::string bundle() const { return folder_.path("medium/Utilities/Skyloom"); }
  std::string tavo(const std::string& file) const { return bundle() + "/Resources/TAVO/" + file; }
  void setTAVOStatus(int status) { writeFileAtomically(tavo("status"), std::to_string(status)); }
  // One entry per line, so an argument with a blank stays a single entry. A file that does not
  // exist gives an empty list, which the tests read as TAVO not having started.
  std::vector<std::string> tavoArguments() const {
    std::vector<std::string> lines;
    std::ifstream in(tavo("arguments"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  bool start(std::vector<std::string> flags = {}) {
    flags.insert(flags.begin(), bundle() + "/Skyloom");
    VTWirelessWizController::Services services;
    // Records the status in place of ending the process; ended_ without a value means that the
    // wizard goes on.
    services.terminate = [this](int status) { ended_ = status; };
    services.makeWLANAssistant = [log = assistant_] {
      return std::make_unique<RecordingStarter>(log);
    };
    // Assigning here destroys an earlier wizard, with its observers, before init() of the new one
    // runs.
    wizard_ = std::make_unique<VTWirelessWizController>(flags, services);
    if (!wizard_->init()) return false;
    wizard_->awakeFromNib();
    return true;
  }
  VTWindowController& window() { return *wizard_->windowController(); }
  int code() { return window().windowCode(); }
  void choose(int row) { window().contentView()->choices()->button(row)->click(); }
  void click(const std::string& name) {
    QPushButton* b = window().button(name);
    // QPushButton::click() does nothing on a disabled button, so without this check a test would
    // go on from the wrong window.
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << name;
    b->click();
  }
  static bool until(const std::function<bool()>& condition) {
    // Running the loop lets notices and TAVO results posted to the main thread arrive. It gives up
    // after 1000 rounds of 10 ms, about 10 seconds.
    for (int i = 0; i < 1000 && !condition(); ++i) RunLoop::main().runFor(milliseconds(10));
    return condition();
  }
  std::shared_ptr<sim::USBPrinter> plugIn(const std::string& deviceID) {
    auto p = std::make_shared<sim::USBPrinter>();
    p->deviceID = deviceID;
    p->vendorID = 0x2A5E;
    p->productID = 0x0101;
    usb_.attach(p);
    return p;
  }
  // SW_USB with a cable, then UC1 waiting for the machine.
  void toUC1() {
    choose(0);
    click("next");
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(code(), kWinUC1);
  }

  TestFolder folder_;
  platform::FakeSystem system_;
  sim::FakeWiFi wifi_;
  sim::FakeUSB usb_;
  std::shared_ptr<RecordingStarter::Log> assistant_ = std::make_shared<RecordingStarter::Log>();
  std::unique_ptr<VTWirelessWizController> wizard_;
  std::optional<int> ended_;
};

TEST_F(WizardTest, TAVOsStatusDecidesWhatFollows) {
  struct Case {
    int status;
    std::optional<int> exit;  // the wizard's end, none while it goes on
    // Compared only when the wizard goes on; for a case with an exit the loop continues before
    // reaching it.
    int window;
  };
  const Case cases[] = {{0, 2, kWinUC1}, {2, 2, kWinUC1}, {1, std::nullopt, kWinUC2},
                        {3, std::nullopt, kWinSW_USB}, {5, std::nullopt, kWinUC1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    ended_.reset();
    // A list left from the round before would satisfy the wait below at once.
    std::remove(tavo("arguments").c_str());
    setTAVOStatus(c.status);
    // Has to exist before the machine is plugged in, so that TAVO is still running during the
    // checks below.
    writeFileAtomically(tavo("hold"), "");
    ASSERT_TRUE(start());
    ASSERT_NO_FATAL_FAILURE(toUC1());
    auto machine = plugIn("MFG:Vantrel;CMD:PJL;MDL:ZX-350;CLS:PRINTER;");
    // Waits for the arguments and not for tavoRunning(), which is already true before the process
    // has started.
    ASSERT_TRUE(until([&] { return !tavoArguments().empty(); }));
    EXPECT_THAT(tavoArguments(), ElementsAre("-modelZX-350"));
    EXPECT_EQ(wizard_->detectedModelName(), "ZX-350");
    // Meanwhile the window stays on screen, inactive, saying that TAVO is open.
    EXPECT_TRUE(wizard_->tavoRunning());
    EXPECT_TRUE(window().window()->isVisible());
    EXPECT_FALSE(window().window()->isEnabled());
    EXPECT_TRUE(window().showsTAVORunning());
    writeFileAtomically(tavo("release"), "");
    ASSERT_TRUE(until([&] { return !wizard_->tavoRunning(); }));
    // Left in place, the release file would let the next round's TAVO end too early.
    std::remove(tavo("hold").c_str());
    std::remove(tavo("release").c_str());
    EXPECT_EQ(ended_, c.exit);
    if (c.exit) {
      // The ended wizard lives until the next start(); a notice of this unplugging finds
      // terminated_ set and moves nothing.
      usb_.detach(machine);
      continue;
    }
    EXPECT_EQ(code(), c.window);
    EXPECT_TRUE(window().window()->isEnabled());
    EXPECT_FALSE(window().showsTAVORunning());
    // Unplugging: after status 1 the wizard goes on; after status 3 the watch has stopped.
    usb_.detach(machine);
    // A fixed time, because for statuses 3 and 5 the check is that nothing moves, which gives no
    // condition to wait for.
    RunLoop::main().runFor(milliseconds(300));
    if (c.status == 1) {
      EXPECT_EQ(code(), kWinIN3);
    } else {
      EXPECT_EQ(code(), c.window);
    }
    wizard_.reset();
  }
}

TEST_F(WizardTest, AMachineUnpluggedWhileTAVORunsLetsTheWizardGoOnAfterIt) {
  setTAVOStatus(1);
  writeFileAtomically(tavo("hold"), "");
  ASSERT_TRUE(start());
  ASSERT_NO_FATAL_FAILURE(toUC1());
  auto machine = plugIn("MFG:Vantrel;CMD:PJL;MDL:ZX-350;CLS:PRINTER;");
  ASSERT_TRUE(until([&] { return wizard_->tavoRunning(); }));
  usb_.detach(machine);  // the watch reports it and stops
  // Gives the notice time to arrive while TAVO is still held, so that machineOfflineProcess()
  // takes its tavoRunning_ branch.
  RunLoop::main().runFor(milliseconds(300));
  writeFileAtomically(tavo("release"), "");
  // The status 1 shows UC2 and, since the machine has left, runs Next once more, which gives IN3.
  ASSERT_TRUE(until([&] { return !wizard_->tavoRunning(); }));
  std::remove(tavo("hold").c_str());
  std::remove(tavo("release").c_str());
  // Not left on the window that asks to unplug a machine that is gone already.
  EXPECT_EQ(code(), kWinIN3);
  EXPECT_FALSE(ended_);
}

TEST_F(WizardTest, AModelWithABlankReachesTAVOInItsOneArgumentWithTheWirelessBox) {
  Dict catalog = readPlistDict(folder_.path("medium/Catalog/CDInfo.plist"));
  Dict type = *catalog.dict("Type");
  type.set("WirelessBox", true);
  // type is a copy, so it has to be put back into the catalog before writing.
  catalog.set("Type", type);
  writePlistAtomically(folder_.path("medium/Catalog/CDInfo.plist"), catalog);
  ASSERT_TRUE(start({"-debugUSBModel=Vantrel ZX 100"}));
  ASSERT_NO_FATAL_FAILURE(toUC1());
  plugIn("MFG:Vantrel;CMD:PJL;MDL:ZX-350;CLS:PRINTER;");  // not watched for
  plugIn("MFG:Vantrel;CMD:PJL;MDL:ZX 100;CLS:PRINTER;");
  // tavoRunning() is also false before TAVO starts, so the arguments have to be there as well.
  ASSERT_TRUE(until([&] { return !tavoArguments().empty() && !wizard_->tavoRunning(); }));
  EXPECT_THAT(tavoArguments(), ElementsAre("-modelZX 100", "-rocket"));
  EXPECT_EQ(code(), kWinUC2);
}

TEST_F(WizardTest, WithoutTAVOTheWizardGoesOnAsIfItHadAccepted) {
  ASSERT_TRUE(start({"-debugNoTAVO", "-installer"}));
  ASSERT_NO_FATAL_FAILURE(toUC1());
  auto machine = plugIn("MFG:Vantrel;MDL:ZX-310;");
  ASSERT_TRUE(until([&] { return code() == kWinUC2; }));
  EXPECT_TRUE(tavoArguments().empty());
  usb_.detach(machine);
  // With "-installer" the window after UC2 is the end: the wizard finishes.
  ASSERT_TRUE(until([&] { return ended_.has_value(); }));
  EXPECT_EQ(ended_, 0);
}

TEST_F(WizardTest, BackOnTheFirstWindowEndsWithOneFromTheInstaller) {
  ASSERT_TRUE(start({"-installer"}));
  EXPECT_TRUE(window().button("back")->isVisible());
  // Row 1 is the way without a cable; it leads to IN2, from which the first Back returns to
  // SW_USB.
  choose(1);
  click("next");
  EXPECT_EQ(code(), kWinIN2);
  click("back");
  EXPECT_EQ(code(), kWinSW_USB);
  EXPECT_FALSE(ended_);
  // SW_USB is the first window here, so this Back closes it and ends the wizard.
  click("back");
  EXPECT_EQ(ended_, 1);
  EXPECT_FALSE(window().window()->isVisible());
}

TEST_F(WizardTest, FinishOnTheLastInstructionsEndsWithZero) {
  ASSERT_TRUE(start());
  EXPECT_FALSE(window().button("back")->isVisible());
  choose(1);  // no cable; the sample medium's panel is "Single"
  click("next");
  window().contentView()->confirmBox()->click();
  click("next");
  EXPECT_EQ(code(), kWinCP_LCD_OneLine_NetInfo);
  click("next");
  EXPECT_EQ(code(), kWinIN1_LCD);
  EXPECT_FALSE(window().button("finish")->isEnabled());
  window().contentView()->confirmBox()->click();
  click("finish");
  EXPECT_EQ(ended_, 0);
}

TEST_F(WizardTest, TheStartIsRefusedWithoutWirelessModelsOrWithoutTheWindow) {
  {
    Dict models = readPlistDict(folder_.path("medium/Catalog/ModelInfo.plist"));
    Dict all = *models.dict("Model");
    Dict none;
    for (const auto& [name, value] : all) {
      Dict entry = *value.asDict();
      Dict interfaces = *entry.dict("Interfaces");
      // Both flags go false on all models, so none is left for the wizard to offer.
      interfaces.set("WirelessLAN", false);
      interfaces.set("OptionWirelessLAN", false);
      entry.set("Interfaces", interfaces);
      none.set(name, entry);
    }
    models.set("Model", none);
    writePlistAtomically(folder_.path("medium/Catalog/ModelInfo2.plist"), models);
    // The original is kept aside and put back afterwards, because the second part has to get past
    // the model information to reach the refusal for the window.
    std::rename(folder_.path("medium/Catalog/ModelInfo.plist").c_str(),
                folder_.path("medium/Catalog/ModelInfo.keep").c_str());
    std::rename(folder_.path("medium/Catalog/ModelInfo2.plist").c_str(),
                folder_.path("medium/Catalog/ModelInfo.plist").c_str());
    LogCapture log;
    EXPECT_FALSE(start());
    EXPECT_EQ(ended_, 2);
    EXPECT_TRUE(log.contains("Error : Init mVTWirelessWizInfo class."));
    std::rename(folder_.path("medium/Catalog/ModelInfo.keep").c_str(),
                folder_.path("medium/Catalog/ModelInfo.plist").c_str());
  }
  {
    // Otherwise the 2 from the first part would satisfy the check.
    ended_.reset();
    std::remove((bundle() + "/Resources/MainWindow.ui").c_str());
    LogCapture log;
    EXPECT_FALSE(start());
    EXPECT_EQ(ended_, 2);
    EXPECT_TRUE(log.contains("Error : Init objects class."));
  }
}

TEST_F(WizardTest, HelpOpensThePushButtonPageInTheUsersLanguage) {
  ASSERT_TRUE(start());
  choose(1);
  click("next");
  EXPECT_EQ(code(), kWinIN2);
  click("wps");
  EXPECT_EQ(code(), kWinAS1_LCD_OneLine);
  click("help");
  EXPECT_THAT(system_.openedURLs(),
              ElementsAre(bundle() + "/Resources/Help/English/help_automatic_step.html"));
}

TEST_F(WizardTest, TheWLANAssistantRunsFromWA300AndTheEnableWirelessWindows) {
  ASSERT_TRUE(start());
  // Jumps straight to WA300 instead of clicking through the flow before it; the code is set first
  // and displayWindow() then shows it.
  window().setWindowCode(kWinWA300);
  window().displayWindow();
  choose(0);
  click("next");
  EXPECT_EQ(code(), kWinWA501);
  EXPECT_THAT(assistant_->versions, ElementsAre(kWLANAssistantOnlyUsePCMode));
  EXPECT_EQ(assistant_->settingsHandedOver, 1);
  // Not found: the enable-wireless window of the panel, whose showing starts a panel-mode run.
  postMachineSearchEnd(kWLANAssistantOnlyUsePCMode, false);
  EXPECT_EQ(code(), kWinWA430);
  EXPECT_THAT(assistant_->versions,
              ElementsAre(kWLANAssistantOnlyUsePCMode, kWLANAssistantPanelMode));
  postMachineSearchEnd(kWLANAssistantPanelMode, true);
  EXPECT_EQ(code(), kWinWA500);
  ASSERT_TRUE(window().progressSheet());
  // Cancel pauses the search while the exit-setup window is open; Resume lets it go on.
  window().hideProgressBar();
  wizard_->cancelButtonProcess();
  EXPECT_TRUE(window().exitSetupWindow()->isVisible());
  window().exitSetupWindow()->findChild<QPushButton*>("resumeButton")->click();
  EXPECT_THAT(assistant_->stops, ElementsAre(true, false));
  postWiFiSettingEnd(kWLANAssistantPanelMode, false);
  EXPECT_EQ(code(), kWinWA5100);
  // Exit in the exit-setup window ends the wizard with the status held.
  wizard_->cancelButtonProcess();
  // Reaches applicationWillTerminate() through the handler set in init(); nothing has changed the
  // status since, so it is still 2.
  window().exitSetupWindow()->findChild<QPushButton*>("exitButton")->click();
  EXPECT_EQ(ended_, 2);
}

TEST_F(WizardTest, TheDebugModeStartsWithTheSampleNetwork) {
  ASSERT_TRUE(start({"-debugWindowMessage"}));
  EXPECT_EQ(window().debugLabel()->text().toStdString(), "WinName = WA310");
  ASSERT_TRUE(window().macWiFiInfo());
  EXPECT_EQ(window().macWiFiInfo()->text("SSID"), "UserNetWorkName");
  // Next on the main window runs the flow from the window shown: WA300 into the assistant.
  while (code() != kWinWA300) window().debugNextButton();
  EXPECT_TRUE(window().window()->isVisible());
  // The third text of WA300 is the network name; it comes from the sample set in awakeFromNib(),
  // not from the HomeNet network of SetUp.
  EXPECT_EQ(window().contentView()->shownTexts().at(2), "UserNetWorkName");
  choose(0);
  click("next");
  EXPECT_THAT(assistant_->versions, ElementsAre(kWLANAssistantOnlyUsePCMode));
}

}  // namespace
}  // namespace vt
