// vtdiag cups-queue as a technician runs it, against a private cupsd.

#include <gtest/gtest.h>

#include "foundation/process.h"
#include "foundation/test_folder.h"
#include "platform/cupsd_test_scheduler.h"

namespace {

// What one run left behind; status stays -1 until the run has ended, which no expected status
// equals.
struct Output {
  int status = -1;
  std::string text;
  std::string error;  // standard error
};

// Runs the built program as a separate process, so exit status and both output streams are checked
// as a user gets them. The list is taken by value because the subcommand's name is put in front of
// it.
Output vtdiag(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "cups-queue");
  Output out;
  out.status =
      vt::runProcessCapturingOutput(VTDIAG_PATH, arguments, out.text, out.error).exitStatus;
  return out;
}

// Closes the error output when a scheduler answers but the PPD file is missing; with the scheduler
// down, other wording is used.
const char kDriverInstallsIt[] = "vtdiag: the model's driver package installs that PPD\n";

TEST(VtdiagCupsQueue, AddsThenKeepsTheQueueOfTheMachine) {
  vt::platform::CupsdTestScheduler scheduler;
  ASSERT_TRUE(scheduler.ok()) << scheduler.error();
  const std::vector<std::string> arguments{"--uri",    "usb://Vantrel/ZX-120?serial=E1",
                                           "--model",  "Vantrel ZX-120",
                                           "--ppd",    SAMPLE_PPD,
                                           "--server", scheduler.socketPath()};
  Output first = vtdiag(arguments);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.text, "Vantrel_ZX-120\tadded\n");
  // The same device URI is found on the scheduler this time, so the queue is kept under its name
  // and not added again.
  Output second = vtdiag(arguments);
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.text, "Vantrel_ZX-120\tkept\n");
  // The medium names a PPD that no driver package installed here: nothing is added.
  Output noDriver = vtdiag({"--uri", "usb://Vantrel/ZX-310?serial=E2", "--model", "Vantrel ZX-310",
                            "--medium", MEDIUM_PATH, "--server", scheduler.socketPath()});
  // Status 1, not 2: the medium does name a PPD, so the arguments are accepted and it is the queue
  // setup that fails.
  EXPECT_EQ(noDriver.status, 1);
  EXPECT_EQ(noDriver.error,
            std::string("vtdiag: no PPD file at /usr/share/ppd/vantrel/Vantrel-ZX.ppd\n") +
                kDriverInstallsIt);
  // Asks the scheduler itself: one line shows both that the second run made no duplicate and that
  // the failed run left no queue.
  EXPECT_EQ(scheduler.lpstat({"-v"}),
            "device for Vantrel_ZX-120: usb://Vantrel/ZX-120?serial=E1\n");
}

// Without a scheduler nothing can be kept or added: the error says so and names what else the
// queue would lack.
TEST(VtdiagCupsQueue, NoSchedulerSaysSoAndWhatElseIsMissing) {
  vt::TestFolder folder;
  // Nothing listens at this path in the fresh folder, so the scheduler counts as down.
  const std::string down = folder.path("cups.sock");
  const std::string noPPD = folder.path("Vantrel-ZX.ppd");
  const std::string noScheduler =
      "vtdiag: no print scheduler answers at " + down +
      "\nvtdiag: queues are made on a running print scheduler (CUPS): start this computer's, or "
      "name another with --server\n";
  // The same call with a PPD that exists and one that does not: the scheduler's lines come first
  // in both, and only the second adds the PPD line.
  for (const auto& [ppd, error] : std::vector<std::pair<std::string, std::string>>{
           {SAMPLE_PPD, noScheduler},
           {noPPD, noScheduler + "vtdiag: no PPD file at " + noPPD +
                       " either (the model's driver package installs it)\n"},
       }) {
    Output out = vtdiag({"--uri", "usb://Vantrel/ZX-120?serial=E1", "--model", "Vantrel ZX-120",
                         "--ppd", ppd, "--server", down});
    EXPECT_EQ(out.status, 1);
    // The queue's name is printed only on success, so standard output stays empty.
    EXPECT_EQ(out.text, "");
    EXPECT_EQ(out.error, error);
  }
}

TEST(VtdiagCupsQueue, FailuresAndBadArguments) {
  vt::TestFolder folder;
  struct Case {
    std::vector<std::string> arguments;
    int status;
  };
  const std::string down = folder.path("cups.sock");
  // Status 1 means the setup was tried and failed, 2 that the arguments were refused. The cases
  // expecting 2 need no --server, since they end before a scheduler is set up: no PPD for the
  // model, neither or both PPD sources, no --uri, a flag without its value, a repeated flag, an
  // unknown flag.
  for (const Case& c : std::vector<Case>{
           // No scheduler answers.
           {{"--uri", "usb://A/B?serial=1", "--model", "B", "--ppd", SAMPLE_PPD, "--server", down},
            1},
           {{"--uri", "usb://A/B?serial=1", "--model", "Unknown", "--medium", MEDIUM_PATH}, 2},
           {{"--uri", "usb://A/B?serial=1", "--model", "B"}, 2},
           {{"--uri", "usb://A/B?serial=1", "--model", "B", "--ppd", "x", "--medium", MEDIUM_PATH},
            2},
           {{"--model", "B", "--ppd", "x"}, 2},
           {{"--uri", "usb://A/B?serial=1", "--model"}, 2},
           {{"--uri", "a", "--uri", "b", "--model", "B", "--ppd", "x"}, 2},
           {{"--name", "x", "--uri", "a", "--model", "B", "--ppd", "x"}, 2},
       }) {
    Output out = vtdiag(c.arguments);
    EXPECT_EQ(out.status, c.status) << c.arguments[3];
    EXPECT_EQ(out.text, "");
  }
}

}  // namespace
