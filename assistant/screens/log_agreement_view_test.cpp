/*
 * Checks the agreement screen's texts, the dependence of the usage box and Next on the agreement
 * box, and the file written from the usage box. Each test loads a fresh screen through the shared
 * completion-screen fixture, selects a variant where it matters, clicks real boxes and reads the
 * resulting state.
 */
#include "assistant/screens/log_agreement_view.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

#include "assistant/catalog/testing/test_medium.h"
#include "assistant/logging/log_agreement.h"
#include "assistant/screens/testing/completion_screens.h"
#include "assistant/screens/screen_factory.h"
#include "assistant/screens/screen_names.h"
#include "foundation/plist.h"

namespace vt {
namespace {

class LogAgreementViewTest : public CompletionScreensTest {
 protected:
  QCheckBox* usageBox(LogAgreementView& view) {
    return view.findChild<QCheckBox*>("logCheckBoxButton");
  }
  QCheckBox* agreeBox(LogAgreementView& view) {
    return view.findChild<QCheckBox*>("agreeCheckBoxButton");
  }
};

TEST_F(LogAgreementViewTest, ShowsTheAgreementTextsFromTheTable) {
  auto view = loadAs<LogAgreementView>(kLogAgreementView);
  EXPECT_EQ(labelText(*view, "userInfomationTitle"), englishText("USAGEINFORMATION_TITLE"));
  EXPECT_EQ(labelText(*view, "userInfomationDescription"),
            englishText("USAGEINFORMATION_DESCRIPTION"));
  // Built by hand from the table in the screen's order: title, description, then the five
  // sentences, separated by blank lines.
  std::string agreement =
      englishText("AGREEMENT_TITLE") + "\n\n" + englishText("AGREEMENT_DESCRIPTION");
  for (int i = 1; i <= 5; ++i)
    agreement += "\n\n" + englishText("AGREEMENT_SENTENCE_" + std::to_string(i));
  EXPECT_EQ(labelText(*view, "logDescriptionTextView"), agreement);
  EXPECT_EQ(usageBox(*view)->text().toStdString(), englishText("USAGEINFORMATION_BUTTON"));
  EXPECT_TRUE(usageBox(*view)->isChecked());
  EXPECT_TRUE(view->findChild<QLabel*>("checkBoxText")->isHidden());
}

TEST_F(LogAgreementViewTest, WithoutTextsTheFallbacksAndKeysShow) {
  // Must happen before loading, because the screen reads its texts once, while it is being loaded.
  removeStringTable();
  auto view = loadAs<LogAgreementView>(kLogAgreementView);
  EXPECT_EQ(labelText(*view, "logDescriptionTextView"),
            "Privacy Policy\n\nThis privacy policy governs your use of the "
            "Softwre\n\nAGREEMENT_SENTENCE_1\n\n"
            "AGREEMENT_SENTENCE_2\n\nAGREEMENT_SENTENCE_3\n\nAGREEMENT_SENTENCE_4\n\nAGREEMENT_"
            "SENTENCE_5");
  EXPECT_EQ(labelText(*view, "userInfomationTitle"), "USAGEINFORMATION_TITLE");
}

TEST_F(LogAgreementViewTest, OtherMediaNeedTheAgreementBeforeNext) {
  auto view = loadAs<LogAgreementView>(kLogAgreementView);
  view->show();
  view->showAgreeCheckBoxAsModelType(true);
  EXPECT_TRUE(view->agreeCheckBoxShown());
  EXPECT_EQ(agreeBox(*view)->text().toStdString(), englishText("USAGEINFORMATION_AGREE_BUTTON"));
  EXPECT_FALSE(agreeBox(*view)->isChecked());
  EXPECT_FALSE(usageBox(*view)->isEnabled());
  // Nothing has been clicked yet: choosing this variant is enough to disable Next.
  EXPECT_EQ(nextButton(), "disabled");

  agreeBox(*view)->click();
  EXPECT_TRUE(usageBox(*view)->isEnabled());
  EXPECT_EQ(nextButton(), "enabled");

  // Taking the tick back must lock both again, so a single acceptance does not stay in force.
  agreeBox(*view)->click();  // unticked again
  EXPECT_FALSE(usageBox(*view)->isEnabled());
  EXPECT_EQ(nextButton(), "disabled");
}

TEST_F(LogAgreementViewTest, ScannerMediaHaveNoAgreementBox) {
  auto view = loadAs<LogAgreementView>(kLogAgreementView);
  view->show();
  view->showAgreeCheckBoxAsModelType(false);
  EXPECT_FALSE(view->agreeCheckBoxShown());
  EXPECT_TRUE(usageBox(*view)->isEnabled());
  EXPECT_TRUE(usageBox(*view)->isChecked());
  // The empty text means that no notification for Next was seen.
  EXPECT_EQ(nextButton(), "");  // Next is left as the navigator set it
}

TEST_F(LogAgreementViewTest, NextWritesTheUsageBoxIntoTheAgreementFile) {
  auto view = loadAs<LogAgreementView>(kLogAgreementView);
  view->showAgreeCheckBoxAsModelType(true);
  agreeBox(*view)->click();
  // Both values go through the same screen, so the second write must replace the first one's
  // result.
  for (bool allowed : {true, false}) {
    usageBox(*view)->setChecked(allowed);
    view->instLogAgreementPlist();
    std::string path = VTLogAgreement::instLogAgreementlPlistURL(kVendor);
    EXPECT_EQ(path, dataFolder() +
                        "/com.Vantrel.application/com.vantrel.application.log_Agreement.plist");
    // Comparing the whole dictionary also shows that no other entry is written.
    EXPECT_EQ(readPlistDict(path), (Dict{{"LumoraMac", allowed}}));
    // Reads the value back through the logging code, so writer and reader must agree on path and
    // key.
    EXPECT_EQ(VTLogAgreement::logAgrement(kVendor, "LumoraMac"), allowed);
  }
}

}  // namespace
}  // namespace vt
