#include "gui/alert.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <optional>

#include "foundation/run_loop.h"

namespace vt::gui {
namespace {

QMessageBox* openBox() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
  }
  return nullptr;
}

void click(QMessageBox* box, const QString& title) {
  for (QAbstractButton* b : box->buttons()) {
    if (b->text() == title) b->click();
  }
}

const Alert kAlert{Alert::Style::Informational, "Device not found", "Look again", {"OK", "WEB"}};

TEST(Alert, SheetShowsTheTextsAndReportsTheButtonPressed) {
  QWidget window;
  window.show();
  std::optional<int> result;
  beginSheet(kAlert, &window, [&](int r) { result = r; });
  QMessageBox* box = openBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "Device not found");
  EXPECT_EQ(box->informativeText(), "Look again");
  EXPECT_EQ(box->windowModality(), Qt::WindowModal);
  ASSERT_EQ(box->buttons().size(), 2);
  click(box, "WEB");
  RunLoop::main().runFor(std::chrono::milliseconds(20));
  EXPECT_EQ(result, kAlertSecondButtonReturn);
}

TEST(Alert, ModalRunReturnsTheFirstButtonResult) {
  QTimer::singleShot(0, [] {
    if (QMessageBox* box = openBox()) click(box, "OK");
  });
  EXPECT_EQ(runModal(kAlert), kAlertFirstButtonReturn);
}

}  // namespace
}  // namespace vt::gui
