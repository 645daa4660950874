// vtdiag browse as a technician runs it, against avahi-daemon on loopback.

#include <gtest/gtest.h>

#include "foundation/process.h"
#include "platform/linux/avahi_test_daemons.h"

namespace {

// Runs the built vtdiag program as a child process and judges it by exit status and captured
// output. One test publishes a printer through its own avahi daemons and looks for the record; the
// other gives arguments that are refused before a search starts, so it needs no daemons.
TEST(VtdiagBrowse, ShowsAPublishedPrinterAsARecord) {
  vt::platform::AvahiTestDaemons daemons;
  if (daemons.unavailable()) GTEST_SKIP() << *daemons.unavailable();
  ASSERT_TRUE(daemons.ok()) << daemons.error();
  ASSERT_TRUE(daemons.publish("Office Printer", "_pdl-datastream._tcp", 9100,
                              {"usb_MFG=Acme", "usb_MDL=XJ 100", "note=Hall"}));
  std::string output;
  vt::ProcessResult r =
      vt::runProcessCapturingOutput(VTDIAG_PATH, {"browse", "--seconds", "4"}, output);
  ASSERT_TRUE(r.exitedNormally());
  EXPECT_EQ(r.exitStatus, 0);
  // rfind with position 0 matches only at the start, so the first event has to be an update
  // followed by its property list.
  EXPECT_EQ(output.rfind("update\n<?xml", 0), 0u) << output;
  for (const char* expected :
       {"<key>display name</key>\n\t<string>Office Printer</string>",
        "<string>Acme XJ 100</string>",
        "<string>dnssd://Office%20Printer._pdl-datastream._tcp.local./?bidi</string>",
        "<string>127.0.0.1</string>", "<string>Hall</string>"}) {
    // The expected texts are derived from the published data: usb_MFG and usb_MDL join to "Acme XJ
    // 100", and the space in the service name becomes %20 in the URI.
    EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
  }
}

TEST(VtdiagBrowse, BadArgumentsGiveTheUsageStatus) {
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"browse", "--seconds"},
                                                    {"browse", "--seconds", "x"},
                                                    {"browse", "--fast"}}) {
    std::string output;
    vt::ProcessResult r = vt::runProcessCapturingOutput(VTDIAG_PATH, arguments, output);
    EXPECT_EQ(r.exitStatus, 2) << arguments.back();
  }
}

}  // namespace
