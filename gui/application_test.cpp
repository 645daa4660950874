/*
 * Checks with real windows that activating a window keeps its sheet in front, and that centring
 * puts one window over the middle of another.
 */
#include "gui/application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>

#include "foundation/run_loop.h"
#include "gui/alert.h"

namespace vt::gui {
namespace {

TEST(Application, ActivatingKeepsAnOpenSheetInFrontOfItsWindow) {
  QWidget window;
  QWidget other;
  window.show();
  other.show();
  beginSheet(Alert{Alert::Style::Informational, "Device not found", "", {"OK"}, std::nullopt}, &window,
             nullptr);
  QWidget* sheet = QApplication::activeModalWidget();
  ASSERT_NE(sheet, nullptr);

  // Another window is made active first; otherwise the sheet could be active already and the later
  // check would prove nothing.
  other.activateWindow();
  RunLoop::main().runFor(std::chrono::milliseconds(20));
  ASSERT_EQ(QApplication::activeWindow(), &other);

  activateApplication(&window);
  RunLoop::main().runFor(std::chrono::milliseconds(20));
  EXPECT_TRUE(window.isVisible() && sheet->isVisible());
  EXPECT_EQ(QApplication::activeWindow(), sheet);
  sheet->close();
}

TEST(Application, AWindowOpensCentredOverAnother) {
  QWidget main;
  main.setGeometry(100, 80, 600, 400);
  main.show();
  QWidget other;
  // A fixed size keeps the adjustSize call in centreOver from changing the dimensions.
  other.setFixedSize(200, 100);
  centreOver(&other, &main);
  other.show();
  // The few pixels allowed cover rounding and other's frame, which centreOver leaves out when it
  // takes the window's own centre.
  EXPECT_LE((other.frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 4);
}

}  // namespace
}  // namespace vt::gui
