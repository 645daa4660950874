/*
 * Runs the agent against a simulated USB bus and a fake clock, so that waits of many seconds are
 * recorded instead of spent. The fixture attaches one printer, and each test changes that
 * printer's behaviour, asks through a freshly made agent, and then checks the result, the bytes
 * written or the time that passed. Printers are shared pointers, so a test can alter one after it
 * has been attached.
 */
#include "devices/pjl/usb_monitor_agent.h"

#include <gtest/gtest.h>

#include <thread>

#include "devices/pjl/pjl_utility.h"
#include "sim/fake/fake_usb.h"

namespace vt {
namespace {

using namespace vt::platform;
using namespace std::chrono_literals;
using sim::FakeUSB;
using sim::USBPrinter;

// This serial picks the machine on the bus. It is not the number the machine gives over PJL, which
// is E73100A1B2 in these tests. The %20 stands for the space in the model name.
const std::string kURI = "usb://Acme/XJ%20100?serial=0A1B";
const std::string kFirmwareCommand = "@PJL INFO VTFIRMWARE\r\n";

const std::uint8_t* bytes(const std::string& s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

class USBMonitorAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    printer = std::make_shared<USBPrinter>();
    usb.attach(printer);
  }
  std::unique_ptr<VTUSBMonitorAgent> agent(const std::string& uri = kURI) {
    return VTUSBMonitorAgent::initWithDeviceURIAndPrinterID(uri);
  }
  // The waits of the exchange other than the read loop's polls.
  std::vector<Duration> retryWaits() const {
    std::vector<Duration> waits;
    for (Duration d : clock.sleeps()) {
      if (d == 300ms) waits.push_back(d);
    }
    return waits;
  }

  FakeClock clock;
  FakeUSB usb;
  std::shared_ptr<USBPrinter> printer;
};

TEST_F(USBMonitorAgentTest, NeedsAURIWithVendorModelAndSerial) {
  EXPECT_TRUE(agent());
  // In turn: nothing at all, no serial number, no model either, another scheme, and a percent
  // escape cut short.
  for (const char* uri :
       {"", "usb://Acme/XJ", "usb://Acme", "dnssd://XJ._ipp._tcp.local./", "usb://Acme/XJ%2"}) {
    EXPECT_FALSE(agent(uri)) << uri;
  }
}

TEST_F(USBMonitorAgentTest, SerialNumberQuestion) {
  EXPECT_EQ(agent()->getSerialNumberFromDevice(), "E73100A1B2");
  std::string command = "@PJL DINQUIRE SERIALNUMPRN\r\n";
  // The machine must receive the framed command, not the bare line.
  EXPECT_EQ(printer->written(), VTPJLUtilityMakeFrame(bytes(command), command.size()));
  EXPECT_EQ(printer->claims(), 1);
  // Every exchange is complete in itself: the machine is free again.
  EXPECT_EQ(printer->claim(0), kUSBReturnSuccess);
}

TEST_F(USBMonitorAgentTest, StaleAnswersAreDrainedFirst) {
  // The stale reply echoes the very same command, so without the drain it would pass for the new
  // answer and give OLD.
  printer->pjl.send("@PJL DINQUIRE SERIALNUMPRN\r\n\"OLD\"\r\n\f");
  EXPECT_EQ(agent()->getSerialNumberFromDevice(), "E73100A1B2");
}

TEST_F(USBMonitorAgentTest, AnswersWithoutSerialNumber) {
  struct Case {
    const char* name;
    std::function<void(USBPrinter&)> configure;
  } cases[] = {
      {"no echo", [](USBPrinter& p) { p.pjl.echo = false; }},
      {"no line end", [](USBPrinter& p) { p.pjl.lineEnd = ""; }},
      {"an empty serial number", [](USBPrinter& p) { p.pjl.serialNumber = ""; }},
      {"an answer as long as the buffer",
       [](USBPrinter& p) { p.pjl.serialNumber = std::string(2048, '9'); }},
      {"silent", [](USBPrinter& p) { p.pjl.silent = true; }},
  };
  for (const auto& c : cases) {
    auto p = std::make_shared<USBPrinter>();
    c.configure(*p);
    // This bus has to take over from the fixture's: the fixture's printer would answer with a
    // proper serial number and fail the case.
    FakeUSB bus;
    bus.attach(p);
    EXPECT_EQ(agent()->getSerialNumberFromDevice(), std::nullopt) << c.name;
  }
}

TEST_F(USBMonitorAgentTest, BusyMachineIsRetriedEvery300ms) {
  // Six waits reach only 1.8 s, when the machine is still busy; the seventh reaches 2.1 s.
  printer->setBusyUntil(clock.now() + 2s);
  std::uint8_t reply[2048];
  std::size_t size = sizeof reply;
  EXPECT_EQ(agent()->commDeviceBidirectional(bytes(kFirmwareCommand), kFirmwareCommand.size(),
                                             reply, size, 10, 35),
            kUSBReturnSuccess);
  EXPECT_GT(size, 0u);
  EXPECT_EQ(retryWaits().size(), 7u);  // free at 2.0 s, taken at 2.1 s
}

TEST_F(USBMonitorAgentTest, MachineBusyBeyondTheCompletionLimit) {
  printer->setBusyUntil(clock.now() + 1h);
  std::uint8_t reply[64];
  std::size_t size = sizeof reply;
  EXPECT_EQ(agent()->commDeviceBidirectional(bytes(kFirmwareCommand), kFirmwareCommand.size(),
                                             reply, size, 10, 35),
            kUSBReturnExclusiveAccess);
  EXPECT_EQ(size, 0u);
  // The limit is checked between waits of 300 ms: 116 waits make 34.8 s, which is not yet beyond
  // it, and the 117th makes 35.1 s.
  EXPECT_GT(clock.elapsed(), 35s);
  EXPECT_LT(clock.elapsed(), 35s + 300ms + 1ms);
  // The machine was never opened, so no command may have reached it.
  EXPECT_EQ(printer->written(), "");
}

TEST_F(USBMonitorAgentTest, FailedExchanges) {
  std::uint8_t reply[64];
  std::size_t size = sizeof reply;
  printer->pjl.silent = true;
  // The failure code is passed through as it came, and is not turned into kFailed.
  EXPECT_EQ(agent()->commDeviceBidirectional(bytes(kFirmwareCommand), kFirmwareCommand.size(),
                                             reply, size, 10, 35),
            0xE00002C2u);
  EXPECT_EQ(size, 0u);

  usb.detach(printer);
  // The failed exchange above left the size at 0, so the capacity has to be set again.
  size = sizeof reply;
  // An agent can still be made for a detached machine, as making one opens nothing. The missing
  // machine shows only at the open, and is not retried.
  EXPECT_EQ(agent()->commDeviceBidirectional(bytes(kFirmwareCommand), kFirmwareCommand.size(),
                                             reply, size, 10, 35),
            kUSBNoMatchingDevice);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(agent()->getFirmwareInfoFromDevice(), std::nullopt);
}

TEST_F(USBMonitorAgentTest, FirmwareInformation) {
  // The reply comes in pieces of 16 bytes, so the read has to join many of them. The text keeps
  // the echoed command and the closing form feed.
  printer->readChunk = 16;
  std::optional<std::string> text = agent()->getFirmwareInfoFromDevice();
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "@PJL INFO VTFIRMWARE\r\nMODEL=\"XJ-100\"\r\nSPEC=\"0401\"\r\nFIRMID=\"MAIN\"\r\n"
            "FIRMVER=\"1.23\"\r\nFIRMID=\"SUB1\"\r\nFIRMVER=\"0.80\"\r\n\f");
}

TEST_F(USBMonitorAgentTest, WritesAndReadsNeedAnOpenMachine) {
  auto a = agent();
  std::uint8_t buffer[8];
  std::size_t size = sizeof buffer;
  // Nothing has opened this agent's machine, so the first two calls fail on that. The third fails
  // on its null command.
  EXPECT_EQ(a->writeOpenedDevice(bytes(kFirmwareCommand), 4, 10, 35), VTUSBMonitorAgent::kFailed);
  EXPECT_EQ(a->readOpenedDevice(buffer, size, 10, 35), VTUSBMonitorAgent::kFailed);
  EXPECT_EQ(a->writeCommandOpenedDevice(nullptr, 4, 10, 35, true), VTUSBMonitorAgent::kFailed);
}

// Both threads go through the one static reply buffer. If their turns overlapped, one could read
// the other machine's answer.
TEST_F(USBMonitorAgentTest, OneLineQuestionsFromSeveralThreads) {
  auto second = std::make_shared<USBPrinter>();
  second->serialNumber = "SECOND";
  second->pjl.serialNumber = "P2";
  usb.attach(second);
  std::optional<std::string> a, b;
  std::thread t1([&] { a = agent()->getSerialNumberFromDevice(); });
  std::thread t2(
      [&] { b = agent("usb://Acme/XJ%20100?serial=SECOND")->getSerialNumberFromDevice(); });
  // Each thread writes only its own result, and the joins make both readable here.
  t1.join();
  t2.join();
  EXPECT_EQ(a, "E73100A1B2");
  EXPECT_EQ(b, "P2");
}

}  // namespace
}  // namespace vt
