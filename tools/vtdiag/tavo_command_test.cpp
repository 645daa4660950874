// vtdiag tavo as a technician runs it: on a machine without a USB bus, and against a simulator.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "foundation/plist.h"
#include "foundation/process.h"
#include "foundation/test_folder.h"
#include "sim/sim_server.h"

namespace {

// Starts vtdiag as a child process and returns how it ended. Each call replaces what output held,
// so one string can serve several runs; error messages are not part of it.
vt::ProcessResult run(const std::vector<std::string>& arguments, std::string& output) {
  return vt::runProcessCapturingOutput(VTDIAG_PATH, arguments, output);
}

vt::ProcessResult run(const std::vector<std::string>& arguments, std::string& output,
                      std::string& error) {
  return vt::runProcessCapturingOutput(VTDIAG_PATH, arguments, output, error);
}

const char kNoXJ100[] =
    "vtdiag: no machine of model \"XJ 100\" is on USB (vtdiag tavo list names those attached)\n";

TEST(VtdiagTAVO, NoBusNoMachine) {
  std::string output;
  std::string error;
  vt::ProcessResult r = run({"tavo", "list"}, output);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(output, "");
  r = run({"tavo", "option", "XJ 100"}, output, error);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(output, "");
  EXPECT_EQ(error, kNoXJ100);
  vt::TestFolder folder;
  std::string settings = folder.path("settings.plist");
  ASSERT_TRUE(vt::writePlistAtomically(settings, vt::Value(vt::Dict{{"ssid", "Home"}})));
  r = run({"tavo", "set", "XJ 100", settings}, output, error);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(output, "-1\n");
  // After the job body it would have sent.
  EXPECT_THAT(error, ::testing::EndsWith(kNoXJ100));
}

TEST(VtdiagTAVO, NoSimulatorAtTheSocket) {
  vt::TestFolder folder;
  const std::string socket = folder.path("vtsim.sock");
  std::string output;
  std::string error;
  vt::ProcessResult r = run({"tavo", "--simulator", socket, "list"}, output, error);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(output, "");
  EXPECT_EQ(error, "vtdiag: no simulator answers at " + socket + " (vtsim serve SCENARIO " +
                       socket + " starts one)\n");
}

TEST(VtdiagTAVO, ListsAndAsksTheSimulatedMachine) {
  vt::TestFolder folder;
  vt::sim::Simulator simulator(vt::sim::loadScenario(
      vt::readPlistDict(std::string(SCENARIOS_DIR) + "/usb-wireless-printer.plist")));
  vt::sim::SimServer server(simulator);
  ASSERT_TRUE(server.listen(folder.path("vtsim.sock")));
  std::thread thread([&] { server.run(); });
  std::string output;
  vt::ProcessResult r = run({"tavo", "--simulator", folder.path("vtsim.sock"), "list"}, output);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(output, "usb://Vantrel/ZX-120?serial=E73100A1B2\tZX-120\tE73100A1B2\n");
  r = run({"tavo", "--simulator", folder.path("vtsim.sock"), "option", "ZX-120"}, output);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(output, "1\n");
  std::string error;
  r = run({"tavo", "--simulator", folder.path("vtsim.sock"), "option", "XJ"}, output, error);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(
      error,
      "vtdiag: no machine of model \"XJ\" is on USB (vtdiag tavo list names those attached)\n");
  server.stop();
  thread.join();
}

TEST(VtdiagTAVO, BadArgumentsGiveTheUsageStatus) {
  vt::TestFolder folder;
  std::string notSettings = folder.path("list.plist");
  // An array is a valid property list but not a dictionary, so this file gets past reading and is
  // refused by the type check.
  ASSERT_TRUE(vt::writePlistAtomically(notSettings, vt::Value(vt::Array{})));
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"tavo"},
                                                    {"tavo", "list", "x"},
                                                    {"tavo", "option"},
                                                    {"tavo", "scan"},
                                                    {"tavo", "set", "XJ 100"},
                                                    {"tavo", "set", "XJ 100", "/no/such.plist"},
                                                    {"tavo", "set", "XJ 100", notSettings},
                                                    {"tavo", "join"}}) {
    std::string output;
    EXPECT_EQ(run(arguments, output).exitStatus, 2) << arguments.back();
  }
}

}  // namespace
