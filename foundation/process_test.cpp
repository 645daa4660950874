#include "foundation/process.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(Process, ArgumentsPassUnchangedWithoutAShell) {
  std::string out;
  const std::string tricky = "a \"quoted\" $HOME `x`; 'y' *";
  auto r = runProcessCapturingOutput("/usr/bin/printf", {"%s|%s", tricky, ""}, out);
  EXPECT_TRUE(r.exitedNormally());
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(out, tricky + "|");
}

TEST(Process, ExitStatusSignalAndStartFailure) {
  EXPECT_EQ(runProcess("sh", {"-c", "exit 3"}).exitStatus, 3);
  auto killed = runProcess("sh", {"-c", "kill -TERM $$"});
  EXPECT_TRUE(killed.started);
  EXPECT_EQ(killed.signal, 15);
  EXPECT_FALSE(runProcess("/nonexistent/program", {}).started);
  EXPECT_FALSE(runProcess("no-such-program-anywhere", {}).started);
}

}  // namespace
}  // namespace vt
