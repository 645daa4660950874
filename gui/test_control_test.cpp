/*
 * Drives a TestControl and its bundle settings inside one process, with the test's main thread
 * standing in for the GUI loop. A request has to come from a second thread while the main thread
 * keeps turning the loop, and ask arranges both. The first test changes a bundle's plist step by
 * step and checks what TestControl derives from it. The second follows a control through its life:
 * the socket's mode, a handler, an unknown request, an alert answered by request, and the socket's
 * removal.
 */
#include "gui/test_control.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <future>

#include "foundation/bundle.h"
#include "foundation/files.h"
#include "foundation/plist.h"
#include "foundation/run_loop.h"
#include "foundation/test_folder.h"
#include "gui/alert.h"
#include "platform/simulator/sim_channel.h"

namespace vt::gui {
namespace {

using std::chrono::milliseconds;

// A request sent from another thread while the GUI loop runs, as a test process sends it.
std::optional<Dict> ask(const std::string& socket, const std::string& request, Dict arguments = {}) {
  // Borrowing the parameters by reference holds because ask does not return before get() has
  // collected the thread's result.
  auto reply = std::async(std::launch::async, [&] {
    return platform::simulator::SimChannel(socket).request(request, arguments);
  });
  // A zero wait only polls. Blocking on the future would stop the loop that has to run the handler
  // on this thread, so the reply could not arrive.
  while (reply.wait_for(milliseconds(0)) != std::future_status::ready)
    RunLoop::main().runFor(milliseconds(10));
  return reply.get();
}

TEST(TestControl, OnlyABundleWithTheResourceHasASocketAndALogFile) {
  TestFolder folder;
  ASSERT_TRUE(makeDirectories(folder.path("Prog/Resources")));
  ASSERT_TRUE(writePlistAtomically(folder.path("Prog/Info.plist"), Value(Dict{})));
  Bundle::setMainPath(folder.path("Prog"));
  EXPECT_EQ(TestControl::socketPathOfBundle(), std::nullopt);
  EXPECT_EQ(TestControl::logFileOfBundle(), nullptr);
  // The bundle path stays the same while its contents change, so this expectation also fails if
  // the first lookup's answer were kept.
  ASSERT_TRUE(writePlistAtomically(folder.path("Prog/Resources/TestControl.plist"),
                                   Value(Dict{{"SocketPath", folder.path("c.sock")}})));
  EXPECT_EQ(TestControl::socketPathOfBundle(), folder.path("c.sock"));
  EXPECT_EQ(TestControl::logFileOfBundle(), nullptr);
  ASSERT_TRUE(writePlistAtomically(
      folder.path("Prog/Resources/TestControl.plist"),
      Value(Dict{{"SocketPath", folder.path("c.sock")}, {"LogPath", folder.path("p.log")}})));
  {
    // logLine names no file; the line reaches p.log because this LogFile is open at that moment.
    // The block ends its life before the file is read.
    std::unique_ptr<LogFile> log = TestControl::logFileOfBundle();
    ASSERT_TRUE(log && log->isOpen());
    logLine("a line for the run");
  }
  EXPECT_EQ(readFile(folder.path("p.log")), "a line for the run\n");
  // The main bundle path is shared by the whole process, so it is reset for the tests that follow.
  Bundle::setMainPath("");
}

TEST(TestControl, RequestsRunOnTheGUIThreadAndTheSocketIsTheOwnersAlone) {
  TestFolder folder;
  const std::string socket = folder.path("control.sock");
  // Empty until the handler runs, which tells a handler that was not called from one called on
  // another thread.
  std::optional<bool> onGUIThread;
  {
    TestControl control(socket);
    ASSERT_TRUE(control.listening());
    struct stat info {};
    ASSERT_EQ(::stat(socket.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries and keeps the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    control.handle("Echo", [&](const Dict& request) {
      onGUIThread = isMainThread();
      return Dict{{"Said", request.text("Text")}};
    });
    EXPECT_EQ(ask(socket, "Echo", Dict{{"Text", "hello"}}), (Dict{{"Said", "hello"}}));
    EXPECT_EQ(onGUIThread, true);
    // An unknown request still gets a reply, one that holds "Error"; no reply at all would mean
    // that the control was not reached.
    EXPECT_TRUE(ask(socket, "NoSuchRequest")->contains("Error"));

    // A shown alert is answered by the button asked for and recorded.
    ask(socket, "AnswerAlertsWith", Dict{{"Button", "WEB"}});
    std::optional<int> result;
    QWidget window;
    window.show();
    Alert alert;
    alert.style = Alert::Style::Informational;
    alert.message = "Device not found";
    alert.informativeText = "Look";
    alert.buttons = {"OK", "WEB"};
    beginSheet(alert, &window, [&](int r) { result = r; });
    // Turns the loop for about two seconds at most (200 times 10 ms), and stops as soon as the
    // sheet's callback has set the result.
    for (int i = 0; i < 200 && !result; ++i) RunLoop::main().runFor(milliseconds(10));
    EXPECT_EQ(result, kAlertSecondButtonReturn);
    std::optional<Dict> alerts = ask(socket, "Alerts");
    ASSERT_TRUE(alerts);
    EXPECT_EQ(*alerts, (Dict{{"Alerts", Array{Value("Device not found\nLook")}}}));
  }
  // Gone with the program.
  EXPECT_FALSE(fileExists(socket));
  // Sent straight from this thread, since nobody is left to serve it and the loop need not run.
  EXPECT_FALSE(platform::simulator::SimChannel(socket).request("Alerts"));
}

}  // namespace
}  // namespace vt::gui
