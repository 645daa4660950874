// The wizard's screens offscreen, each driven as the window drives it (getSubview, onShiftIn,
// readyToNextWindow, onShiftOut, nextWinCode) and by the keyboard, against a window that
// records what the screens ask of it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <set>

#include "foundation/bundle.h"
#include "foundation/plist.h"
#include "foundation/test_folder.h"
#include "usbwizard/screens/views/screen_factory.h"
#include "usbwizard/screens/views/testing/recording_window.h"

namespace vt {
namespace {

// One access point as the scan reports it. The name, both classes and the auth and enc values vary
// between tests; the other fields are fixed, and the list test finds the "11" again in its table.
Dict accessPoint(const std::string& name, const std::string& securityClass,
                 const std::string& encryptionClass, const std::string& auth = "3",
                 const std::string& enc = "4") {
  return Dict{{"LAP", "VAP"},
              {"458848.*", name},
              {"458850.*", "1"},
              {"458851.*", "11"},
              {"458852.*", "4"},
              {"458853.*", securityClass},
              {"458854.*", encryptionClass},
              {"459713.*", auth},
              {"459714.*", enc},
              {"459884.*", "1"}};
}

// The capability record, then the records.
Array scanAnswer(std::vector<Dict> records, const std::string& auth = "7") {
  // This record is present even when no access points are given, so the result differs from the
  // empty Array that the connection-error test uses.
  Array list{Value(
      Dict{{"Auth", auth}, {"458971.2", "00-80-77-0A-0B-0C"}, {"459333", "1"}, {"459329", "1"}})};
  for (Dict& d : records) list.emplace_back(std::move(d));
  return list;
}

// Typed text beyond ASCII, which QTest's key names do not cover: key events carrying the text.
void typeText(QWidget* field, const QString& text) {
  // One press per UTF-16 unit, with key code 0 so that only the text counts. That suffices for the
  // characters used here, each of which is a single unit. sendEvent is synchronous: the field has
  // handled the press when it returns.
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &press);
  }
}

// Holds one recording window and a full set of screens working on it, for tests that follow a
// single story. Tests that run through a table of cases make their own window and screens in each
// pass instead, so that neither settings nor recorded calls carry over from one case to the next.
class TAVOScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The temporary folder acts as the program's bundle, with its Resources linked to the real
    // ones, so images are loaded from the files the program uses. If the link fails, the assertion
    // ends the setup and the test body does not run.
    ASSERT_EQ(symlink(VT_TAVO_RESOURCES, folder.path("Resources").c_str()), 0);
    Bundle::setMainPath(folder.root());
    screens = TAVOMakeSubviews(window);
  }
  void TearDown() override {
    // The screens refer to the window, so they go first, while it and the bundle path are still in
    // place.
    screens.clear();
    Bundle::setMainPath("");
  }

  TAVOSubview& screen(std::string_view code) {
    for (auto& s : screens) {
      if (s->currentWinCode() == code) return *s;
    }
    ADD_FAILURE() << "no screen " << code;
    // A reference has to be returned, so the first screen stands in; the failure recorded above
    // already marks the test as failed.
    return *screens.front();
  }
  // As the window enters a screen going forward.
  QWidget* enter(std::string_view code) {
    // The page must exist before onShiftIn fills it. updateMainWindow then makes the screen apply
    // its title and buttons, which is what nextEnabled reads. Entering the same screen twice gives
    // back the same page, so widget pointers a test took earlier remain good.
    TAVOSubview& s = screen(code);
    QWidget* view = s.getSubview();
    view->show();
    // The arrow keys of a radio group move among its buttons only in the active window.
    view->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(view));
    s.onShiftIn();
    s.updateMainWindow();
    return view;
  }
  // Next as the window presses it: none when the screen may not be left.
  std::optional<std::string> next(std::string_view code) {
    // The order matters: the check may run dialogs and refuse, in which case onShiftOut is not
    // called and the settings stay unwritten; the next code is asked for only after the settings
    // have been written, as it can depend on them.
    TAVOSubview& s = screen(code);
    if (!s.readyToNextWindow()) return std::nullopt;
    s.onShiftOut();
    return s.nextWinCode();
  }
  template <typename T>
  T* child(std::string_view code, const char* name) {
    // The search matches derived classes too, so asking for a QLineEdit also finds the wizard's
    // own text field with that object name.
    T* found = screen(code).getSubview()->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << code << " " << name;
    return found;
  }
  // Asks the page and not the application: a widget remembers which of its children last took the
  // focus, whether or not its window is the active one.
  QWidget* focused(std::string_view code) { return screen(code).getSubview()->focusWidget(); }
  // False as well when no screen has applied its state yet.
  bool nextEnabled() const { return window.state && window.state->next.enable; }
  const void* object(std::string_view code) {
    return static_cast<const TAVOSubview*>(&screen(code));
  }
  static QStringList entries(const QComboBox& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.itemText(i);
    return texts;
  }

  TestFolder folder;
  RecordingWindow window;
  std::vector<std::unique_ptr<TAVOSubview>> screens;
};

TEST_F(TAVOScreensTest, MadeInTheWindowsOrderWithTitlesAndButtons) {
  std::vector<std::string> codes;
  for (const auto& s : screens) {
    codes.push_back(s->currentWinCode());
    EXPECT_EQ(s->getSubview(), s->getSubview());  // built once
  }
  // The order is relied on below, where tests pick screens by position: 1 is TAVO202, 2 TAVO301, 3
  // TAVO302, 4 TAVO303, 5 TAVO304, 6 TAVO305, 8 TAVO401 and 10 TAVO403. A screen inserted in the
  // middle shifts those numbers.
  EXPECT_EQ(codes, (std::vector<std::string>{"TAVO101", "TAVO202", "TAVO301", "TAVO302", "TAVO303",
                                             "TAVO304", "TAVO305", "TAVO306", "TAVO401", "TAVO402",
                                             "TAVO403"}));
  enter("TAVO306");
  ASSERT_TRUE(window.state);
  // Titles compare as keys because the recording window returns the key itself as the text.
  EXPECT_EQ(window.state->title, "WS05020010");
  EXPECT_FALSE(window.state->help.need);
  EXPECT_TRUE(window.state->back.need);
}

TEST_F(TAVOScreensTest, WelcomeShowsTheVersions) {
  enter("TAVO101");
  // 2.4.1 and 31 are the fixed answers of the recording window's shortVersion and buildVersion.
  EXPECT_EQ(child<QLabel>("TAVO101", "programVersion")->text(), "Program Version: 2.4.1(31)");
  EXPECT_EQ(child<QLabel>("TAVO101", "resourceVersion")->text(), "Resource Version: WS01000040");
  EXPECT_EQ(next("TAVO101"), "TAVO301");
}

TEST_F(TAVOScreensTest, NetworkListScansOnEntryOnlyWhenItShould) {
  struct Case {
    bool isRefresh, isFrom202, scans;
  };
  // A scan needs isRefresh set and isFrom202 clear. The second case shows that coming from TAVO202
  // wins over a wanted refresh, the third that nothing is scanned without one.
  for (const Case c :
       {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
    RecordingWindow w;
    w.settings.isRefresh = c.isRefresh;
    w.settings.isFrom202 = c.isFrom202;
    std::vector<std::unique_ptr<TAVOSubview>> s = TAVOMakeSubviews(w);
    TAVOSubview& list = *s[2];
    list.getSubview();
    list.onShiftIn();
    EXPECT_TRUE(w.posted.empty()) << "the scan waits for the next turn of the event loop";
    // Runs the call the screen queued on entry; before this line not even the first case has
    // posted anything.
    QCoreApplication::processEvents();
    if (c.scans) {
      // The notification must carry the screen as a TAVOSubview pointer. The cast makes the
      // comparison use that same base pointer, which is also what runProgress converts back to.
      EXPECT_EQ(w.posted,
                (std::vector<RecordingWindow::Posted>{
                    {std::string(kTAVOScanNotification), static_cast<const TAVOSubview*>(&list)}}));
      EXPECT_EQ(w.progressRuns, std::vector<std::string>{"TAVO301"});
    } else {
      EXPECT_TRUE(w.posted.empty());
      EXPECT_TRUE(w.progressRuns.empty());
    }
  }
}

TEST_F(TAVOScreensTest, NetworkListShowsEachNetworkOnceAndIsChosenByKeys) {
  // Five records give two rows: the second Home is merged with the first, SETUP is left out, and
  // the last record is no network at all but supplies the "5" expected in clientIndexs. The result
  // is queued before entry because the scan collects it during its progress run.
  window.pendingResult = TAVOWorkResult{
      scanAnswer({accessPoint("Home", "2", "3"), accessPoint("SETUP", "1", "1"),
                  accessPoint("Home", "2", "3"), accessPoint("Cafe", "2", "3", "3", "4"),
                  Dict{{"LCE", "VCE"}, {"459331.*", "5"}, {"459332.*", "41"}}}),
      std::nullopt};
  enter("TAVO301");
  QCoreApplication::processEvents();
  auto* table = child<QTableWidget>("TAVO301", "networkTable");
  ASSERT_EQ(table->rowCount(), 2);
  EXPECT_EQ(table->item(0, 1)->text(), "Home");
  EXPECT_EQ(table->item(1, 1)->text(), "Cafe");
  EXPECT_EQ(table->item(0, 2)->text(), "11");
  EXPECT_EQ(table->item(0, 3)->text(), "WS05040210");
  EXPECT_EQ(table->item(0, 0)->data(Qt::UserRole).toString(), "accesspoint.gif");
  EXPECT_EQ(table->item(0, 4)->data(Qt::UserRole).toString(), "wavepower04.gif");
  EXPECT_FALSE(table->item(0, 4)->icon().isNull()) << "the image comes from the resources";
  // The first row is selected without any key press, which is why Next is already on.
  EXPECT_EQ(table->currentRow(), 0);
  EXPECT_EQ(window.progressCloses, 1);
  EXPECT_TRUE(nextEnabled());
  EXPECT_TRUE(child<QPushButton>("TAVO301", "advancedButton")->isEnabled());
  EXPECT_EQ(window.settings.deviceInfo.clientIndexs, std::vector<std::string>{"5"});

  // Moves from row 0, Home, to row 1, so the stored name shows that the selected row is used and
  // not merely the first.
  QTest::keyClick(table, Qt::Key_Down);
  EXPECT_EQ(next("TAVO301"), "TAVO302");
  EXPECT_EQ(window.settings.userSettings.ssid, "Cafe");
  EXPECT_TRUE(window.dialogs.empty());
  EXPECT_TRUE(window.shownScreens.empty()) << "no computer settings were read";
}

TEST_F(TAVOScreensTest, NetworkListWithoutNetworksShowsTheConnectionError) {
  // A missing answer and an empty one are treated alike: one error dialog, progress closed, and
  // both Next and the advanced search switched off.
  for (const std::optional<Array>& answer :
       {std::optional<Array>(), std::optional<Array>(Array())}) {
    RecordingWindow w;
    w.pendingResult = TAVOWorkResult{answer, std::nullopt};
    std::vector<std::unique_ptr<TAVOSubview>> s = TAVOMakeSubviews(w);
    TAVOSubview& list = *s[2];
    list.getSubview();
    list.onShiftIn();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.dialogs,
              (std::vector<RecordingWindow::DialogRun>{{TAVODialog::USBError9903, 0, {}}}));
    EXPECT_EQ(w.progressCloses, 1);
    ASSERT_TRUE(w.state);
    EXPECT_FALSE(w.state->next.enable);
    EXPECT_FALSE(list.getSubview()->findChild<QPushButton*>("advancedButton")->isEnabled());
    EXPECT_TRUE(w.shownScreens.empty());
  }
}

TEST_F(TAVOScreensTest, NetworkListOffersTheComputerSettingsOnce) {
  // The computer's network has the same name as one in the scan, and the screen answers by moving
  // to TAVO202 unasked.
  window.wifiInformation = Dict{{"SSID", "Home"},
                                {"Authentication", "WPAWPA2"},
                                {"Encryption", "AES"},
                                {"KeyMaterial", "secret phrase"}};
  window.pendingResult = TAVOWorkResult{scanAnswer({accessPoint("Home", "2", "3")}), std::nullopt};
  enter("TAVO301");
  QCoreApplication::processEvents();
  EXPECT_EQ(window.shownScreens, std::vector<std::string>{"TAVO202"});
  EXPECT_EQ(window.progressCloses, 1) << "the progress closes before the screen changes";

  enter("TAVO202");
  EXPECT_EQ(child<QLabel>("TAVO202", "networkName")->text(), "Home");

  // The refresh button scans again; the settings are neither read nor offered again.
  window.pendingResult = TAVOWorkResult{scanAnswer({accessPoint("Home", "2", "3")}), std::nullopt};
  // The button scans within the click itself: the second progress run is there without processing
  // events, unlike the scan on entry.
  QTest::mouseClick(child<QPushButton>("TAVO301", "refreshButton"), Qt::LeftButton);
  EXPECT_EQ(window.progressRuns.size(), 2u);
  EXPECT_EQ(window.shownScreens.size(), 1u);
  enter("TAVO301");
  // Still one read after a refresh and another entry, so the screen must remember that it has
  // already asked.
  EXPECT_EQ(window.wifiInformationReads, 1);
}

TEST_F(TAVOScreensTest, NetworkListAdvancedSearchGoesToTheTypedName) {
  // With isRefresh off, entry starts no scan, so the events processed below can only bring the
  // queued screen change. The earlier name is set to show that the advanced search clears it.
  window.settings.isRefresh = false;
  window.settings.userSettings.ssid = "Earlier";
  enter("TAVO301");
  QTest::mouseClick(child<QPushButton>("TAVO301", "advancedButton"), Qt::LeftButton);
  EXPECT_TRUE(window.shownScreens.empty()) << "shown on the next turn of the event loop";
  QCoreApplication::processEvents();
  EXPECT_EQ(window.shownScreens, std::vector<std::string>{"TAVO306"});
  EXPECT_EQ(window.settings.userSettings.ssid, "");
  EXPECT_EQ(window.nextButtonFocused, 1);

  QTest::mouseClick(child<QPushButton>("TAVO301", "howtoButton"), Qt::LeftButton);
  EXPECT_EQ(window.helpFiles, std::vector<std::string>{"/help_howto_ssid.html"});
}

TEST_F(TAVOScreensTest, AnOpenNetworkAsksFirst) {
  // The network is open and so needs no key. The warning is answered once each way: Abort keeps
  // the user on the list, Proceed leads straight to the confirmation, past the key screen.
  for (TAVODialogOutcome outcome : {TAVODialogOutcome::Abort, TAVODialogOutcome::Proceed}) {
    RecordingWindow w;
    w.dialogOutcomes[TAVODialog::Unencrypted9902] = outcome;
    w.pendingResult =
        TAVOWorkResult{scanAnswer({accessPoint("Lobby", "1", "1", "1", "1")}), std::nullopt};
    std::vector<std::unique_ptr<TAVOSubview>> s = TAVOMakeSubviews(w);
    TAVOSubview& list = *s[2];
    list.getSubview();
    list.onShiftIn();
    QCoreApplication::processEvents();
    // The dialog runs inside this call, and the recording window answers it at once with the
    // outcome set above.
    const bool ready = list.readyToNextWindow();
    EXPECT_EQ(w.dialogs,
              (std::vector<RecordingWindow::DialogRun>{{TAVODialog::Unencrypted9902, 0, "Lobby"}}));
    EXPECT_EQ(ready, outcome == TAVODialogOutcome::Proceed);
    if (ready) {
      list.onShiftOut();
      EXPECT_EQ(list.nextWinCode(), "TAVO401");
    }
  }
}

TEST_F(TAVOScreensTest, KeyScreenChecksTheKeyAndLimitsWhatIsTyped) {
  struct Case {
    int encryption;
    std::string key;
    std::optional<int> dialogCode;
  };
  // With encryption 2, ten characters must be hexadecimal, so the G gives code 1; eleven
  // characters fit no accepted length and give code 0; five pass as they are. With encryption 4,
  // the five letters of "short" are below the minimum of eight and give code 2, while the eleven
  // of "long enough" pass.
  const Case cases[] = {{2, "01234567G9", 1},
                        {2, "0123456789a", 0},
                        {2, "abcde", std::nullopt},
                        {4, "short", 2},
                        {4, "long enough", std::nullopt}};
  for (const Case& c : cases) {
    RecordingWindow w;
    w.settings.userSettings.encryption = c.encryption;
    std::vector<std::unique_ptr<TAVOSubview>> s = TAVOMakeSubviews(w);
    TAVOSubview& keyScreen = *s[3];
    QWidget* view = keyScreen.getSubview();
    keyScreen.onShiftIn();
    EXPECT_FALSE(w.state->next.enable);
    auto* field = view->findChild<QLineEdit*>("networkKey");
    EXPECT_EQ(view->focusWidget(), field);
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    QTest::keyClicks(field, QString::fromStdString(c.key));
    // Next asks only for some text, so it is on for the wrong keys too. Length and digits are
    // checked when the user tries to leave.
    EXPECT_TRUE(w.state->next.enable);
    EXPECT_EQ(keyScreen.readyToNextWindow(), !c.dialogCode) << c.key;
    if (c.dialogCode) {
      EXPECT_EQ(w.dialogs, (std::vector<RecordingWindow::DialogRun>{
                               {TAVODialog::InvalidKey9904, *c.dialogCode, {}}}));
    } else {
      keyScreen.onShiftOut();
      EXPECT_EQ(w.settings.userSettings.networkKey, c.key);
      EXPECT_EQ(keyScreen.nextWinCode(), "TAVO401");
    }
  }

  // 63 characters at most, ASCII only; deleting is always allowed.
  enter("TAVO302");
  auto* field = child<QLineEdit>("TAVO302", "networkKey");
  QTest::keyClicks(field, QString(64, 'k'));
  EXPECT_EQ(field->text().size(), 63);
  // Takes the text from 63 to 62 characters, so there is room for one more. The accented letter is
  // therefore refused for being outside ASCII and not for length, and the "!" after it shows that
  // the field still accepts input.
  QTest::keyClick(field, Qt::Key_Backspace);
  typeText(field, QString::fromUtf8("\xc3\xa9"));
  EXPECT_EQ(field->text(), QString(62, 'k'));
  QTest::keyClicks(field, "!");
  EXPECT_EQ(field->text(), QString(62, 'k') + "!");

  // Pasting over a selection: judged by what it inserts.
  field->setText("abcdef");
  // The selection covers "cd". The first paste contains a refused character and is rejected as a
  // whole, leaving the text as it was for the second, which replaces "cd" with "XY". The order of
  // the two matters, since the text is set only once.
  for (const auto& [pasted, after] :
       {std::pair<QString, QString>{QString::fromUtf8("X\xc3\xa9"), "abcdef"}, {"XY", "abXYef"}}) {
    QGuiApplication::clipboard()->setText(pasted);
    field->setSelection(2, 2);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), after) << pasted.toStdString();
  }

  // The stored key is shown again when the screen is entered again.
  window.settings.userSettings.networkKey = "kept key";
  enter("TAVO302");
  EXPECT_EQ(field->text(), "kept key");
  EXPECT_TRUE(nextEnabled());
  QTest::mouseClick(child<QPushButton>("TAVO302", "howtoButton"), Qt::LeftButton);
  EXPECT_EQ(window.helpFiles, std::vector<std::string>{"/help_howto_networkkey.html"});
}

TEST_F(TAVOScreensTest, AuthenticationListsPerPath) {
  struct Case {
    bool isAdvanced;
    int wlanCommMode;
    std::string supportAuth;
    int deviceCerNum;
    QStringList methods;
    QString selected;
  };
  // Off the advanced path only the later methods are listed and WS99020180 is preselected; a
  // device certificate adds WS99020500. On the advanced path the first entry is selected and
  // supportAuth narrows the list: "1D047" with a certificate gives all eight, "5" just the first
  // and third. In mode 2 a single method is left even with "7".
  const Case cases[] = {
      {false, 1, "1D047", 0, {"WS99020170", "WS99020180", "WS99020190"}, "WS99020180"},
      {false,
       1,
       "1D047",
       2,
       {"WS99020170", "WS99020180", "WS99020190", "WS99020500"},
       "WS99020180"},
      {true,
       1,
       "1D047",
       1,
       {"WS99020100", "WS99020110", "WS99020120", "WS99020160", "WS99020170", "WS99020180",
        "WS99020190", "WS99020500"},
       "WS99020100"},
      {true, 1, "5", 0, {"WS99020100", "WS99020120"}, "WS99020100"},
      {true, 2, "7", 0, {"WS99020100"}, "WS99020100"},
  };
  for (const Case& c : cases) {
    RecordingWindow w;
    w.settings.isAdvanced = c.isAdvanced;
    w.settings.userSettings.wlanCommMode = c.wlanCommMode;
    w.settings.userSettings.ssid = "Corp";
    w.settings.deviceInfo.supportAuth = c.supportAuth;
    w.settings.deviceInfo.deviceCerNum = c.deviceCerNum;
    std::vector<std::unique_ptr<TAVOSubview>> s = TAVOMakeSubviews(w);
    QWidget* view = s[4]->getSubview();
    s[4]->onShiftIn();
    auto* methods = view->findChild<QComboBox*>("authentication");
    EXPECT_EQ(entries(*methods), c.methods) << c.supportAuth;
    EXPECT_EQ(methods->currentText(), c.selected);
    EXPECT_EQ(view->findChild<QLabel*>("networkName")->text(), "Corp");
  }
}

TEST_F(TAVOScreensTest, AuthenticationChosenByKeysFillsItsLists) {
  window.settings.isAdvanced = true;
  window.settings.deviceInfo.supportAuth = "1D047";
  enter("TAVO303");
  auto* methods = child<QComboBox>("TAVO303", "authentication");
  auto* inner = child<QComboBox>("TAVO303", "innerAuthentication");
  auto* encryption = child<QComboBox>("TAVO303", "encryption");
  auto* key = child<QLineEdit>("TAVO303", "networkKey");

  // Open system: no inner method; none or WEP; the key only for WEP.
  EXPECT_FALSE(inner->isEnabled());
  EXPECT_EQ(entries(*encryption), (QStringList{"WS99020200", "WS99020210"}));
  EXPECT_FALSE(key->isEnabled());
  EXPECT_TRUE(nextEnabled());
  // Choosing the second entry opens the key field. It is empty, so Next goes off until something
  // is typed.
  QTest::keyClick(encryption, Qt::Key_Down);
  EXPECT_TRUE(key->isEnabled());
  EXPECT_FALSE(nextEnabled());
  QTest::keyClicks(key, "01234567G9");
  EXPECT_TRUE(nextEnabled());
  // Ten characters with a G: enough to enable Next, but refused by the check on leaving, as on the
  // key screen.
  EXPECT_EQ(next("TAVO303"), std::nullopt);
  EXPECT_EQ(window.dialogs.back().invalidKeyCode, 1);

  // Personal: a pass phrase of 8 to 63 characters.
  QTest::keyClick(methods, Qt::Key_Down);
  QTest::keyClick(methods, Qt::Key_Down);
  EXPECT_EQ(methods->currentText(), "WS99020120");
  EXPECT_EQ(entries(*encryption), (QStringList{"WS99020250", "WS99020230"}));
  EXPECT_TRUE(key->isEnabled());
  EXPECT_EQ(key->text(), "01234567G9");
  key->clear();
  QTest::keyClicks(key, "short");
  EXPECT_EQ(next("TAVO303"), std::nullopt);
  EXPECT_EQ(window.dialogs.back().invalidKeyCode, 2);

  // PEAP: inner methods, no key; leaving writes the codes.
  QTest::keyClick(methods, Qt::Key_Down);
  QTest::keyClick(methods, Qt::Key_Down);
  QTest::keyClick(methods, Qt::Key_Down);
  EXPECT_EQ(methods->currentText(), "WS99020180");
  EXPECT_EQ(entries(*inner), (QStringList{"WS99030120", "WS99030110"}));
  EXPECT_FALSE(key->isEnabled());
  EXPECT_EQ(key->text(), "");
  QTest::keyClick(encryption, Qt::Key_Down);
  EXPECT_EQ(next("TAVO303"), "TAVO304");
  const TAVOUserSettings& u = window.settings.userSettings;
  // The settings receive the methods' own codes and not their list positions: the sixth method is
  // stored as 15, and the first inner entry as 4. The empty networkKey confirms that neither
  // rejected key was written.
  EXPECT_EQ(u.authentication, 15);
  EXPECT_EQ(u.innerAuthentication, 4);
  EXPECT_EQ(u.encryption, 4);
  EXPECT_EQ(u.networkKey, "");

  // Entered again with the method chosen, the lists stay as they were.
  enter("TAVO303");
  EXPECT_EQ(methods->currentText(), "WS99020180");
  EXPECT_EQ(encryption->currentText(), "WS99020230");
}

TEST_F(TAVOScreensTest, AuthenticationWithoutAnyOfferedMethodCannotGoOn) {
  window.settings.isAdvanced = true;
  window.settings.userSettings.wlanCommMode = 2;
  // With mode 2 and "4" no method is left. The list is empty, nothing can be selected, and Next
  // has to stay off.
  window.settings.deviceInfo.supportAuth = "4";
  enter("TAVO303");
  EXPECT_EQ(child<QComboBox>("TAVO303", "authentication")->count(), 0);
  EXPECT_FALSE(nextEnabled());
}

TEST_F(TAVOScreensTest, CertificatesEnableTheServerIdentityForTheThirdChoice) {
  // A reference into the window's settings, so the checks after next() read what the screen has
  // just written.
  TAVOUserSettings& u = window.settings.userSettings;
  u.authentication = 17;
  window.settings.deviceInfo.CACerNum = 1;
  // The two lists run in parallel: names[i] belongs to indexs[i]. The names arrive as hexadecimal
  // bytes joined by dashes, so "41-62" is shown as "Ab", and the number before the name is the
  // position counted from 1, not the certificate's index.
  window.settings.deviceInfo.clientIndexs = {"4", "9"};
  window.settings.deviceInfo.clientNames = {"41-62", "e6-97-a5"};
  enter("TAVO304");
  auto* client = child<QComboBox>("TAVO304", "clientCertificate");
  auto* verification = child<QComboBox>("TAVO304", "serverVerification");
  auto* identity = child<QLineEdit>("TAVO304", "serverIdentity");
  EXPECT_TRUE(client->isEnabled());
  EXPECT_EQ(entries(*client), (QStringList{"1.Ab", QString::fromUtf8("2.\xe6\x97\xa5")}));
  EXPECT_EQ(entries(*verification), (QStringList{"WS44000051", "WS44000052", "WS44000053"}));
  EXPECT_FALSE(identity->isEnabled());
  EXPECT_TRUE(nextEnabled());

  QTest::keyClick(client, Qt::Key_Down);
  // End jumps to the third choice, which opens the identity field and moves the focus into it. As
  // the field is empty, Next goes off until a name is typed.
  QTest::keyClick(verification, Qt::Key_End);
  EXPECT_TRUE(identity->isEnabled());
  EXPECT_EQ(focused("TAVO304"), identity);
  EXPECT_FALSE(nextEnabled());
  typeText(identity, QString::fromUtf8("radius.\xc3\xa9xample"));  // any script
  EXPECT_TRUE(nextEnabled());
  EXPECT_EQ(next("TAVO304"), "TAVO305");
  // The second entry is stored by its index from clientIndexs, 9, whereas the verification is
  // stored by its position counted from 0, so the third choice becomes 2.
  EXPECT_EQ(u.clientCerIndex, 9);
  EXPECT_EQ(u.serverCertificate, 2);
  EXPECT_EQ(u.serverID, "radius.\xc3\xa9xample");

  // Back at the first choice the identity no longer counts: its field is closed and emptied, and
  // Next is on without it.
  QTest::keyClick(verification, Qt::Key_Home);
  EXPECT_FALSE(identity->isEnabled());
  EXPECT_EQ(identity->text(), "");
  EXPECT_TRUE(nextEnabled());

  // Another method: no client certificates to choose.
  u.authentication = 15;
  enter("TAVO304");
  EXPECT_FALSE(client->isEnabled());
  EXPECT_EQ(client->count(), 0);
}

TEST_F(TAVOScreensTest, UserNameAndPasswordEnableNext) {
  struct Case {
    int authentication;
    QString user, password;
    bool passwordOpen, next;
  };
  // With method 17 the password is closed and Next depends on the user name alone; with 15 both
  // texts are needed. The last case has a password but no name, to show that the name cannot be
  // left out.
  const Case cases[] = {{17, "user", "", false, true},
                        {17, "", "", false, false},
                        {15, "user", "", true, false},
                        {15, "user", "pw", true, true},
                        {15, "", "pw", true, false}};
  for (const Case& c : cases) {
    RecordingWindow w;
    w.settings.userSettings.authentication = c.authentication;
    w.settings.userSettings.userKey = "stored";
    std::vector<std::unique_ptr<TAVOSubview>> s = TAVOMakeSubviews(w);
    QWidget* view = s[6]->getSubview();
    s[6]->onShiftIn();
    auto* user = view->findChild<QLineEdit*>("userName");
    auto* password = view->findChild<QLineEdit*>("password");
    EXPECT_EQ(view->focusWidget(), user);
    EXPECT_EQ(password->isEnabled(), c.passwordOpen);
    EXPECT_EQ(password->text(), c.passwordOpen ? "stored" : "");
    // Removes the stored password, so that each case starts with an empty field and tests just its
    // own text.
    password->clear();
    QTest::keyClicks(user, c.user);
    // Sends no keys in the two cases where the field is closed, since their password is empty.
    QTest::keyClicks(password, c.password);
    EXPECT_EQ(w.state->next.enable, c.next) << c.authentication << " " << c.user.toStdString();
  }
  enter("TAVO305");
  auto* password = child<QLineEdit>("TAVO305", "password");
  // Of 40 characters typed, the first 32 are kept.
  QTest::keyClicks(password, QString(40, 'p'));
  EXPECT_EQ(password->text().size(), 32);
}

TEST_F(TAVOScreensTest, TypedNetworkName) {
  // Set to 2 so that the change to 1 on leaving can be seen; a typed name also switches to the
  // advanced path.
  window.settings.userSettings.wlanCommMode = 2;
  enter("TAVO306");
  auto* name = child<QLineEdit>("TAVO306", "networkName");
  EXPECT_FALSE(nextEnabled());
  EXPECT_EQ(focused("TAVO306"), name);
  QTest::keyClicks(name, QString(40, 'n'));
  EXPECT_EQ(name->text().size(), 32);
  EXPECT_TRUE(nextEnabled());
  EXPECT_EQ(next("TAVO306"), "TAVO303");
  EXPECT_EQ(window.settings.userSettings.ssid, std::string(32, 'n'));
  EXPECT_EQ(window.settings.userSettings.wlanCommMode, 1);
  EXPECT_TRUE(window.settings.isAdvanced);
  // The name is stored by now, yet the field opens empty: this screen does not show earlier input
  // again.
  enter("TAVO306");
  EXPECT_EQ(name->text(), "");
}

// Reads the labels numbered from 0, as TAVO401 names them on entry, and stops at the first number
// it does not find. The list's length therefore shows how many rows exist, and a leftover row from
// an earlier visit would appear in it.
QStringList rowTexts(QWidget* view, const char* prefix) {
  QStringList texts;
  for (int i = 0; QLabel* l = view->findChild<QLabel*>(QString("%1%2").arg(prefix).arg(i)); ++i) {
    texts << l->text();
  }
  return texts;
}

TEST_F(TAVOScreensTest, ConfirmationRows) {
  TAVOUserSettings& u = window.settings.userSettings;
  u.ssid = "Corp";
  u.wlanCommMode = 1;
  u.authentication = 15;
  u.innerAuthentication = 4;
  u.encryption = 4;
  u.isStaticIP = true;
  u.IPAddress = "192.168.1.20";
  u.subnetMask = "255.255.255.0";
  u.gateway = "192.168.1.1";
  QWidget* view = enter("TAVO401");
  // Six labels for six values in the same order. The three static addresses share one row, joined
  // by line breaks in both columns, so each address stands beside its own label.
  EXPECT_EQ(rowTexts(view, "rowLabel"),
            (QStringList{"WS07000190\nWS07000200\nWS07000210", "WS07000060", "WS07000090",
                         "WS07000230", "WS07000280", "WS07000240"}));
  EXPECT_EQ(rowTexts(view, "rowValue"),
            (QStringList{"192.168.1.20\n255.255.255.0\n192.168.1.1", "WS07000070", "Corp",
                         "WS99020180", "WS99030120", "WS99020230"}));

  // From the list: no security rows; the rows of the earlier visit are gone.
  window.settings.isSimpleWiz = true;
  u.isStaticIP = false;
  enter("TAVO401");
  EXPECT_EQ(rowTexts(view, "rowValue"), (QStringList{"WS07000150", "WS07000070", "Corp"}));

  QTest::mouseClick(child<QPushButton>("TAVO401", "addressButton"), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(window.shownScreens, std::vector<std::string>{"TAVO402"});
}

TEST_F(TAVOScreensTest, SettingOutcomesOnBothWritingScreens) {
  struct Case {
    std::optional<std::int32_t> status;
    std::vector<TAVODialog> dialogs;
    bool exits, goesOn;
  };
  // Status 0 ends the program without a dialog. A status of -1 and a missing one both count as a
  // connection error, -2 has a dialog of its own, and all three keep the user on the screen.
  // Positive codes, here 7 and 2, are reports from the machine: they lead on to the failure screen
  // without a dialog.
  const Case cases[] = {
      {0, {}, true, false},
      {-1, {TAVODialog::USBError9903}, false, false},
      {std::nullopt, {TAVODialog::USBError9903}, false, false},
      {-2, {TAVODialog::NoWirelessOption9906}, false, false},
      {7, {}, false, true},
      {2, {}, false, true},
  };
  for (const char* code : {"TAVO401", "TAVO202"}) {
    for (const Case& c : cases) {
      RecordingWindow w;
      w.settings.userSettings.ssid = "Home";
      w.settings.userSettings.isStaticIP = true;
      // Queued before leaving, because readyToNextWindow posts the request, runs the progress and
      // has the result before it returns.
      w.pendingResult = TAVOWorkResult{std::nullopt, c.status};
      std::vector<std::unique_ptr<TAVOSubview>> s = TAVOMakeSubviews(w);
      TAVOSubview& writing = std::string_view(code) == "TAVO401" ? *s[8] : *s[1];
      writing.getSubview();
      writing.onShiftIn();
      const bool ready = writing.readyToNextWindow();
      // 99 only marks the missing status in the failure message.
      const std::string label = std::string(code) + " " + std::to_string(c.status.value_or(99));
      EXPECT_EQ(w.posted,
                (std::vector<RecordingWindow::Posted>{{std::string(kTAVOSettingNotification),
                                                       static_cast<const TAVOSubview*>(&writing)}}))
          << label;
      EXPECT_EQ(w.progressRuns, std::vector<std::string>{code});
      std::vector<TAVODialog> dialogs;
      for (const auto& d : w.dialogs) dialogs.push_back(d.dialog);
      EXPECT_EQ(dialogs, c.dialogs) << label;
      EXPECT_EQ(w.exits.size(), c.exits ? 1u : 0u) << label;
      if (c.exits) {
        EXPECT_EQ(w.exits[0], TAVOExitReason::SettingAccepted);
      }
      // On success the program exits with the progress dialog still open; in the other cases it is
      // closed exactly once.
      EXPECT_EQ(w.progressCloses, c.exits ? 0 : 1) << label;
      EXPECT_EQ(ready, c.goesOn) << label;
      if (c.goesOn) {
        // The code has to be in the settings before the move, since the failure screen picks its
        // text from there.
        EXPECT_EQ(w.settings.errCode, *c.status);
        writing.onShiftOut();
        EXPECT_EQ(writing.nextWinCode(), "TAVO403");
      }
    }
  }
}

TEST_F(TAVOScreensTest, ComputerSettingsChoiceByKeys) {
  window.settings.userSettings.ssid = "Home";
  window.settings.userSettings.isStaticIP = true;
  QWidget* view = enter("TAVO202");
  auto* use = child<QRadioButton>("TAVO202", "useComputerSettings");
  auto* other = child<QRadioButton>("TAVO202", "chooseAnotherNetwork");
  EXPECT_TRUE(use->isChecked());
  EXPECT_EQ(view->focusWidget(), use);
  // The arrow key moves the choice to the second button of the group, away from the one checked on
  // entry.
  QTest::keyClick(use, Qt::Key_Down);
  EXPECT_TRUE(other->isChecked());
  EXPECT_EQ(next("TAVO202"), "TAVO301");
  EXPECT_TRUE(window.posted.empty());
  // This flag keeps the list from scanning again on entry, as the second case of the scan test
  // shows. Nothing was posted either: choosing another network writes nothing to the machine.
  EXPECT_TRUE(window.settings.isFrom202);
  EXPECT_EQ(window.settings.userSettings.ssid, "") << "the list starts afresh";
}

TEST_F(TAVOScreensTest, AddressFieldsByKeys) {
  QWidget* view = enter("TAVO402");
  auto* automatic = child<QRadioButton>("TAVO402", "automaticAddress");
  auto field = [&](const char* name) { return child<QLineEdit>("TAVO402", name); };
  EXPECT_TRUE(automatic->isChecked());
  EXPECT_FALSE(field("IPAddress1")->isEnabled());
  EXPECT_TRUE(nextEnabled());

  QTest::keyClick(automatic, Qt::Key_Down);
  EXPECT_TRUE(child<QRadioButton>("TAVO402", "staticAddress")->isChecked());
  EXPECT_TRUE(field("gateway4")->isEnabled());
  // The focus moves to the first field by a queued call, so it arrives only once events are
  // processed.
  QCoreApplication::processEvents();
  EXPECT_EQ(view->focusWidget(), field("IPAddress1"));
  EXPECT_FALSE(nextEnabled());

  // The third digit makes the number 300, which is replaced by 255, and a full field passes the
  // focus on to the next one.
  QTest::keyClicks(field("IPAddress1"), "300");
  EXPECT_EQ(field("IPAddress1")->text(), "255");
  EXPECT_EQ(view->focusWidget(), field("IPAddress2"));
  QTest::keyClicks(field("IPAddress2"), "99");
  EXPECT_EQ(view->focusWidget(), field("IPAddress2")) << "99 does not move on";
  // A letter is refused by the field's validator, so the 99 stays as it is.
  QTest::keyClicks(field("IPAddress2"), "x");
  EXPECT_EQ(field("IPAddress2")->text(), "99");

  const char* rest[] = {"IPAddress3",  "IPAddress4", "subnetMask1", "subnetMask2", "subnetMask3",
                        "subnetMask4", "gateway1",   "gateway2",    "gateway3",    "gateway4"};
  // Keys are sent straight to the named field, wherever the focus is. With the two fields filled
  // above, these ten make twelve, and Next comes on only when none is empty.
  for (const char* name : rest) QTest::keyClicks(field(name), "1");
  EXPECT_TRUE(nextEnabled());
  // Removes the only digit of the last octet; one empty field out of twelve is enough to switch
  // Next off.
  QTest::keyClick(field("gateway4"), Qt::Key_Backspace);
  EXPECT_FALSE(nextEnabled());
  QTest::keyClicks(field("gateway4"), "254");
  EXPECT_EQ(window.nextButtonFocused, 1) << "the last field moves on to Next";
  EXPECT_EQ(next("TAVO402"), "TAVO401");
  EXPECT_TRUE(window.settings.userSettings.isStaticIP);
  EXPECT_EQ(window.settings.userSettings.IPAddress, "255.99.1.1");
  EXPECT_EQ(window.settings.userSettings.gateway, "1.1.1.254");

  // Entered again: the typed digits stay; the automatic choice discards them on leaving.
  enter("TAVO402");
  EXPECT_EQ(field("IPAddress1")->text(), "255");
  EXPECT_EQ(view->focusWidget(), field("IPAddress1"));
  // Shift and Tab step back from the first octet to the selector, where the up arrow picks the
  // automatic choice.
  QTest::keyClick(field("IPAddress1"), Qt::Key_Tab, Qt::ShiftModifier);
  QTest::keyClick(child<QRadioButton>("TAVO402", "staticAddress"), Qt::Key_Up);
  EXPECT_TRUE(automatic->isChecked());
  EXPECT_FALSE(field("IPAddress1")->isEnabled());
  EXPECT_EQ(next("TAVO402"), "TAVO401");
  EXPECT_FALSE(window.settings.userSettings.isStaticIP);
  EXPECT_EQ(window.settings.userSettings.IPAddress, "");
}

TEST_F(TAVOScreensTest, FailureTextsByReportCode) {
  struct Case {
    std::int32_t errCode;
    QString text;
  };
  // The last text contains the machine's address directly after its key, with no space, because
  // the recording window joins keys and literals just as they come.
  const Case cases[] = {
      {3, "WS46000330\n\nWS46000340\n\nWS46000350"},
      {4, "WS46000430\n\nWS46000440"},
      {6, "WS46000630\n\nWS46000640"},
      {2, "WS46000230\nWS46000240\n\nWS46000250\n\tWS4600028000-80-77-0A-0B-0C\n\nWS46000260\n\n"},
  };
  for (const Case& c : cases) {
    // Set again in each pass, since leaving the screen clears settings; the name and
    // isUsePCSetting are there to show what leaving does to them.
    window.settings.errCode = c.errCode;
    window.settings.deviceInfo.macAddress = "00-80-77-0A-0B-0C";
    window.settings.userSettings.ssid = "Home";
    window.settings.isUsePCSetting = true;
    enter("TAVO403");
    EXPECT_EQ(child<QLabel>("TAVO403", "failureText")->text(), c.text) << c.errCode;
    EXPECT_EQ(window.nextButtonTitle, "WS99010150");
    EXPECT_EQ(next("TAVO403"), "TAVO301");
    // The title set on entry is undone by onShiftOut, so the following screen finds the usual one.
    EXPECT_EQ(window.nextButtonTitle, "WS99010050");
    EXPECT_EQ(window.settings.userSettings.ssid, "");
    EXPECT_FALSE(window.settings.isRefresh) << "after the computer's settings failed";
  }
}

// Every key the screens ask for has an English text.
class KeyRecordingWindow : public RecordingWindow {
 public:
  // The base class builds joined texts by calling this function for each part, so their keys are
  // recorded too. The using declaration below keeps that other overload visible, which this one
  // would otherwise hide.
  QString text(std::string_view key) const override {
    // A part made of a literal alone has an empty key, which is no text to look up.
    if (!key.empty()) asked.emplace(key);
    return RecordingWindow::text(key);
  }
  using RecordingWindow::text;
  mutable std::set<std::string> asked;
};

TEST_F(TAVOScreensTest, EveryScreenTextIsShippedInEnglish) {
  KeyRecordingWindow w;
  w.settings.deviceInfo.supportAuth = "1D047";
  w.settings.deviceInfo.deviceCerNum = 1;
  w.settings.deviceInfo.CACerNum = 1;
  w.settings.isAdvanced = true;
  std::vector<std::unique_ptr<TAVOSubview>> s = TAVOMakeSubviews(w);
  // Building the pages asks for their fixed texts; the entries below add those that depend on the
  // settings.
  for (auto& screen : s) screen->getSubview();
  s[4]->onShiftIn();  // every method
  // Each pass also varies the other settings, so that the certificate and confirmation screens ask
  // for different texts: method 16, for example, gives inner method 5, mode 1 and a static
  // address, while 17 gives 6, mode 2 and an automatic one.
  for (int method : {1, 2, 3, 7, 13, 15, 16, 17}) {
    w.settings.userSettings.authentication = method;
    w.settings.userSettings.encryption = method == 1 ? 2 : 4;
    w.settings.userSettings.innerAuthentication = 1 + method % 6;
    w.settings.userSettings.wlanCommMode = 1 + method % 2;
    w.settings.userSettings.isStaticIP = method % 2 == 0;
    s[5]->onShiftIn();
    s[8]->onShiftIn();
  }
  // The loop above skips some inner and encryption codes, so the confirmation is entered again for
  // inner codes 1 to 6, with encryption 1 to 5 and then 8.
  for (int code : {1, 2, 3, 4, 5, 6}) {
    w.settings.userSettings.innerAuthentication = code;
    w.settings.userSettings.encryption = code == 6 ? 8 : code;
    s[8]->onShiftIn();
  }
  for (int errCode : {2, 3, 4, 5, 6}) {
    w.settings.errCode = errCode;
    s[10]->onShiftIn();
  }
  // The refresh button scans at once, so the list is filled for each mode without entering the
  // screen or processing events.
  for (const char* mode : {"1", "2", "3"}) {
    Dict ap = accessPoint("Home", "2", "3");
    ap.set("459884.*", Value(mode));
    w.pendingResult = TAVOWorkResult{scanAnswer({ap}), std::nullopt};
    QTest::mouseClick(s[2]->getSubview()->findChild<QPushButton*>("refreshButton"), Qt::LeftButton);
  }
  // Guards the loop below, which would pass without checking anything if no keys had been
  // recorded.
  EXPECT_GT(w.asked.size(), 100u);

  const Dict english =
      readPlistDict(std::string(VT_TAVO_RESOURCES) + "/en.lproj/Localizable.plist");
  for (const std::string& key : w.asked) {
    EXPECT_TRUE(english.contains(key)) << key;
  }
}

}  // namespace
}  // namespace vt
