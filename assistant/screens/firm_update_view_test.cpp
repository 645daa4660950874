/*
 * Runs the firmware update screen against a loopback HTTP server and a fake mounting system, so
 * downloads really travel over HTTP while the mount and install programs are only recorded. The
 * fixture logs each Next notification as "enable" or "disable" and stops the main loop on every
 * "enable", which is how a test learns that an update has ended. A typical test sets the download
 * address, clicks Update, runs the loop, then checks that log, the recorded programs, the saved
 * file and the widgets. Two routes pause halfway to make the progress display observable in a
 * steady state.
 */
#include "assistant/screens/firm_update_view.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>

#include "assistant/firmware/testing/mounting_system.h"
#include "assistant/firmware/testing/small_disk.h"
#include "assistant/logging/log_controller.h"
#include "assistant/screens/notifications.h"
#include "assistant/screens/screen_factory.h"
#include "assistant/screens/screen_names.h"
#include "assistant/screens/testing/screen_resources.h"
#include "foundation/bundle.h"
#include "foundation/files.h"
#include "foundation/notification_center.h"
#include "foundation/path.h"
#include "foundation/placeholders.h"
#include "foundation/plist.h"
#include "foundation/test_folder.h"
#include "platform/fake/fake_system.h"
#include "platform/loopback_http_server.h"

namespace vt {
namespace {

// Members are destroyed in reverse order, so the window and the screen it owns go first, while the
// server, the fake system and the folder that a running download may use still exist.
class FirmUpdateViewTest : public ::testing::Test {
 protected:
  FirmUpdateViewTest() {
    system.root = folder.root();
    // The resources must be linked and the main path set before loadScreen below, because the
    // screen takes its layout and texts from the bundle while loading.
    EXPECT_TRUE(linkAssistantResources(folder.path("LumoraOSX")));
    Bundle::setMainPath(folder.path("LumoraOSX"));
    server.server().Get("/tool/FWUpdate.dmg", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(200000, 'd'), "application/octet-stream");
    });
    // Half the tool, then a pause until the test lets the rest go; announced or not.
    for (bool announced : {true, false}) {
      // Both routes send the same bytes. The first announces a length of 200000, the second
      // replies in chunks without a length, which leaves the client no total to show.
      server.server().Get(announced ? "/tool/Paused.dmg" : "/tool/Unannounced.dmg",
                          [this, announced](const httplib::Request&, httplib::Response& res) {
                            // The offset is the number of bytes already sent. At 0 the provider
                            // writes 100000 bytes, at 100000 it waits for the test and writes the
                            // other 100000, at 200000 it finishes.
                            auto provider = [this](size_t offset, httplib::DataSink& sink) {
                              if (offset == kToolBytes) {
                                // A chunked reply has no length to stop at, so it ends only
                                // through this call.
                                sink.done();
                                return true;
                              }
                              // Holding before the second write means the client can have received
                              // exactly the first half, which makes 50 % and 100.0 kB stable
                              // values to wait for.
                              if (offset == kToolBytes / 2) server.hold();
                              std::string half(kToolBytes / 2, 'p');
                              return sink.write(half.data(), half.size());
                            };
                            if (announced) {
                              res.set_content_provider(
                                  kToolBytes, "application/octet-stream",
                                  [provider](size_t offset, size_t, httplib::DataSink& sink) {
                                    return provider(offset, sink);
                                  });
                            } else {
                              res.set_chunked_content_provider("application/octet-stream",
                                                               provider);
                            }
                          });
    }
    server.server().Get("/tool/missing.dmg", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("<html>not found</html>", "text/html");
    });
    for (const char* name : {kNotificationNextButtonEnable, kNotificationNextButtonDisable}) {
      NotificationCenter::defaultCenter().addObserver(
          this, name, [this, name](const Notification&) {
            // The comparison goes through std::string so that the text is compared and not two
            // pointers.
            next.push_back(name == std::string(kNotificationNextButtonEnable) ? "enable"
                                                                              : "disable");
            // Ends the long run in pressUpdateAndWait as soon as the screen gives Next back. The
            // entry is pushed first, so it is in the list when the waiting test continues.
            if (next.back() == "enable") RunLoop::main().stop();
          });
    }
    // The log controller is shared by the whole process; an empty dictionary keeps a "Yes"
    // recorded by one test out of the next.
    VTLogController::sharedController().setOmbraSettingDictionary(Dict());
    std::unique_ptr<Screen> screen = loadScreen(kFirmUpdateView);
    EXPECT_NE(screen, nullptr);
    view = static_cast<FirmUpdateView*>(screen.release());
    window.setCentralWidget(view);  // the window owns the screen
  }

  // This body runs before the members are destroyed, so the observers, which capture this, are
  // gone before the window takes the screen down. The main path is process-wide and is reset for
  // later tests.
  ~FirmUpdateViewTest() override {
    NotificationCenter::defaultCenter().removeObserver(this);
    Bundle::setMainPath("");
  }

  // Reads the expected text directly from the English table, independently of the lookup the
  // screen uses.
  std::string text(const char* key) const {
    return readPlistDict(folder.path("LumoraOSX/Resources/en.lproj/Localizable.plist")).text(key);
  }
  QPushButton* update() const { return view->findChild<QPushButton*>("supportButton"); }
  QProgressBar* progress() const { return view->findChild<QProgressBar*>("downloadProgress"); }

  QLabel* label(const char* name) const { return view->findChild<QLabel*>(name); }
  // Runs the main loop until the condition holds (at most 10 s).
  static bool runUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 1000 && !condition(); ++i)
      RunLoop::main().runFor(std::chrono::milliseconds(10));
    // Tests the condition once more, since the loop can end after its last 10 ms slice without
    // having looked at the result.
    return condition();
  }

  // An even number, so the two halves of the paused routes add up to the whole.
  static constexpr std::size_t kToolBytes = 200000;

  // Presses Update and runs the main loop until Next is enabled again.
  void pressUpdateAndWait(const std::string& path) {
    // The list of Next changes must be empty on entry, as the check after the click expects
    // exactly one "disable". A test that calls this repeatedly clears the list first.
    view->setDownloadURL(server.url(path));
    update()->click();
    // Checked before the loop runs: the click itself must disable Next and Update and show the
    // bar, without waiting for the server.
    EXPECT_EQ(next, std::vector<std::string>{"disable"});
    EXPECT_FALSE(update()->isEnabled());
    EXPECT_FALSE(progress()->isHidden());
    update()->click();  // a second press is impossible while the first runs
    // 30 s is only the upper limit; the "enable" observer stops the loop earlier.
    RunLoop::main().runFor(std::chrono::seconds(30));
  }

  // Program names in the order they were run, accumulated over the life of the fixture.
  std::vector<std::string> programs() const {
    std::vector<std::string> names;
    for (const auto& run : system.runs()) names.push_back(run.program);
    return names;
  }

  TestFolder folder;
  MountingSystem system;
  LoopbackHttpServer server;
  QMainWindow window;
  FirmUpdateView* view = nullptr;
  std::vector<std::string> next;
};

TEST_F(FirmUpdateViewTest, ShowsItsTextsAndNoProgress) {
  EXPECT_EQ(view->findChild<QLabel*>("updateFirmwareTitle")->text().toStdString(),
            text("INST_TXT_ALERT_FIRMUPDATE_TITLE"));
  EXPECT_EQ(view->findChild<QLabel*>("updateFirmwareDescription")->text().toStdString(),
            text("INST_TXT_ALERT_FIRMUPDATE_DESC"));
  EXPECT_EQ(update()->text().toStdString(), text("BTN_UPDATE"));
  EXPECT_TRUE(progress()->isHidden());
  EXPECT_TRUE(update()->isEnabled());
}

TEST_F(FirmUpdateViewTest, UpdateDownloadsSavesAndInstalls) {
  std::string saved = folder.path("home/Downloads/FWUpdate.dmg");
  ASSERT_TRUE(makeDirectories(folder.path("home/Downloads")));
  // An older file under the same name shows that the download replaces it: the later check expects
  // 200000 times 'd' and nothing of this text.
  ASSERT_TRUE(writeFileAtomically(saved, "an older tool"));
  pressUpdateAndWait("/tool/FWUpdate.dmg");

  EXPECT_EQ(next, (std::vector<std::string>{"disable", "enable"}));
  EXPECT_EQ(readFile(saved), std::string(200000, 'd'));
  EXPECT_EQ(programs(), (std::vector<std::string>{"mount", "pkexec", "unmount"}));
  // The image mounted is the file just saved, and the package installed below is the one found
  // inside it.
  EXPECT_EQ(system.runs()[0].arguments.front(), saved);
  EXPECT_EQ(pathLastComponent(system.runs()[1].arguments.back()), "FWUpdateTool.deb");
  // The bar is hidden but keeps its full value after success, whereas a failure sets it back to 0.
  EXPECT_EQ(progress()->value(), 100);
  EXPECT_TRUE(progress()->isHidden());
  EXPECT_FALSE(update()->isEnabled());  // the update is done
  // One request although the helper clicked twice: a click on a disabled button does nothing.
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(window.findChild<QMessageBox*>(), nullptr);
  // The test never calls sendLog itself, so the entry has to come from the update run.
  const auto& recorded = VTLogController::sharedController().OmbraSettingDictionary();
  ASSERT_TRUE(recorded);
  EXPECT_EQ(recorded->text("Installer.LumoraMac.FirmUpdateButton"), "Yes");
}

// Covers a failure before and one after the download. The 404 stops everything before mounting, so
// no program runs; the image with only a hidden entry is mounted and unmounted again, with no
// pkexec between. Both cases use the same screen, so the second also proves that another try
// works.
TEST_F(FirmUpdateViewTest, FailuresShowTheSheetAndAllowAnotherTry) {
  struct Case {
    const char* name;
    const char* path;
    std::vector<std::string> entries;
    std::vector<std::string> programs;
    const char* description;  // a tool that came down whole does not blame the connection
  } cases[] = {
      {"an error status", "/tool/missing.dmg", {"FWUpdateTool.deb"}, {},
       "INST_DESCRIPTOIN_ALERT_ERROR_FIRMUPDATE"},
      {"an image without package", "/tool/FWUpdate.dmg", {".hidden"}, {"mount", "unmount"},
       "INST_DESCRIPTION_ALERT_ERROR_FIRMUPDATE_INSTALL"},
  };
  for (const auto& c : cases) {
    next.clear();
    system.entries = c.entries;
    // Recorded runs pile up over the cases; remembering the count lets the check below compare
    // only those of this case.
    std::size_t runsBefore = system.runs().size();
    pressUpdateAndWait(c.path);

    EXPECT_EQ(next, (std::vector<std::string>{"disable", "enable"})) << c.name;
    auto* sheet = window.findChild<QMessageBox*>();
    ASSERT_NE(sheet, nullptr) << c.name;
    EXPECT_EQ(sheet->text().toStdString(), text("INST_TITLE_ALERT_ERROR_FIRMUPDATE")) << c.name;
    EXPECT_EQ(sheet->informativeText().toStdString(), text(c.description))
        << c.name;
    ASSERT_EQ(sheet->buttons().size(), 1) << c.name;
    EXPECT_EQ(sheet->buttons()[0]->text().toStdString(), text("BTN_OK")) << c.name;
    // Removes the sheet so that findChild in the next case cannot return this one.
    delete sheet;
    std::vector<std::string> ran = programs();
    EXPECT_EQ(std::vector<std::string>(ran.begin() + runsBefore, ran.end()), c.programs) << c.name;
    EXPECT_TRUE(update()->isEnabled()) << c.name;
    EXPECT_TRUE(progress()->isHidden()) << c.name;
    EXPECT_EQ(progress()->value(), 0) << c.name;
  }
  // The server's HTML error page must not be left behind as if it were the tool.
  EXPECT_FALSE(fileExists(folder.path("home/Downloads/missing.dmg")));
}

TEST_F(FirmUpdateViewTest, AFullDiskIsToldAsSuchAndLeavesNoFile) {
  // 64 KiB are 65536 bytes, less than the 200000 of the tool, so writing fails partway through the
  // download.
  SmallDisk disk(folder.path("home/Downloads"), 64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  pressUpdateAndWait("/tool/FWUpdate.dmg");

  EXPECT_EQ(next, (std::vector<std::string>{"disable", "enable"}));
  auto* sheet = window.findChild<QMessageBox*>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->informativeText().toStdString(),
            text("INST_DESCRIPTION_ALERT_ERROR_FIRMUPDATE_DISK_FULL"));
  EXPECT_TRUE(programs().empty());
  EXPECT_TRUE(update()->isEnabled());
  view->clickCancel();  // the download's worker has ended
  // An empty folder is a stronger check than a missing FWUpdate.dmg: a partial file under another
  // name would fail it too.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path("home/Downloads")));
}

TEST_F(FirmUpdateViewTest, NamesTheMachinesVersionAndTheOneOffered) {
  std::string machine = fillPlaceholders(text("INST_TXT_FIRMUPDATE_CURRENT_VERSION"), {"0.90"});
  std::string offered = fillPlaceholders(text("INST_TXT_FIRMUPDATE_OFFERED_VERSION"), {"1.30"});
  struct Case {
    const char* name;
    FirmwareOffer offer;
    std::string shown;  // empty: the line is hidden
  } cases[] = {
      {"both known", {"https://h/tool/FWUpdate.dmg", "0.90", "1.30"}, machine + "\n" + offered},
      {"only the offered one", {"https://h/tool/FWUpdate.dmg", "", "1.30"}, offered},
      {"neither", {"https://h/tool/FWUpdate.dmg", "", ""}, ""},
  };
  // One screen takes all offers in turn, so the last case also shows that a line displayed before
  // is emptied and hidden again.
  for (const auto& c : cases) {
    view->setFirmwareOffer(c.offer);
    EXPECT_EQ(view->downloadURL(), c.offer.toolURL) << c.name;
    EXPECT_EQ(label("firmwareVersions")->text().toStdString(), c.shown) << c.name;
    // The window is never shown, so isVisible would be false for each case; isHidden reports the
    // label's own state.
    EXPECT_EQ(label("firmwareVersions")->isHidden(), c.shown.empty()) << c.name;
  }
}

TEST_F(FirmUpdateViewTest, TheDownloadShowsTheBytesReceivedOfTheTotal) {
  // Sizes are written in the default locale, so it is pinned to get "100.0 kB" with a decimal
  // point on every machine.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  std::string half = fillPlaceholders(text("INST_TXT_FIRMUPDATE_RECEIVED_OF_TOTAL"),
                                      {"100.0 kB", "200.0 kB"});
  std::string whole = fillPlaceholders(text("INST_TXT_FIRMUPDATE_RECEIVED_OF_TOTAL"),
                                       {"200.0 kB", "200.0 kB"});
  QLabel* bytes = label("downloadBytes");
  EXPECT_TRUE(bytes->isHidden());
  view->setDownloadURL(server.url("/tool/Paused.dmg"));
  update()->click();
  // The line appears with the click, before any byte has arrived.
  EXPECT_FALSE(bytes->isHidden());
  EXPECT_TRUE(runUntil([&] { return bytes->text().toStdString() == half; }))
      << bytes->text().toStdString();
  // 100000 of 200000 bytes.
  EXPECT_EQ(progress()->value(), 50);
  server.release();
  EXPECT_TRUE(runUntil([&] { return progress()->value() == 100; }));
  EXPECT_EQ(bytes->text().toStdString(), whole);
  // The second entry is the "enable" after "disable", so the installation has ended and not just
  // the download.
  EXPECT_TRUE(runUntil([&] { return next.size() == 2; }));  // installed: progress put away
  EXPECT_TRUE(bytes->isHidden());
  EXPECT_TRUE(progress()->isHidden());

  // The default locale is process-wide, so it is put back for the tests that follow.
  QLocale::setDefault(QLocale::system());
}

// The chunked route gives no total, so the line uses another text with the received amount alone.
TEST_F(FirmUpdateViewTest, WithoutAnAnnouncedLengthTheBytesReceivedSoFar) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  QLabel* bytes = label("downloadBytes");
  view->setDownloadURL(server.url("/tool/Unannounced.dmg"));
  update()->click();
  EXPECT_TRUE(runUntil([&] {
    return bytes->text().toStdString() ==
           fillPlaceholders(text("INST_TXT_FIRMUPDATE_RECEIVED"), {"100.0 kB"});
  })) << bytes->text().toStdString();
  server.release();
  EXPECT_TRUE(runUntil([&] { return next.size() == 2; }));
  QLocale::setDefault(QLocale::system());
}

// Update is never pressed, so the call must leave the empty dictionary set by the fixture as it
// was.
TEST_F(FirmUpdateViewTest, LeavingWithoutUpdateRecordsNothing) {
  view->sendLog();
  EXPECT_EQ(VTLogController::sharedController().OmbraSettingDictionary(), Dict());
}

}  // namespace
}  // namespace vt
