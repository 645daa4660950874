// Print queues on a real cupsd of the test's own, as the desktop's printer list would show them.

#include "platform/linux/cups_print_queues.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>

#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/plist.h"
#include "foundation/test_folder.h"
#include "platform/cupsd_test_scheduler.h"
#include "platform/print_queue_setup.h"

namespace vt::platform {
namespace {

// One recorded elevated run, kept field by field so that a test can compare the program and each
// argument on its own.
struct ElevatedCall {
  std::string program;
  std::vector<std::string> arguments;
};

// The CUPS backend on the given server, in force while it lives; elevated runs are recorded
// and end with the given status.
class InstalledCups {
 public:
  // Calls to the free functions reach cups_ because its address is handed to setPrintQueues, which
  // returns the backend it replaces. The runner lambda keeps this object's address too, so the
  // object has to stay where it was built. With the default status of 126 an unexpected elevated
  // run counts as declined and can't pass for success.
  explicit InstalledCups(const std::string& server, int elevatedStatus = 126)
      : cups_(server,
              [this, elevatedStatus](const std::string& program,
                                     const std::vector<std::string>& arguments) {
                calls.push_back({program, arguments});
                return ProcessResult{true, elevatedStatus, 0};
              }),
        previous_(setPrintQueues(&cups_)) {}
  // The body runs before the members are destroyed, so the earlier backend is back in place while
  // cups_ still exists.
  ~InstalledCups() { setPrintQueues(previous_); }
  std::vector<ElevatedCall> calls;

 private:
  // The order of the members matters: calls comes first because the runner inside cups_ writes to
  // it, and previous_ comes last because its initialiser installs cups_, which must be complete by
  // then.
  CupsPrintQueues cups_;
  PrintQueues* previous_;
};

class CupsPrintQueuesTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test runs against a scheduler
  // that did not start.
  void SetUp() override { ASSERT_TRUE(scheduler.ok()) << scheduler.error(); }
  CupsdTestScheduler scheduler;
  // Declared after scheduler because it needs its socket path. It is also destroyed first, so the
  // backend is uninstalled before its scheduler goes away.
  InstalledCups cups{scheduler.socketPath()};
};

TEST_F(CupsPrintQueuesTest, QueueForUSBAndDNSSDMachinesEnabledAndAccepting) {
  struct Case {
    std::string uri, model, location, name;
  };
  // Both machines go to the same scheduler, so the second queue is added beside the first. The
  // URIs carry a query and percent-encoded blanks, which have to come back from lpstat unchanged.
  for (const Case& c : {Case{"usb://Vantrel/ZX-120?serial=E12345", "Vantrel ZX-120",
                             "Test Computer", "Vantrel_ZX-120"},
                        Case{"dnssd://Vantrel%20ZX-310._pdl-datastream._tcp.local./?bidi",
                             "Vantrel ZX-310", "", "Vantrel_ZX-310"}}) {
    PrintQueueSetupResult r = setUpPrintQueue(c.uri, c.model, c.location, SAMPLE_PPD);
    ASSERT_TRUE(r.ok()) << r.message << scheduler.errorLog();
    EXPECT_EQ(r.queueName, c.name);
    EXPECT_FALSE(r.existed);
    // The line is matched up to its newline, so a URI that was cut short or extended would not
    // pass.
    EXPECT_NE(scheduler.lpstat({"-v"}).find("device for " + c.name + ": " + c.uri + "\n"),
              std::string::npos)
        << scheduler.lpstat({"-v"});
    EXPECT_NE(scheduler.lpstat({"-a", c.name}).find(c.name + " accepting requests"),
              std::string::npos);
    std::string details = scheduler.lpstat({"-l", "-p", c.name});
    EXPECT_NE(details.find("enabled"), std::string::npos) << details;
    EXPECT_NE(details.find("Description: " + c.model + "\n"), std::string::npos) << details;
    EXPECT_NE(details.find("Location: " + c.location + "\n"), std::string::npos) << details;
  }
}

// The queue is found by its device URI and not by its name: the second run brings a model that
// would give a different queue name, yet it reports the existing queue and changes neither its
// name nor its description.
TEST_F(CupsPrintQueuesTest, ASecondRunKeepsTheQueueOfTheDevice) {
  const std::string uri = "usb://Vantrel/ZX-350?serial=A1";
  ASSERT_TRUE(setUpPrintQueue(uri, "Vantrel ZX-350", "", SAMPLE_PPD).ok());
  // The user renamed nothing but changed the description meanwhile: it stays theirs.
  PrintQueueSetupResult again = setUpPrintQueue(uri, "Another Model", "Elsewhere", SAMPLE_PPD);
  ASSERT_TRUE(again.ok()) << again.message;
  EXPECT_TRUE(again.existed);
  EXPECT_EQ(again.queueName, "Vantrel_ZX-350");
  // Comparing the whole output also proves that no second queue was added for the device.
  EXPECT_EQ(scheduler.lpstat({"-v"}), "device for Vantrel_ZX-350: " + uri + "\n");
  EXPECT_NE(scheduler.lpstat({"-l", "-p", "Vantrel_ZX-350"}).find("Description: Vantrel ZX-350\n"),
            std::string::npos);
}

// Each character outside the allowed set turns into an underscore and a run of them into a single
// one, so "310/Pro #2" becomes "310_Pro_2". When that name belongs to another device, a number is
// appended, hence the ending "_2_2" for the second machine.
TEST_F(CupsPrintQueuesTest, ModelWithBlanksAndSlashesAndANameAnotherMachineHolds) {
  const std::string model = "Vantrel ZX 310/Pro #2";
  PrintQueueSetupResult first =
      setUpPrintQueue("usb://Vantrel/ZX%20310?serial=1", model, "", SAMPLE_PPD);
  ASSERT_TRUE(first.ok()) << first.message << scheduler.errorLog();
  EXPECT_EQ(first.queueName, "Vantrel_ZX_310_Pro_2");
  // A second machine of the same model gets its own queue; the first one is left as it was.
  PrintQueueSetupResult second =
      setUpPrintQueue("usb://Vantrel/ZX%20310?serial=2", model, "", SAMPLE_PPD);
  ASSERT_TRUE(second.ok()) << second.message;
  EXPECT_EQ(second.queueName, "Vantrel_ZX_310_Pro_2_2");
  EXPECT_EQ(scheduler.lpstat({"-v"}),
            "device for Vantrel_ZX_310_Pro_2: usb://Vantrel/ZX%20310?serial=1\n"
            "device for Vantrel_ZX_310_Pro_2_2: usb://Vantrel/ZX%20310?serial=2\n");
}

// The log line names the queue that would have been added, while the result's queueName stays
// empty, so a caller can't mistake it for a queue that exists.
TEST_F(CupsPrintQueuesTest, AMissingDriverAddsNothing) {
  TestFolder folder;
  LogCapture log;
  PrintQueueSetupResult r = setUpPrintQueue("usb://Vantrel/ZX-120?serial=1", "Vantrel ZX-120", "",
                                            folder.path("none.ppd"));
  EXPECT_EQ(r.status, PrintQueueStatus::Refused);
  EXPECT_EQ(r.queueName, "");
  EXPECT_TRUE(log.contains("! print queue Vantrel_ZX-120 not added: no PPD file at " +
                           folder.path("none.ppd")));
  EXPECT_EQ(scheduler.lpstat({"-v"}), "");
}

TEST_F(CupsPrintQueuesTest, OnlyABoundedRegularFileIsSentAsThePPD) {
  // What a medium can name as its model's PPD: none of it reaches the scheduler, and the
  // request ends at once instead of streaming or blocking.
  TestFolder folder;
  std::string fifo = folder.path("fifo.ppd");
  // Nobody opens this FIFO for writing, so a plain blocking open for reading would hang the test
  // instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::string large = folder.path("large.ppd");
  ASSERT_TRUE(writeFileAtomically(large, ""));
  // Extending the empty file sets its size to one byte over the limit without writing the data.
  // The file has to exist first, since truncate does not create it.
  ASSERT_EQ(::truncate(large.c_str(), static_cast<off_t>(kPlistMaxBytes) + 1), 0);
  ASSERT_TRUE(makeDirectories(folder.path("folder.ppd")));
  for (const std::string& ppd : {large, folder.path("folder.ppd"), fifo}) {
    LogCapture log;
    PrintQueueSetupResult r =
        setUpPrintQueue("usb://Vantrel/ZX-120?serial=1", "Vantrel ZX-120", "", ppd);
    EXPECT_EQ(r.status, PrintQueueStatus::Refused) << ppd;
    EXPECT_TRUE(log.contains("! print queue Vantrel_ZX-120 not added: no PPD file at " + ppd))
        << ppd;
  }
  EXPECT_EQ(scheduler.lpstat({"-v"}), "");
}

// The scheduler denies the addition and the runner would report success with status 0. A Refused
// result with no recorded call therefore shows that the PPD is checked before lpadmin is
// considered.
TEST(CupsPrintQueues, NorDoesLpadminGetAPPDThatIsNotABoundedRegularFile) {
  CupsdTestScheduler scheduler({.denyAddingQueues = true});
  ASSERT_TRUE(scheduler.ok()) << scheduler.error();
  TestFolder folder;
  std::string large = folder.path("large.ppd");
  ASSERT_TRUE(writeFileAtomically(large, ""));
  ASSERT_EQ(::truncate(large.c_str(), static_cast<off_t>(kPlistMaxBytes) + 1), 0);
  InstalledCups cups(scheduler.socketPath(), 0);
  PrintQueueSetupResult r =
      setUpPrintQueue("usb://Vantrel/ZX-120?serial=1", "Vantrel ZX-120", "", large);
  EXPECT_EQ(r.status, PrintQueueStatus::Refused);
  EXPECT_TRUE(cups.calls.empty());
}

// Nothing listens at this path in the fresh folder. Administrator rights would not help here, so
// the elevated runner must stay unused; only a denial by the scheduler leads to it.
TEST(CupsPrintQueues, ASchedulerThatIsDownIsALoggedFailure) {
  TestFolder folder;
  InstalledCups cups(folder.path("cups.sock"));
  LogCapture log;
  PrintQueueSetupResult r =
      setUpPrintQueue("usb://Vantrel/ZX-120?serial=1", "Vantrel ZX-120", "", SAMPLE_PPD);
  EXPECT_EQ(r.status, PrintQueueStatus::SchedulerDown);
  EXPECT_EQ(r.queueName, "");
  EXPECT_TRUE(log.contains("! no print scheduler answers at " + folder.path("cups.sock")));
  EXPECT_TRUE(cups.calls.empty());
}

TEST(CupsPrintQueues, ASchedulerThatStopsAnsweringEndsTheRequest) {
  // A socket that takes connections and never answers them.
  TestFolder folder;
  int silent = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string path = folder.path("cups.sock");
  // sun_path is a fixed array; snprintf keeps the copy within it and terminates it.
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The kernel completes connections into the backlog even though accept is not called, so the
  // client connects and then waits for a reply that does not come.
  ASSERT_EQ(listen(silent, 4), 0);
  // The limit of 300 ms replaces the default of 30 seconds and keeps the test short. The runner is
  // empty, since this path is not expected to call it.
  CupsPrintQueues cups(path, nullptr, std::chrono::milliseconds(300));
  // Installed only after the last ASSERT, because an early return from the test would skip the
  // line that restores the previous backend.
  PrintQueues* previous = setPrintQueues(&cups);
  PrintQueueSetupResult r =
      setUpPrintQueue("usb://Vantrel/ZX-120?serial=1", "Vantrel ZX-120", "", SAMPLE_PPD);
  setPrintQueues(previous);
  close(silent);
  EXPECT_EQ(r.status, PrintQueueStatus::SchedulerDown) << r.message;
}

TEST(CupsPrintQueues, WithoutTheRightLpadminRunsElevatedByArgumentVector) {
  CupsdTestScheduler scheduler({.denyAddingQueues = true});
  ASSERT_TRUE(scheduler.ok()) << scheduler.error();
  for (int status : {126, 0}) {  // declined, then done
    InstalledCups cups(scheduler.socketPath(), status);
    LogCapture log;
    const std::string uri = "dnssd://Vantrel%20ZX-310._pdl-datastream._tcp.local./?bidi";
    // Quotes, a semicolon, a variable and a comment sign would all mean something to a shell. The
    // text must reach lpadmin as one unchanged argument.
    const std::string location = "Room 2'; rm -rf \"$HOME\" #";
    PrintQueueSetupResult r = setUpPrintQueue(uri, "Vantrel ZX-310", location, SAMPLE_PPD);
    // Fatal on purpose, since the next checks index the first call. A single call also shows that
    // a declined request is not repeated.
    ASSERT_EQ(cups.calls.size(), 1u) << r.message;
    EXPECT_EQ(cups.calls[0].program, kLpadminPath);
    // The order counts for lpadmin: -E after -p enables the queue and accepts jobs, whereas before
    // it the same option asks for encryption.
    EXPECT_EQ(
        cups.calls[0].arguments,
        (std::vector<std::string>{"-h", scheduler.socketPath(), "-p", "Vantrel_ZX-310", "-v", uri,
                                  "-D", "Vantrel ZX-310", "-L", location, "-P", SAMPLE_PPD, "-E"}));
    if (status == 0) {
      EXPECT_TRUE(r.ok());
      EXPECT_EQ(r.queueName, "Vantrel_ZX-310");
    } else {
      EXPECT_EQ(r.status, PrintQueueStatus::NotAllowed);
      EXPECT_TRUE(
          log.contains("! print queue Vantrel_ZX-310 not added: lpadmin with administrator rights "
                       "ended with status 126"));
    }
  }
}

TEST(PrintQueueName, FromTheModelName) {
  struct Case {
    std::string model, name;
  };
  // Runs of other characters shrink to one underscore and none is left at either end: "  a  b  "
  // gives "a_b". The two UTF-8 bytes of "ü" count as one run, giving "Z_rich_1". Leading dots and
  // dashes go, so a name can't look like an option or a relative path, but the trailing dot of
  // "ZX." stays. If nothing remains the name is "Printer", and 200 characters are cut to 127.
  for (const Case& c :
       {Case{"Vantrel ZX-120", "Vantrel_ZX-120"}, Case{"ZX 310/Pro #2", "ZX_310_Pro_2"},
        Case{"  a  b  ", "a_b"}, Case{"A.B_c-d", "A.B_c-d"}, Case{"Zürich\t1", "Z_rich_1"},
        Case{"", "Printer"}, Case{"/#/", "Printer"}, Case{".", "Printer"}, Case{"..", "Printer"},
        Case{"-E", "E"}, Case{"--x", "x"}, Case{". .-/ZX", "ZX"}, Case{"../ZX-1", "ZX-1"},
        Case{"ZX.", "ZX."},
        Case{std::string(200, 'x'), std::string(127, 'x')}}) {
    EXPECT_EQ(printQueueNameForModel(c.model), c.name) << c.model;
  }
}

}  // namespace
}  // namespace vt::platform
