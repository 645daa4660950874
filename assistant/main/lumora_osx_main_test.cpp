// The program's own run until its first screen: how the window appears to the user.

#include "assistant/main/lumora_osx_main.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <string>

#include "assistant/catalog/testing/test_medium.h"
#include "assistant/screens/screen.h"
#include "assistant/screens/testing/screen_resources.h"
#include "foundation/bundle.h"
#include "foundation/test_folder.h"
#include "platform/fake/fake_system.h"

namespace vt {
namespace {

std::string currentScreen(QWidget& window) {
  auto* mainView = window.findChild<QWidget*>("mainView");
  if (!mainView) return "";
  for (QObject* child : mainView->children()) {
    if (auto* screen = dynamic_cast<Screen*>(child)) return screen->layoutName();
  }
  return "";
}

struct FirstAppearance {
  bool shown = false;
  std::string screen;     // in the window the moment it is shown
  QSize size;             // the moment it is shown
  QSize settledSize;      // once it is exposed and every pending layout has run
  QPoint centreOffset;    // of the settled window from the centre of the screen's free area
  QImage icon;
};

FirstAppearance seen;

// Watches, from the moment the program makes its QApplication, for its main window's first Show.
class FirstShowWatch : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = qobject_cast<QMainWindow*>(watched);
    if (window && event->type() == QEvent::Show && !seen.shown) {
      seen.shown = true;
      seen.screen = currentScreen(*window);
      seen.size = window->size();
    }
    return false;
  }
};

// Owned by the application, which ends it with itself.
void watchFirstShow() {
  QCoreApplication* app = QCoreApplication::instance();
  app->installEventFilter(new FirstShowWatch(app));
}

TEST(LumoraOSXStartTest, TheWindowAppearsOnceWithItsFirstScreenAndIcon) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The one-copy socket lies in a folder of this test, apart from other runs of the program.
  TestFolder runtime;
  setenv("XDG_RUNTIME_DIR", runtime.root().c_str(), 1);
  TestMedium medium;
  ASSERT_TRUE(linkAssistantResources(medium.path("LumoraOSX")));
  Dict interfaces{{"USB", true}, {"WiredLAN", true}, {"WirelessLAN", true},
                  {"Bluetooth", false}, {"OptionWirelessLAN", false}};
  ASSERT_TRUE(medium.writeModels(
      Dict{{"Vantrel ZX-310", interfaces}}, {},
      Dict{{"BonjourNetwork", "_pdl-datastream._tcp."}, {"Skyloom", "Skyloom"}}));
  platform::FakeSystem system;
  system.version = "12";
  system.root = medium.root();

  qAddPreRoutine(watchFirstShow);
  char name[] = "LumoraOSX";
  char* argv[] = {name, nullptr};
  int status = runLumoraOSX(1, argv, [](QWidget& window) {
    while (!window.windowHandle() || !window.windowHandle()->isExposed()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCoreApplication::processEvents();
    seen.settledSize = window.size();
    seen.centreOffset = window.frameGeometry().center() -
                        window.screen()->availableGeometry().center();
    seen.icon = window.windowIcon().pixmap(QSize(256, 256)).toImage();
    QTimer::singleShot(0, &window, &QWidget::close);
  });

  EXPECT_EQ(status, 0);
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.screen, "ConnectionTypeView");
  // Shown at its own size: nothing grows or shrinks it once it is on screen.
  EXPECT_EQ(seen.size, seen.settledSize);
  EXPECT_GE(seen.size.width(), 560);
  EXPECT_LE(seen.centreOffset.manhattanLength(), 4);
  QImage file(QString::fromStdString(medium.path("LumoraOSX/Resources/LumoraOSX.png")));
  ASSERT_FALSE(file.isNull());
  EXPECT_EQ(seen.icon.convertToFormat(QImage::Format_ARGB32_Premultiplied),
            file.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

}  // namespace
}  // namespace vt
