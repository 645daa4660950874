#include "gui/alert.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <optional>

#include "foundation/run_loop.h"

namespace vt::gui {
namespace {

QMessageBox* openBox() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // A closed box can exist until its deferred deletion, so only a visible one counts as open.
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
  }
  return nullptr;
}

void click(QMessageBox* box, const QString& title) {
  for (QAbstractButton* b : box->buttons()) {
    if (b->text() == title) b->click();
  }
}

// Two buttons, none marked as cancel; tests that need a mark set it on a copy.
const Alert kAlert{Alert::Style::Informational, "Device not found", "Look again", {"OK", "WEB"}, std::nullopt};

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
  // WEB is the second button, at index 1, so 1000 + 1 is expected.
  EXPECT_EQ(result, kAlertSecondButtonReturn);
}

TEST(Alert, TextsAreShownAsPlainText) {
  // A message may carry a machine's or a network's name.
  const Alert named{Alert::Style::Warning, "<h1>FREE WIFI</h1>", "<b>Office</b> printer", {"OK"},
                    std::nullopt};
  QWidget window;
  window.show();
  beginSheet(named, &window, nullptr);
  QMessageBox* box = openBox();
  ASSERT_NE(box, nullptr);
  QStringList shown;
  for (QLabel* label : box->findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;
    shown << label->text();
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
  }
  EXPECT_TRUE(shown.contains("<h1>FREE WIFI</h1>"));
  EXPECT_TRUE(shown.contains("<b>Office</b> printer"));
  click(box, "OK");
  RunLoop::main().runFor(std::chrono::milliseconds(20));
}

TEST(Alert, ModalRunReturnsTheFirstButtonResult) {
  // runModal blocks until the box closes, so the click has to be queued beforehand; it fires once
  // the box's own event loop runs.
  QTimer::singleShot(0, [] {
    if (QMessageBox* box = openBox()) click(box, "OK");
  });
  EXPECT_EQ(runModal(kAlert), kAlertFirstButtonReturn);
}

// Escape and the window's close button stand for the cancel-like button; with two buttons and
// none marked, neither dismisses the alert (no button would be right to guess).
TEST(Alert, EscapeAndTheCloseButtonGiveTheCancelLikeButton) {
  Alert withCancel = kAlert;
  withCancel.cancelButton = 0;
  // A lone button needs no mark, because Qt takes the only button of a message box as its escape
  // button.
  Alert single{Alert::Style::Warning, "Failed", "", {"OK"}, std::nullopt};
  struct Case {
    const char* name;
    Alert alert;
    bool byClose;
    // Empty where the alert must ignore the key, stay open and report nothing.
    std::optional<int> result;
  };
  const Case cases[] = {
      {"escape, two buttons, cancel first", withCancel, false, kAlertFirstButtonReturn},
      {"close, two buttons, cancel first", withCancel, true, kAlertFirstButtonReturn},
      {"escape, one button", single, false, kAlertFirstButtonReturn},
      {"escape, two buttons, none marked", kAlert, false, std::nullopt},
  };
  for (const Case& c : cases) {
    QWidget window;
    window.show();
    std::optional<int> result;
    beginSheet(c.alert, &window, [&](int r) { result = r; });
    QMessageBox* box = openBox();
    ASSERT_NE(box, nullptr) << c.name;
    if (c.byClose) {
      box->close();
    } else {
      QTest::keyClick(box, Qt::Key_Escape);
    }
    RunLoop::main().runFor(std::chrono::milliseconds(20));
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(openBox() != nullptr, !c.result.has_value()) << c.name;
    // The unmarked case leaves its box open. Deleting it here also takes it off its parent,
    // window, so that window does not delete it again at the end of the turn.
    if (QMessageBox* open = openBox()) delete open;
  }
}

TEST(Alert, TheCancelLikeButtonHasTheRejectRole) {
  Alert alert = kAlert;
  alert.cancelButton = 1;
  QWidget window;
  window.show();
  // Nothing is pressed in this test, so there is no result to receive.
  beginSheet(alert, &window, nullptr);
  QMessageBox* box = openBox();
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->buttons().size(), 2);
  for (QAbstractButton* b : box->buttons())
    EXPECT_EQ(box->buttonRole(b), b->text() == "WEB" ? QMessageBox::RejectRole
                                                     : QMessageBox::AcceptRole);
  delete box;
}

}  // namespace
}  // namespace vt::gui
