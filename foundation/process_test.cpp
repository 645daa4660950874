/*
 * Runs real programs to check how arguments, output, end status and process groups come through.
 * The 30 second sleeps only have to outlast the checks: the tests kill them and then collect them.
 */
#include "foundation/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

namespace vt {
namespace {

TEST(Process, ArgumentsPassUnchangedWithoutAShell) {
  std::string out;
  // A shell would expand or interpret several of these characters; printf writes back exactly what
  // it received.
  const std::string tricky = "a \"quoted\" $HOME `x`; 'y' *";
  auto r = runProcessCapturingOutput("/usr/bin/printf", {"%s|%s", tricky, ""}, out);
  EXPECT_TRUE(r.exitedNormally());
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(out, tricky + "|");
}

TEST(Process, OutputAndErrorAreCollectedApart) {
  std::string out;
  std::string err;
  // More than a pipe holds on standard error before standard output gets a byte.
  auto r = runProcessCapturingOutput(
      "sh", {"-c", "printf %0200000d 0 >&2; printf out; exit 4"}, out, err);
  EXPECT_EQ(r.exitStatus, 4);
  EXPECT_EQ(out, "out");
  EXPECT_EQ(err, std::string(200000, '0'));
  // out and err still hold the texts of the run before, so the two checks that follow show that a
  // failed start empties them as well.
  EXPECT_FALSE(runProcessCapturingOutput("/nonexistent/program", {}, out, err).started);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
}

TEST(Process, ExitStatusSignalAndStartFailure) {
  EXPECT_EQ(runProcess("sh", {"-c", "exit 3"}).exitStatus, 3);
  // $$ is the shell's own pid, so the shell itself ends by SIGTERM, which is signal 15.
  auto killed = runProcess("sh", {"-c", "kill -TERM $$"});
  EXPECT_TRUE(killed.started);
  EXPECT_EQ(killed.signal, 15);
  EXPECT_FALSE(runProcess("/nonexistent/program", {}).started);
  EXPECT_FALSE(runProcess("no-such-program-anywhere", {}).started);
}

TEST(Process, PollingTellsRunningFromEndedWithoutWaiting) {
  std::optional<pid_t> pid = startProcess("sleep", {"30"});
  ASSERT_TRUE(pid);
  EXPECT_FALSE(pollProcess(*pid));
  ASSERT_EQ(::kill(*pid, SIGKILL), 0);
  std::optional<ProcessResult> ended;
  // The kill may take a moment to show, so this polls up to 500 times with pauses of 10 ms, about
  // 5 seconds in all.
  for (int i = 0; i < 500 && !ended; ++i) {
    ended = pollProcess(*pid);
    if (!ended) ::usleep(10000);
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->signal, SIGKILL);
  std::optional<pid_t> quick = startProcess("sh", {"-c", "exit 4"});
  ASSERT_TRUE(quick);
  EXPECT_EQ(waitProcess(*quick).exitStatus, 4);
  // A process already collected is no child any more.
  EXPECT_FALSE(pollProcess(*quick)->started);
}

TEST(Process, AProgramLeadsAGroupOfItsOwnOnlyWhenAsked) {
  std::optional<pid_t> own = startProcess("sleep", {"30"}, ProcessGroup::OwnGroup);
  std::optional<pid_t> joined = startProcess("sleep", {"30"});
  ASSERT_TRUE(own && joined);
  // The group id equals the leader's pid, which is why kill with the negated pid reaches the whole
  // group further down.
  EXPECT_EQ(::getpgid(*own), *own);
  EXPECT_EQ(::getpgid(*joined), ::getpgrp());
  // The group ends as one.
  ASSERT_EQ(::kill(-*own, SIGKILL), 0);
  EXPECT_EQ(waitProcess(*own).signal, SIGKILL);
  ::kill(*joined, SIGKILL);
  // Collects the second child too, so that it does not stay behind as a zombie.
  waitProcess(*joined);
}

}  // namespace
}  // namespace vt
