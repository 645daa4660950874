// vtdiag wlan-assistant as a technician runs it, against a simulator served in the test's
// process: one run that sets the machine up, and the refusals of bad arguments.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/plist.h"
#include "foundation/process.h"
#include "foundation/test_folder.h"
#include "sim/testing/served_simulator.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// For cases that check only the exit status and standard output; the tests that read the messages
// on standard error pass an error string as well.
vt::ProcessResult run(const std::vector<std::string>& arguments, std::string& output) {
  return vt::runProcessCapturingOutput(VTDIAG_PATH, arguments, output);
}

TEST(VtdiagWLANAssistant, Version1SetsTheSimulatedMachineUpWithTheKeyMasked) {
  // Has to live until the command has ended, since the child process reaches the simulator through
  // the socket in this object's folder.
  vt::sim::Served served(vt::sim::loadScenario(
      vt::readPlistDict(std::string(SCENARIOS_DIR) + "/wlan-assistant-two-machines.plist"), {},
      SCENARIOS_DIR));
  ASSERT_TRUE(served.listening);
  std::string output;
  std::string error;
  vt::ProcessResult r = vt::runProcessCapturingOutput(
      VTDIAG_PATH,
      {"wlan-assistant", "--version", "1", "--simulator", served.folder.path("vtsim.sock"),
       "--setting", WLAN_ASSISTANT_RESOURCE, "Vantrel ZX-310"},
      output, error);
  EXPECT_EQ(r.exitStatus, 0);
  // Compared whole, so an extra line or a change of order fails too. The asterisks are a fixed
  // text in printNetwork, so they don't give away the key's length either.
  EXPECT_EQ(output,
            "network: HomeNet WPAWPA2 TKIP/AES ********\n"
            "search end: found\n"
            "setting end: written\n");
  // The two long steps, each as it begins.
  EXPECT_EQ(error,
            "vtdiag: searching for the machine's setup access point (up to 240 s)...\n"
            "vtdiag: joining the machine's setup access point, writing the settings and waiting "
            "for its report...\n");
  // Read after the command has exited, so the last entry is the last thing the run did.
  std::vector<std::string> log = served.log();
  EXPECT_THAT(log, Contains("setup zx310-setup joined the user's network"));
  EXPECT_EQ(log.back(), "wifi leave");
  for (const std::string& line : log) EXPECT_THAT(line, Not(HasSubstr("correct horse")));
}

// The socket option is handled while the arguments are still being read, so the command returns 1,
// not the usage status 2, before it prints any network.
TEST(VtdiagWLANAssistant, NoSimulatorAtTheSocket) {
  vt::TestFolder folder;
  std::string output;
  std::string error;
  vt::ProcessResult r = vt::runProcessCapturingOutput(
      VTDIAG_PATH,
      {"wlan-assistant", "--version", "2", "--simulator", folder.path("vtsim.sock"), "--setting",
       WLAN_ASSISTANT_RESOURCE, "Vantrel ZX-310"},
      output, error);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(output, "");
  EXPECT_THAT(error, HasSubstr("no simulator answers at " + folder.path("vtsim.sock")));
}

TEST(VtdiagWLANAssistant, BadArgumentsGiveTheUsageStatus) {
  // In turn: the version left at 0, a version other than 1 or 2, no model, an unknown option
  // starting with "--", and a setting file that yields no usable setting.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"wlan-assistant", "Vantrel ZX-310"},
        {"wlan-assistant", "--version", "3", "Vantrel ZX-310"},
        {"wlan-assistant", "--version", "1"},
        {"wlan-assistant", "--version", "1", "--colour", "Vantrel ZX-310"},
        {"wlan-assistant", "--version", "2", "--setting", "/nonexistent.plist", "Vantrel ZX-310"}}) {
    std::string output;
    EXPECT_EQ(run(arguments, output).exitStatus, 2) << arguments.back();
    EXPECT_EQ(output, "");
  }
}

}  // namespace
