#include "gui/layout.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <memory>

#include "foundation/bundle.h"
#include "foundation/files.h"
#include "foundation/test_folder.h"

namespace vt::gui {
namespace {

constexpr const char* kForm = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>SampleView</class>
 <widget class="QWidget" name="SampleView">
  <layout class="QVBoxLayout">
   <item><widget class="QLabel" name="title"><property name="text"><string>Hello</string></property></widget></item>
  </layout>
 </widget>
</ui>
)";

class LayoutTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(makeDirectories(folder.path("App/Resources")));
    Bundle::setMainPath(folder.path("App"));
  }
  // The bundle path outlives the fixture, so it is cleared to keep later tests from looking in
  // this folder.
  void TearDown() override { Bundle::setMainPath(""); }
  TestFolder folder;
};

TEST_F(LayoutTest, LoadsTheFormByNameWithItsNamedControls) {
  ASSERT_TRUE(writeFileAtomically(folder.path("App/Resources/SampleView.ui"), kForm));
  QWidget parent;
  QWidget* view = loadLayout("SampleView", &parent);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->parent(), &parent);
  auto* title = view->findChild<QLabel*>("title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Hello");
  // What a screen puts in a label may come from a machine: it is never read as markup.
  EXPECT_EQ(title->textFormat(), Qt::PlainText);
}

TEST_F(LayoutTest, ANameWithoutALayoutOrABrokenFormGivesNoView) {
  // Truncated XML: the file is found and opens, so this failure comes from the form loader, while
  // "Missing" already ends at the empty path.
  ASSERT_TRUE(writeFileAtomically(folder.path("App/Resources/Broken.ui"), "<ui><widget"));
  EXPECT_EQ(loadLayout("Missing", nullptr), nullptr);
  EXPECT_EQ(layoutPath("Missing"), "");
  std::unique_ptr<QWidget> broken(loadLayout("Broken", nullptr));
  EXPECT_EQ(broken, nullptr);
}

}  // namespace
}  // namespace vt::gui
