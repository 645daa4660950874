// TAVO's start without a machine: the alert for a missing model, and the results of the
// workers handed to the screen that asked, on the GUI thread.

#include <gtest/gtest.h>

#include <QTest>

#include "foundation/clock.h"
#include "foundation/notification_center.h"
#include "sim/fake/fake_usb.h"
#include "usbwizard/main/tavo_main_controller.h"

namespace vt {
namespace {

TEST(TAVOMainController, WithoutAModelTheAlertAndStatus0) {
  std::vector<gui::Alert> alerts;
  std::vector<int> statuses;
  TAVOMainController::Services services = TAVOMainController::defaultServices();
  services.runModal = [&](const gui::Alert& a) {
    alerts.push_back(a);
    return gui::kAlertFirstButtonReturn;
  };
  services.terminate = [&](int status) { statuses.push_back(status); };
  // "-modelX" elsewhere than a whole argument's start is no model.
  TAVOMainController controller({"/medium/TAVO", "-title", "x-modelZX"}, services);
  EXPECT_FALSE(controller.init());
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].message, "");
  EXPECT_EQ(alerts[0].informativeText, "Model Parameter ERROR");
  EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"Abort"});
  EXPECT_EQ(statuses, std::vector<int>{0});
  EXPECT_EQ(controller.windowController(), nullptr);
}

// A screen that keeps what reached it, and on which thread.
class ResultScreen : public TAVOSubview {
 public:
  explicit ResultScreen(TAVOWindowAccess& window) : TAVOSubview("TAVO301", window) {}
  ~ResultScreen() override { delete mView; }
  QWidget* getSubview() override {
    if (!mView) mView = new QWidget;
    return mView;
  }
  void showResultAtSubview(const TAVOWorkResult& result) override {
    results.push_back(result);
    onGUIThread = isMainThread();
  }
  std::vector<TAVOWorkResult> results;
  bool onGUIThread = false;

 private:
  QWidget* mView = nullptr;
};

class TAVOMainControllerMachineTest : public testing::Test {
 protected:
  void SetUp() override {
    printer = std::make_shared<sim::USBPrinter>();
    printer->wireless.accessPoints = {{"Home", 1, 6, 5, 2, 2, 3, 4, 3}};
    usb.attach(printer);
    services.terminate = [this](int status) { statuses.push_back(status); };
    services.window.dialogShown = [this](QDialog& d) {
      if (auto* w = dynamic_cast<TAVODialogWindow*>(&d)) dialogs.push_back(w->dialog());
      QMetaObject::invokeMethod(&d, [&d] { d.reject(); }, Qt::QueuedConnection);
    };
    services.makeSubviews = [this](TAVOWindowAccess& w) {
      std::vector<std::unique_ptr<TAVOSubview>> screens;
      auto s = std::make_unique<ResultScreen>(w);
      screen = s.get();
      screens.push_back(std::move(s));
      return screens;
    };
  }
  // The default machine model's "MDL:" value.
  std::vector<std::string> arguments() const {
    return {"TAVO", "-modelXJ 100"};
  }

  FakeClock clock;
  sim::FakeUSB usb;
  std::shared_ptr<sim::USBPrinter> printer;
  TAVOMainController::Services services = TAVOMainController::defaultServices();
  std::vector<int> statuses;
  std::vector<TAVODialog> dialogs;
  ResultScreen* screen = nullptr;
};

TEST_F(TAVOMainControllerMachineTest, NoWirelessOptionEndsAfterItsDialog) {
  printer->wireless.hasWirelessOption = false;
  TAVOMainController controller(arguments(), services);
  EXPECT_FALSE(controller.init());
  EXPECT_EQ(dialogs, std::vector<TAVODialog>{TAVODialog::NoWirelessOption9906});
  EXPECT_EQ(statuses, std::vector<int>{0});
  EXPECT_FALSE(controller.windowController()->window().isVisible());
}

TEST_F(TAVOMainControllerMachineTest, WorkersHandTheirResultsToTheAskingScreen) {
  TAVOMainController controller(arguments(), services);
  ASSERT_TRUE(controller.init());
  controller.applicationDidFinishLaunching();
  ASSERT_NE(screen, nullptr);

  NotificationCenter::defaultCenter().post(std::string(kTAVOScanNotification), screen);
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->results.size() == 1; }, 10000));
  EXPECT_TRUE(screen->onGUIThread);
  ASSERT_TRUE(screen->results[0].networks);
  EXPECT_FALSE(screen->results[0].status);
  // The scan waited the machine's moment on the clock first.
  EXPECT_GE(clock.elapsed(), std::chrono::seconds(10));

  // The setting, with the machine gone: the status for a machine out of reach.
  usb.detach(printer);
  NotificationCenter::defaultCenter().post(std::string(kTAVOSettingNotification), screen);
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->results.size() == 2; }, 10000));
  EXPECT_EQ(screen->results[1].status, -1);
  EXPECT_FALSE(screen->results[1].networks);
  EXPECT_TRUE(statuses.empty());
}

TEST_F(TAVOMainControllerMachineTest, ClosingDuringTheScansPauseEndsWithoutScanning) {
  // The real clock: the controller's end must cut the ten seconds short, not wait them out.
  setClock(nullptr);
  std::string writtenBefore;
  {
    TAVOMainController controller(arguments(), services);
    ASSERT_TRUE(controller.init());
    controller.applicationDidFinishLaunching();
    ASSERT_NE(screen, nullptr);
    writtenBefore = printer->written();
    NotificationCenter::defaultCenter().post(std::string(kTAVOScanNotification), screen);
  }
  EXPECT_EQ(printer->written(), writtenBefore);
}

}  // namespace
}  // namespace vt
