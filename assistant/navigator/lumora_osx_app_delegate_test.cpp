#include "assistant/navigator/lumora_osx_app_delegate.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "assistant/catalog/testing/test_medium.h"
#include "assistant/logging/device_setting.h"
#include "assistant/screens/connection_type_view.h"
#include "assistant/screens/model_list_view.h"
#include "assistant/screens/notifications.h"
#include "assistant/screens/screen_names.h"
#include "assistant/screens/testing/screen_resources.h"
#include "devices/device/device.h"
#include "foundation/clock.h"
#include "foundation/files.h"
#include "foundation/notification_center.h"
#include "foundation/plist.h"
#include "foundation/run_loop.h"
#include "platform/fake/fake_dnssd.h"
#include "platform/fake/fake_system.h"

namespace vt {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

Dict interfaces(bool usb, bool wired, bool wireless, bool bluetooth = false, bool option = false) {
  return Dict{{"USB", usb},
              {"WiredLAN", wired},
              {"WirelessLAN", wireless},
              {"Bluetooth", bluetooth},
              {"OptionWirelessLAN", option}};
}

// A medium with the given models, the assistant's layouts and texts, and a stand-in wireless
// wizard whose exit status the test chooses.
class NavigatorTest : public testing::Test {
 protected:
  void SetUp() override {
    system.version = "12";
    system.root = medium.root();
    ASSERT_TRUE(linkAssistantResources(medium.path("LumoraOSX")));
    ASSERT_TRUE(makeDirectories(medium.path("Skyloom")));
    ASSERT_TRUE(
        writeFileAtomically(medium.path("Skyloom/Skyloom"), *readFile(SKYLOOM_STAND_IN), 0755));
    services.terminate = [this](int status) { terminated.push_back(status); };
    services.runModal = [this](const gui::Alert& a) {
      alerts.push_back(a);
      return gui::kAlertFirstButtonReturn;
    };
    services.beginSheet = [this](const gui::Alert& a, std::function<void(int)> done) {
      alerts.push_back(a);
      sheetDone = std::move(done);
    };
    services.launchPackage = [this] { ++packageRuns; };
  }

  void writeMedium(const Dict& models, const Dict& cdExtra = {}, Dict commonExtra = {}) {
    Dict common{{"BonjourNetwork", "_pdl-datastream._tcp."}, {"Skyloom", "Skyloom"}};
    for (const auto& [k, v] : commonExtra) common.set(k, v);
    ASSERT_TRUE(medium.writeModels(models, cdExtra, common));
  }

  std::unique_ptr<LumoraOSXAppDelegate> start() {
    auto nav = std::make_unique<LumoraOSXAppDelegate>(services);
    nav->awakeFromNib();
    if (nav->applicationWillFinishLaunching()) nav->applicationDidFinishLaunching();
    return nav;
  }

  void setSkyloomStatus(int status) {
    ASSERT_TRUE(writeFileAtomically(medium.path("Skyloom/status"), std::to_string(status)));
  }

  // Runs the GUI loop until the search wait and the wizard have ended.
  // The 0.5 s timer before the wizard starts falls between the two, so a few rounds.
  void settle(LumoraOSXAppDelegate& nav) {
    for (int round = 0; round < 3; ++round) {
      for (int i = 0; i < 2000 && (nav.searchWaiting() || nav.skyloomRunning()); ++i) {
        RunLoop::main().runFor(milliseconds(5));
      }
      RunLoop::main().runFor(seconds(1));
    }
  }

  // Runs the GUI loop past the installer's 0.5 s and until no wait is left.
  void untilIdle(LumoraOSXAppDelegate& nav) {
    RunLoop::main().runFor(seconds(1));
    for (int i = 0; i < 2000 && nav.busy(); ++i) RunLoop::main().runFor(milliseconds(5));
  }

  std::string shown(LumoraOSXAppDelegate& nav) {
    Screen* s = nav.currentScreen();
    return s ? s->layoutName() : "";
  }

  TestMedium medium;
  platform::FakeSystem system;
  FakeClock fake;
  LumoraOSXAppDelegate::Services services = LumoraOSXAppDelegate::defaultServices();
  std::vector<int> terminated;
  std::vector<gui::Alert> alerts;
  std::function<void(int)> sheetDone;
  std::atomic<int> packageRuns{0};
};

TEST_F(NavigatorTest, AnEmptyUSBSearchWaitsTenCyclesThenShowsTheAlertAndEnablesNext) {
  writeMedium(Dict{{"Vantrel PX-1", interfaces(true, false, false)}},
              Dict{{"HWKSeriesCode", "px"}});
  auto nav = start();
  ASSERT_EQ(shown(*nav), kChooseDeviceView);
  EXPECT_FALSE(nav->canWindowClose());
  EXPECT_FALSE(nav->rightMostButton()->isEnabled());
  EXPECT_FALSE(nav->rightButton()->isEnabled());
  EXPECT_EQ(nav->chooseDeviceViewController()->searchModelList(),
            std::vector<std::string>{"Vantrel PX-1"});
  settle(*nav);
  std::vector<Duration> sleeps = fake.sleeps();
  EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), seconds(2)), 10);
  EXPECT_TRUE(nav->canWindowClose());
  ASSERT_EQ(alerts.size(), 1u);
  // Over USB the alert has no WEB button, and the body names the USB texts.
  EXPECT_EQ(alerts[0].buttons.size(), 1u);
  EXPECT_NE(alerts[0].informativeText.find("\n\n"), std::string::npos);
  EXPECT_TRUE(nav->rightMostButton()->isEnabled());
  EXPECT_TRUE(nav->rightButton()->isEnabled());
}

TEST_F(NavigatorTest, AnEmptyWirelessSearchStartsTheWizardOnceAndItsStatusDecides) {
  struct Case {
    int status;
    std::string screenAfter;
    bool ends;
    std::size_t alertsAfter;
  };
  const Case cases[] = {
      {1, kChooseDeviceView, false, 0},  // Back on the first window: the screen stays
      {2, kChooseDeviceView, true, 0},   // cancelled: the assistant ends
      {0, kChooseDeviceView, false, 1},  // finished: a new search, which finds nothing again
  };
  for (const Case& c : cases) {
    terminated.clear();
    alerts.clear();
    setSkyloomStatus(c.status);
    writeMedium(Dict{{"Vantrel PX-2", interfaces(true, true, true)}},
                Dict{{"HWKSeriesCode", "px"}});
    auto nav = start();
    ASSERT_EQ(shown(*nav), kConnectionTypeView);
    nav->rightMostButtonClicked();  // the first row, wireless LAN
    ASSERT_EQ(currentConnectionType(), VTConnectionTypeWirelessLAN);
    settle(*nav);
    EXPECT_TRUE(nav->isSkyloom()) << c.status;
    EXPECT_EQ(*readFile(medium.path("Skyloom/arguments")), "-installer\n");
    EXPECT_EQ(shown(*nav), c.screenAfter) << c.status;
    EXPECT_EQ(!terminated.empty(), c.ends) << c.status;
    EXPECT_EQ(alerts.size(), c.alertsAfter) << c.status;
    if (c.alertsAfter) {
      // Over the network with a series code: OK and WEB; WEB opens the FAQ page.
      ASSERT_EQ(alerts[0].buttons.size(), 2u);
      sheetDone(gui::kAlertSecondButtonReturn);
      EXPECT_EQ(
          system.openedURLs(),
          std::vector<std::string>{"https://support.vantrel.example/px/faq?lang=en&country=us"});
    }
  }
}

TEST_F(NavigatorTest, BluetoothRunsTheInstallerAndKeepsTheScreen) {
  writeMedium(Dict{{"Vantrel PX-5", interfaces(true, true, false, true)}});
  auto nav = start();
  auto* types = static_cast<ConnectionTypeView*>(nav->currentScreen());
  ASSERT_EQ(types->layoutName(), kConnectionTypeView);
  types->radioRows().front()->setChecked(true);  // code 5: Bluetooth first
  nav->rightMostButtonClicked();
  untilIdle(*nav);
  EXPECT_EQ(currentConnectionType(), VTConnectionTypeBluetooth);
  EXPECT_EQ(packageRuns, 1);
  EXPECT_EQ(shown(*nav), kConnectionTypeView);
}

TEST_F(NavigatorTest, WithoutADeviceTheAppStoreStepGoesToCompletionAndCloseEnds) {
  writeMedium(Dict{{"Vantrel PX-1", interfaces(true, false, false)}},
              Dict{{"FirmUpdateTool", true}});
  auto nav = start();
  settle(*nav);
  nav->rightMostButtonClicked();  // no row selected
  EXPECT_EQ(shown(*nav), kAppStoreView);
  EXPECT_FALSE(nav->device());
  nav->rightMostButtonClicked();
  EXPECT_EQ(shown(*nav), kSetupCompleteView);
  EXPECT_FALSE(nav->rightButton()->isVisibleTo(&nav->window()));
  untilIdle(*nav);
  EXPECT_EQ(packageRuns, 1);
  nav->rightMostButtonClicked();
  EXPECT_EQ(terminated, std::vector<int>{0});
}

TEST_F(NavigatorTest, TheOSCheckRefusesAnUnsupportedVersionBeforeAnyScreen) {
  writeMedium(Dict{{"Vantrel PX-1", interfaces(true, false, false)}}, {},
              Dict{{"SystemMin", Dict{{"Major", "13"}, {"Minor", "0"}, {"BugFix", "0"}}}});
  auto nav = start();
  EXPECT_EQ(shown(*nav), "");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].style, gui::Alert::Style::Critical);
  EXPECT_EQ(terminated, std::vector<int>{0});
}

TEST_F(NavigatorTest, TheCloseBoxIsRefusedWhileASearchRuns) {
  writeMedium(Dict{{"Vantrel PX-1", interfaces(true, false, false)}});
  auto nav = start();
  nav->window().show();
  EXPECT_FALSE(nav->window().close());
  settle(*nav);
  EXPECT_TRUE(nav->window().close());
}

TEST_F(NavigatorTest, TheInstallerRunsOnTheMediumsPackage) {
  writeMedium(Dict{{"Vantrel PX-1", interfaces(true, false, false)}}, {},
              Dict{{"PkgInfo", Dict{{"PkgLocation", "Drivers"}, {"PkgName", "driver 1.0.deb"}}}});
  ASSERT_TRUE(medium.writeFile("Drivers/driver 1.0.deb", "package"));
  services.launchPackage = LumoraOSXAppDelegate::defaultServices().launchPackage;
  auto nav = start();
  nav->window().show();
  settle(*nav);
  nav->rightMostButtonClicked();  // the device screen, without a device
  nav->rightMostButtonClicked();  // the App Store screen
  EXPECT_TRUE(system.runs().empty());
  for (int i = 0; i < 400 && (system.runs().empty() || nav->busy()); ++i)
    RunLoop::main().runFor(milliseconds(5));
  EXPECT_EQ(system.runs(),
            (std::vector<platform::FakeSystem::Run>{
                {"pkexec", {"apt-get", "install", "-y", medium.path("Drivers/driver 1.0.deb")}}}));
  EXPECT_TRUE(nav->window().isVisible());
  EXPECT_EQ(shown(*nav), kSetupCompleteView);
}

// While the installer runs the window stays visible, says what runs in place of the screen and
// takes no input: a Next pressed meanwhile does not act later (on the completion screen it would
// end the assistant). The screen comes back when the installer has quit.
TEST_F(NavigatorTest, WhileTheInstallerRunsTheWindowSaysSoAndRefusesInput) {
  writeMedium(Dict{{"Vantrel PX-1", interfaces(true, false, false)}});
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> installing{false};
  services.launchPackage = [&installing, released] {
    installing = true;
    released.wait();
  };
  auto nav = start();
  nav->window().show();
  settle(*nav);
  nav->rightMostButtonClicked();  // the device screen, without a device
  QSize screenSize = nav->window().size();
  nav->rightMostButtonClicked();  // the App Store screen: the installer starts 0.5 s later
  EXPECT_EQ(nav->coverText().toStdString(), "Installing the driver package\u2026");
  QApplication::processEvents();  // the layout settles
  EXPECT_EQ(nav->window().size(), screenSize);  // the text takes the screen's place, not less
  for (int i = 0; i < 400 && !installing; ++i) RunLoop::main().runFor(milliseconds(5));
  ASSERT_TRUE(installing);
  EXPECT_TRUE(nav->window().isVisible());
  EXPECT_FALSE(nav->window().isEnabled());
  EXPECT_TRUE(nav->busy());
  QTest::mouseClick(nav->rightMostButton(), Qt::LeftButton);
  QTest::keyClick(&nav->window(), Qt::Key_Return);
  RunLoop::main().runFor(milliseconds(50));
  EXPECT_TRUE(terminated.empty());
  release.set_value();
  for (int i = 0; i < 400 && nav->busy(); ++i) RunLoop::main().runFor(milliseconds(5));
  EXPECT_FALSE(nav->busy());
  EXPECT_TRUE(nav->window().isEnabled());
  EXPECT_EQ(nav->coverText(), QString());
  EXPECT_EQ(shown(*nav), kSetupCompleteView);
  EXPECT_TRUE(terminated.empty());
  EXPECT_TRUE(nav->rightMostButton()->isEnabled());
}

TEST_F(NavigatorTest, WithoutTheWizardsBundleTheWindowReturnsWithTheAlertAndNextEnabled) {
  writeMedium(Dict{{"Vantrel PX-2", interfaces(true, true, true)}}, Dict{{"HWKSeriesCode", "px"}},
              Dict{{"Skyloom", "Utilities/Missing"}});
  auto nav = start();
  nav->window().show();
  nav->rightMostButtonClicked();  // wireless LAN
  settle(*nav);
  EXPECT_TRUE(nav->isSkyloom());
  EXPECT_FALSE(nav->skyloomCommand());
  EXPECT_TRUE(nav->window().isVisible());
  EXPECT_EQ(shown(*nav), kChooseDeviceView);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].buttons.size(), 2u);
  EXPECT_TRUE(nav->rightMostButton()->isEnabled());
  EXPECT_TRUE(terminated.empty());
}

TEST_F(NavigatorTest, TheModelListLeadsToTheChosenModelAndTheSearchLooksOnlyForIt) {
  struct Case {
    const char* model;
    std::string screen;
    std::size_t connectionRows;
  };
  const Case cases[] = {
      {"Vantrel PX-1", kChooseDeviceView, 0},    // USB only: straight to a USB search
      {"Vantrel PX-2", kConnectionTypeView, 3},  // code 3: wireless LAN, wired LAN, USB
  };
  for (const Case& c : cases) {
    writeMedium(Dict{{"Vantrel PX-2", interfaces(true, true, true)},
                     {"Vantrel PX-1", interfaces(true, false, false)}});
    auto nav = start();
    auto* list = static_cast<ModelListView*>(nav->currentScreen());
    ASSERT_EQ(list->layoutName(), kModelListView);
    ASSERT_EQ(list->rows(), (std::vector<Dict>{Dict{{"model", "Vantrel PX-1"}},
                                               Dict{{"model", "Vantrel PX-2"}}}));
    EXPECT_EQ(list->choosedModelName(), "Vantrel PX-1");
    list->setChoosedModel(c.model);
    nav->rightMostButtonClicked();
    ASSERT_EQ(shown(*nav), c.screen) << c.model;
    EXPECT_EQ(nav->choosedModel(), c.model);
    if (c.connectionRows) {
      auto* types = static_cast<ConnectionTypeView*>(nav->currentScreen());
      ASSERT_EQ(types->radioRows().size(), c.connectionRows);
      types->radioRows()[1]->setChecked(true);
      nav->rightMostButtonClicked();
      EXPECT_EQ(currentConnectionType(), VTConnectionTypeWiredLAN);
    } else {
      EXPECT_EQ(currentConnectionType(), VTConnectionTypeUSB);
    }
    ASSERT_EQ(shown(*nav), kChooseDeviceView) << c.model;
    EXPECT_EQ(nav->chooseDeviceViewController()->searchModelList(),
              std::vector<std::string>{c.model});
    settle(*nav);
  }
}

TEST_F(NavigatorTest, SearchesWaitInCyclesByConnectionTypeAndRefreshWaitsInThreeSecondCycles) {
  struct Case {
    std::size_t row;  // of wireless LAN, wired LAN, USB
    VTConnectionType type;
    Duration cycle;
  };
  const Case cases[] = {
      {0, VTConnectionTypeWirelessLAN, seconds(1)},
      {1, VTConnectionTypeWiredLAN, seconds(2)},
      {2, VTConnectionTypeUSB, seconds(2)},
  };
  setSkyloomStatus(1);  // the wizard started by the empty wireless search: back, nothing else
  auto cycles = [this](std::size_t from, Duration cycle) {
    std::vector<Duration> sleeps = fake.sleeps();
    return std::count(sleeps.begin() + static_cast<std::ptrdiff_t>(from), sleeps.end(), cycle);
  };
  for (const Case& c : cases) {
    alerts.clear();
    writeMedium(Dict{{"Vantrel PX-2", interfaces(true, true, true)}});
    auto nav = start();
    static_cast<ConnectionTypeView*>(nav->currentScreen())->radioRows()[c.row]->setChecked(true);
    std::size_t before = fake.sleeps().size();
    nav->rightMostButtonClicked();
    ASSERT_EQ(currentConnectionType(), c.type);
    settle(*nav);
    EXPECT_EQ(cycles(before, c.cycle), 10) << c.type;
    EXPECT_EQ(alerts.size(), c.type == VTConnectionTypeWirelessLAN ? 0u : 1u) << c.type;

    before = fake.sleeps().size();
    QAction* refresh = nav->chooseDeviceViewController()->findChild<QAction*>("refreshBrowsing");
    ASSERT_NE(refresh, nullptr);
    refresh->trigger();
    EXPECT_FALSE(nav->canWindowClose());
    settle(*nav);
    EXPECT_EQ(cycles(before, seconds(3)), 10) << c.type;
    EXPECT_EQ(alerts.size(), c.type == VTConnectionTypeWirelessLAN ? 1u : 2u) << c.type;
    EXPECT_TRUE(nav->rightMostButton()->isEnabled());
  }
}

// Tab and Shift+Tab leave the lists; Enter presses Next when it is enabled (and nothing while it
// is not); Alt and the first letter press a button; every screen up to the device search goes
// without a mouse.
TEST_F(NavigatorTest, TheKeyboardAloneLeadsThroughTheChoiceScreens) {
  writeMedium(Dict{{"Vantrel PX-2", interfaces(true, true, true)},
                   {"Vantrel PX-1", interfaces(true, false, false)}});
  auto nav = start();
  nav->window().show();
  nav->window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&nav->window()));
  auto* models = nav->currentScreen()->findChild<QTableWidget*>("modelListView");
  ASSERT_NE(models, nullptr);
  models->setFocus();
  QTest::keyClick(models, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), models);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), models);
  QTest::keyClick(models, Qt::Key_Down);  // Vantrel PX-2, with three connection types
  QTest::keyClick(models, Qt::Key_Return);
  ASSERT_EQ(shown(*nav), kConnectionTypeView);
  EXPECT_EQ(nav->choosedModel(), "Vantrel PX-2");

  auto* types = static_cast<ConnectionTypeView*>(nav->currentScreen());
  RunLoop::main().runFor(milliseconds(20));  // the rows show
  types->radioRows()[0]->setFocus();
  QTest::keyClick(types->radioRows()[0], Qt::Key_Down);  // wired LAN
  EXPECT_TRUE(types->radioRows()[1]->isChecked());
  QTest::keyClick(&nav->window(), Qt::Key_N, Qt::AltModifier);  // Next by its mnemonic
  QTest::qWait(300);  // a mnemonic animates the press on a timer of real time
  ASSERT_EQ(shown(*nav), kChooseDeviceView);
  EXPECT_EQ(currentConnectionType(), VTConnectionTypeWiredLAN);

  settle(*nav);
  ASSERT_EQ(alerts.size(), 1u);  // nothing found
  auto* devices = nav->currentScreen()->findChild<QTableWidget*>("deviceListView");
  ASSERT_NE(devices, nullptr);
  devices->setFocus();
  QTest::keyClick(devices, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), devices);
  // While Next is disabled, Enter does nothing.
  nav->setButtonDisable();
  devices->setFocus();
  QTest::keyClick(devices, Qt::Key_Return);
  EXPECT_EQ(shown(*nav), kChooseDeviceView);
  // Enter on the focused Cancel presses Cancel, not Next.
  nav->rightButton()->setFocus();
  QTest::keyClick(nav->rightButton(), Qt::Key_Return);
  EXPECT_EQ(terminated, std::vector<int>{0});
  EXPECT_EQ(shown(*nav), kChooseDeviceView);
}

// A machine on the network of the maker, announced through the fake DNS-SD backend once the
// search browses for its type, and resolved once the search has asked for it: neither need have
// begun when the screen is shown or the announcement delivered, least of all on a slow machine.
void announceMachine(platform::FakeDnsSd& dnssd, const std::string& name, const std::string& model) {
  const std::string type = "_pdl-datastream._tcp.";
  auto browsed = [&] {
    std::vector<std::string> types = dnssd.browsedTypes();
    return std::find(types.begin(), types.end(), type) != types.end();
  };
  for (int i = 0; i < 2000 && !browsed(); ++i) RunLoop::main().runFor(milliseconds(5));
  ASSERT_TRUE(browsed());
  NetServiceRef service = dnssd.announce(name, type);
  for (int i = 0; i < 2000 && !dnssd.isResolving(service); ++i)
    RunLoop::main().runFor(milliseconds(5));
  ASSERT_TRUE(dnssd.completeResolve(
      service, platform::txtRecord({"usb_MFG=Vantrel", "usb_MDL=" + model}),
      {platform::socketAddressFromText("127.0.0.21")}));
}

// Fake time whose sleeps on other threads than the test's wait until the test opens it, so that
// a wait's cycles start only once the test has set up what happens during them.
class HeldClock : public FakeClock {
 public:
  ~HeldClock() override { open(); }
  void sleepFor(Duration d) override {
    if (std::this_thread::get_id() != test_) {
      std::unique_lock<std::mutex> lock(gate_);
      opened_.wait(lock, [this] { return open_; });
    }
    FakeClock::sleepFor(d);
  }
  void open() {
    {
      std::lock_guard<std::mutex> g(gate_);
      open_ = true;
    }
    opened_.notify_all();
  }

 private:
  std::mutex gate_;
  std::condition_variable opened_;
  bool open_ = false;
  std::thread::id test_ = std::this_thread::get_id();
};

TEST_F(NavigatorTest, TheSearchIsOverOnlyWhenTheChecksOfWhatWasAnnouncedAreDone) {
  platform::FakeDnsSd dnssd;
  HeldClock held;
  writeMedium(Dict{{"Vantrel PX-2", interfaces(true, true, true)}});
  auto nav = start();
  static_cast<ConnectionTypeView*>(nav->currentScreen())->radioRows()[1]->setChecked(true);
  nav->rightMostButtonClicked();  // wired LAN
  ASSERT_EQ(shown(*nav), kChooseDeviceView);
  // The machine is announced while the wait is in its first cycle; its check answers only when
  // the test lets it, long after the wait's cycles.
  std::promise<void> answer;
  std::shared_future<void> answered = answer.get_future().share();
  auto asked = std::make_shared<std::atomic<bool>>(false);
  nav->chooseDeviceViewController()->setInterfaceCheck(
      [answered, asked](const Dict&, VTConnectionType) {
        *asked = true;
        answered.wait();
        return true;
      });
  announceMachine(dnssd, "office", "PX-2");
  for (int i = 0; i < 2000 && !*asked; ++i) RunLoop::main().runFor(milliseconds(5));
  ASSERT_TRUE(*asked);
  held.open();
  auto cycles = [&held] {
    std::vector<Duration> sleeps = held.sleeps();
    return std::count(sleeps.begin(), sleeps.end(), seconds(2));
  };
  for (int i = 0; i < 2000 && cycles() < 10; ++i) RunLoop::main().runFor(milliseconds(10));
  ASSERT_EQ(cycles(), 10);
  RunLoop::main().runFor(milliseconds(200));
  EXPECT_TRUE(nav->searchWaiting());
  EXPECT_TRUE(alerts.empty());
  answer.set_value();
  settle(*nav);
  EXPECT_FALSE(nav->searchWaiting());
  EXPECT_TRUE(alerts.empty());  // the machine is listed: no not-found alert
  EXPECT_EQ(nav->chooseDeviceViewController()->rows().size(), 1u);
}

TEST_F(NavigatorTest, TheDeviceLogMenuItemFollowsTheChosenDevice) {
  platform::FakeDnsSd dnssd;
  int state = 1;
  services.getZEBViewDeviceInitStatus = [&](const Dict&) { setZebDeviceInitStatus(state); };
  writeMedium(Dict{{"Vantrel PX-2", interfaces(true, true, true)}});
  auto nav = start();
  auto* item = nav->window().findChild<QAction*>("zebMenuItem");
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->isEnabled());  // no device yet
  static_cast<ConnectionTypeView*>(nav->currentScreen())->radioRows()[1]->setChecked(true);
  nav->rightMostButtonClicked();  // wired LAN
  nav->chooseDeviceViewController()->setInterfaceCheck(
      [](const Dict&, VTConnectionType) { return true; });
  announceMachine(dnssd, "office", "PX-2");
  settle(*nav);
  auto* table = nav->currentScreen()->findChild<QTableWidget*>("deviceListView");
  ASSERT_EQ(table->rowCount(), 1);
  table->selectRow(0);
  nav->rightMostButtonClicked();
  ASSERT_EQ(shown(*nav), kAppStoreView);
  EXPECT_TRUE(item->isEnabled());
  setZebDeviceInitStatus(kZEBDeviceStatusUnknown);
}

TEST_F(NavigatorTest, TheWindowAcceptsNothingWhileTheWirelessWizardRuns) {
  ASSERT_TRUE(writeFileAtomically(medium.path("Skyloom/hold"), ""));
  setSkyloomStatus(1);
  writeMedium(Dict{{"Vantrel PX-2", interfaces(true, true, true)}}, Dict{{"HWKSeriesCode", "px"}});
  auto nav = start();
  nav->window().show();
  nav->rightMostButtonClicked();  // wireless LAN: an empty search starts the wizard
  for (int i = 0; i < 2000 && !nav->skyloomRunning(); ++i) RunLoop::main().runFor(milliseconds(5));
  ASSERT_TRUE(nav->skyloomRunning());
  RunLoop::main().runFor(milliseconds(300));  // past the window's return to the front
  EXPECT_FALSE(nav->window().isEnabled());
  EXPECT_FALSE(nav->window().close());
  // A refresh asked for meanwhile starts no search beside the wizard.
  NotificationCenter::defaultCenter().post(kNotificationDeviceWait, nullptr,
                                           Dict{{kNotificationWaitTime, 3}});
  EXPECT_FALSE(nav->searchWaiting());
  ASSERT_TRUE(writeFileAtomically(medium.path("Skyloom/release"), ""));
  settle(*nav);
  EXPECT_FALSE(nav->skyloomRunning());
  EXPECT_TRUE(nav->window().isEnabled());
  EXPECT_TRUE(terminated.empty());
}

TEST_F(NavigatorTest, ClosingTheMainWindowEndsTheProgramWithTheMobileSetupWindowOpen) {
  writeMedium(Dict{{"Vantrel PX-1", interfaces(true, false, false)}});
  auto nav = start();
  nav->window().show();
  settle(*nav);
  nav->showMobileSetupView();
  ASSERT_TRUE(nav->window().close());
  EXPECT_EQ(terminated, std::vector<int>{0});
}

// The main window cannot be resized or maximized; the mobile-setup window opens over it.
TEST_F(NavigatorTest, TheMainWindowHasAFixedSizeAndTheMobileWindowOpensOverIt) {
  writeMedium(Dict{{"Vantrel PX-1", interfaces(true, false, false)}});
  auto nav = start();
  nav->window().show();
  settle(*nav);
  EXPECT_EQ(nav->window().minimumSize(), nav->window().maximumSize());
  nav->showMobileSetupView();
  QWidget* mobile = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w != &nav->window() && w->isVisible() && !qobject_cast<QMessageBox*>(w)) mobile = w;
  }
  ASSERT_NE(mobile, nullptr);
  EXPECT_LE((mobile->frameGeometry().center() - nav->window().frameGeometry().center())
                .manhattanLength(),
            4);
  nav->closeMobileSetupView();
}

TEST_F(NavigatorTest, TheWindowsCarryTheProgramsOwnIcon) {
  writeMedium(Dict{{"Vantrel PX-1", interfaces(true, false, false)}});
  auto nav = start();
  settle(*nav);
  EXPECT_TRUE(nav->window().windowIcon().availableSizes().contains(QSize(256, 256)));
}

}  // namespace
}  // namespace vt
