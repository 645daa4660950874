// vtdiag usb as a technician runs it, on a machine without a USB bus.

#include <gtest/gtest.h>

#include "foundation/process.h"

namespace {

// An empty printer list is an answer, not a failure: the loop prints no line and the status stays
// 0.
TEST(VtdiagUSB, NoBusNoPrinters) {
  std::string output;
  vt::ProcessResult r = vt::runProcessCapturingOutput(VTDIAG_PATH, {"usb", "list"}, output);
  ASSERT_TRUE(r.exitedNormally());
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(output, "");
}

// The URI carries a serial number, so it is accepted and the failure comes from the exchange
// itself: status 1, with the error code kept off standard output.
TEST(VtdiagUSB, ExchangeWithAnAbsentMachineFails) {
  std::string output;
  // The doubled backslashes reach vtdiag as the characters \r\n, which it turns into a carriage
  // return and line feed.
  vt::ProcessResult r = vt::runProcessCapturingOutput(
      VTDIAG_PATH, {"usb", "pjl", "usb://Acme/XJ%20100?serial=0A1B", "@PJL INFO VTFIRMWARE\\r\\n"},
      output);
  ASSERT_TRUE(r.exitedNormally());
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(output, "");
}

TEST(VtdiagUSB, BadArgumentsGiveTheUsageStatus) {
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"usb"},
                                                    {"usb", "scan"},
                                                    {"usb", "pjl", "usb://Acme/XJ"},
                                                    {"usb", "pjl", "usb://Acme/XJ", "@PJL\\r\\n"},
                                                    {"usb", "list", "/no/such/bundle"},
                                                    // a folder whose resources name no vendor
                                                    {"usb", "list", "/"}}) {
    std::string output;
    vt::ProcessResult r = vt::runProcessCapturingOutput(VTDIAG_PATH, arguments, output);
    EXPECT_EQ(r.exitStatus, 2) << arguments.back();
  }
}

}  // namespace
