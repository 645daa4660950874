/*
 * Exercises the communicator and its controller against simulated printers on a fake USB bus, with
 * a fake clock that records the pauses. Each test gets a fresh fixture, builds printers with
 * machine(), attaches them and then checks results, claims, written bytes, pauses and log lines.
 * Where a controller is to find its printer without waiting, the printer must be attached before
 * the controller is constructed, because the constructor looks the model up once.
 */
#include "usbwizard/usb/usb_communicator.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/log.h"
#include "sim/fake/fake_usb.h"
#include "usbwizard/usb/usb_communicator_controller.h"

namespace vt {
namespace {

using namespace std::chrono_literals;
using namespace vt::platform;
using sim::USBPrinter;

std::shared_ptr<USBPrinter> machine(std::optional<std::string> deviceID,
                                    std::optional<std::string> serial,
                                    std::uint16_t vendor = 0x2A5E) {
  auto p = std::make_shared<USBPrinter>();
  p->deviceID = std::move(deviceID);
  p->serialNumber = std::move(serial);
  p->vendorID = vendor;
  return p;
}

Data bytes(std::string_view s) {
  return Data(s.begin(), s.end());
}

class USBCommunicatorTest : public ::testing::Test {
 protected:
  std::vector<std::string> listed(std::string_view key) {
    std::vector<std::string> values;
    // A new communicator for each call, so no device state carries over from an earlier listing.
    std::optional<Dict> listing = TAVOUSBCommunicator().picupUSBDevice(256);
    for (const Value& v : *listing->array("deviceInformation"))
      values.push_back(v.asDict()->text(key));
    return values;
  }
  // Counts pauses of exactly this length, which tells the one-second look-up pauses from the 100
  // ms read pauses.
  std::size_t sleepsOf(Duration d) const {
    auto s = clock.sleeps();
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), d));
  }
  FakeClock clock;
  sim::FakeUSB usb;
};

// Which devices are listed, under which URI: this wizard's identifier rules (no trimming, later
// keys win, at most 253 characters), nothing escaped, "Unknown" for a missing manufacturer.
TEST_F(USBCommunicatorTest, ListingAndURIs) {
  // "MFG:Acme;" and the 240 fillers take 249 characters, so the 253-character limit falls right
  // after ";MDL" and the model's value is lost.
  std::string longID = "MFG:Acme;" + std::string(240, 'x') + ";MDL:Cut;";
  for (auto m :
       {machine("MFG:Acme;MDL:XJ 100;", "0A1B"),
        machine("MFG:Acme;MDL:Old;MDL:XJ 200;", "0C"),  // the later MDL wins
        machine("MDL:XJ 300;", "0D"),                   // no manufacturer
        machine("MFG:Acme; MDL:XJ 400;", "0E"),         // key " MDL" is no "MDL"
        machine("MFG:Acme;MDL:XJ 100;", std::nullopt),  // no serial number string
        machine(longID, "0F"),                          // MDL beyond 253 characters
        machine("MFG:Apple;MDL:XJ 100;", "0G", 0x05AC), machine("MFG:Acme;MDL:XJ 500:x;", "0H")}) {
    usb.attach(m);
  }
  // Four of the eight are left. The machine with serial 0H is listed as "XJ 500" because the value
  // ends at the second colon.
  EXPECT_EQ(
      listed("deviceURI"),
      (std::vector<std::string>{"usb://Acme/XJ 100?serial=0A1B", "usb://Acme/XJ 200?serial=0C",
                                "usb://Unknown/XJ 300?serial=0D", "usb://Acme/XJ 500?serial=0H"}));
  EXPECT_EQ(listed("modelName"),
            (std::vector<std::string>{"XJ 100", "XJ 200", "XJ 300", "XJ 500"}));
  EXPECT_EQ(listed("serialNumber")[0], "0A1B");
}

TEST_F(USBCommunicatorTest, OpensInterfaceZeroOfTheNamedDeviceOnly) {
  auto first = machine("MFG:Acme;MDL:XJ 100;", "0A");
  auto second = machine("MFG:Acme;MDL:XJ 100;", "0B");
  // The added interface, number 1, goes to the front and the printer's own one, now second, gets
  // number 0. Opening the first in the list instead of the one numbered 0 would therefore pick the
  // wrong interface.
  second->interfaces.insert(second->interfaces.begin(),
                            sim::USBInterfaceModel{1, 0xFF, 0, {{sim::USBEndpointModel{0x83}}}});
  second->interfaces[1].number = 0;
  usb.attach(first);
  usb.attach(second);
  TAVOUSBCommunicator c;
  EXPECT_EQ(c.openUSBDevice("usb://Acme/XJ 100?serial=0B"), kUSBReturnSuccess);
  EXPECT_EQ(first->claims(), 0);
  EXPECT_EQ(second->claims(), 1);  // only the printer interface
  EXPECT_EQ(c.bulkPipeOut(), 1);
  EXPECT_EQ(c.bulkPipeIn(), 2);
  c.closePipes();
  EXPECT_EQ(c.openUSBDevice("usb://Acme/XJ 100?serial=0C"), TAVOUSBCommunicator::kNotFound);
  EXPECT_EQ(c.writePipeWithBuffer(nullptr, 4), kUSBReturnError);
}

TEST_F(USBCommunicatorTest, ControllerFindsTheModelExactly) {
  // The first differs only in case and must be passed over; the other two share the model, so the
  // earlier in bus order, 02, is expected rather than 03.
  usb.attach(machine("MFG:Acme;MDL:xj 100;", "01"));
  usb.attach(machine("MFG:Acme;MDL:XJ 100;", "02"));
  usb.attach(machine("MFG:Acme;MDL:XJ 100;", "03"));
  TAVOUSBCommunicatorController controller("XJ 100");
  EXPECT_EQ(controller.deviceURI(), "usb://Acme/XJ 100?serial=02");
  // A mere prefix of an attached model is no match.
  EXPECT_FALSE(TAVOUSBCommunicatorController("XJ").deviceURI());
  EXPECT_FALSE(TAVOUSBCommunicatorController(std::nullopt).deviceURI());
}

TEST_F(USBCommunicatorTest, WaitingForTheMachine) {
  LogCapture log;
  TAVOUSBCommunicatorController controller("XJ 100");
  EXPECT_FALSE(controller.waitReadyAndSetDeviceURI());
  EXPECT_EQ(sleepsOf(1s), 15u);
  EXPECT_TRUE(log.contains("! Wating device timeout"));
  usb.attach(machine("MFG:Acme;MDL:XJ 100;", "02"));
  EXPECT_TRUE(controller.waitReadyAndSetDeviceURI());
  // Still 15: the first look-up of the second wait succeeds, so no pause is added.
  EXPECT_EQ(sleepsOf(1s), 15u);
  EXPECT_EQ(controller.deviceURI(), "usb://Acme/XJ 100?serial=02");
  EXPECT_FALSE(TAVOUSBCommunicatorController("").waitReadyAndSetDeviceURI());
}

TEST_F(USBCommunicatorTest, SendThenReadDrainsStaleAnswersAndReadsOnce) {
  auto p = machine("MFG:Acme;MDL:XJ 100;", "02");
  p->pjl.handler = [](const std::string& line) -> std::optional<std::vector<std::string>> {
    if (line == "@PJL BIG") return std::vector<std::string>{std::string(5000, 'b')};
    return std::vector<std::string>{"ok"};
  };
  usb.attach(p);
  TAVOUSBCommunicatorController controller("XJ 100");
  // Queued before the request; without the drain this would be the first read and be returned as
  // the answer.
  p->pjl.send("stale answer\f");
  EXPECT_EQ(controller.sendAndReadString("@PJL ASK\r\n", 5.0), "@PJL ASK\r\nok\r\n\f");
  EXPECT_EQ(p->written(), "@PJL ASK\r\n");
  // A long answer gives one read's worth; the rest is stale for the next request.
  std::optional<Data> big = controller.sendAndReadData(bytes("@PJL BIG\r\n"), 5.0);
  ASSERT_TRUE(big);
  // More than 5000 bytes are waiting, so one read fills the 3072-byte buffer and at least 1928
  // stay behind.
  EXPECT_EQ(big->size(), 3072u);
  // Gives the same short reply as before only if the drain has removed that remainder.
  EXPECT_EQ(controller.sendAndReadString("@PJL ASK\r\n", 5.0), "@PJL ASK\r\nok\r\n\f");
  // Three requests, each of which opened the device anew.
  EXPECT_EQ(p->claims(), 3);
}

TEST_F(USBCommunicatorTest, MachineThatKeepsTalkingStillGetsTheRequest) {
  auto p = machine("MFG:Acme;MDL:XJ 100;", "02");
  // Ten bytes a read with 100 ms between reads takes only some 500 of the 100000 bytes in five
  // seconds, so the drain ends by its limit and not by an empty read.
  p->readChunk = 10;
  usb.attach(p);
  TAVOUSBCommunicatorController controller("XJ 100");
  p->pjl.send(std::string(100000, 'z'));
  LogCapture log;
  // The result is ignored, since the bytes read back may still be the old flood; what counts is
  // that the request was written.
  controller.sendAndReadData(bytes("@PJL ASK\r\n"), 5.0);
  EXPECT_TRUE(log.contains("! Getting trash data is time out"));
  EXPECT_EQ(p->written(), "@PJL ASK\r\n");
  EXPECT_GE(sleepsOf(100ms), 50u);
}

TEST_F(USBCommunicatorTest, FailuresAndTheirLogLines) {
  LogCapture log;
  // Nothing is attached yet, so this controller has no URI and its requests end before any open.
  TAVOUSBCommunicatorController none("XJ 100");
  EXPECT_EQ(none.sendData(bytes("x")), kUSBReturnError);
  EXPECT_TRUE(log.contains("! Target machine's deviceURI is invalid."));
  EXPECT_FALSE(none.readData(1.0));
  EXPECT_TRUE(log.contains("! getData: Target machine's deviceURI is invalid."));
  // The text is refused before the missing URI is even looked at.
  EXPECT_EQ(none.sendString("caf\xc3\xa9"), 1u);  // not ASCII

  auto p = machine("MFG:Acme;MDL:XJ 100;", "02");
  usb.attach(p);
  TAVOUSBCommunicatorController controller("XJ 100");
  p->pjl.silent = true;
  EXPECT_FALSE(controller.sendAndReadString("@PJL ASK\r\n", 5.0));
  EXPECT_TRUE(log.contains("! Getting data is time out"));
  // Empty reads are no error, so the silent machine uses up the whole five-second limit.
  EXPECT_GE(clock.elapsed(), 5s);
  // The controller keeps its stored URI after the detach, so the requests below fail at the open,
  // and sendData passes kNotFound through.
  usb.detach(p);
  EXPECT_EQ(controller.sendData(bytes("x")), TAVOUSBCommunicator::kNotFound);
  EXPECT_TRUE(log.contains("! Can not open device. (Send Data)"));
  EXPECT_FALSE(controller.sendAndReadData(bytes("x"), 1.0));
  EXPECT_TRUE(log.contains("! Can not open device. (Send And Read Data)"));
  EXPECT_FALSE(controller.readString(1.0));
  EXPECT_TRUE(log.contains("! Can not open device. (Read Data)"));
}

}  // namespace
}  // namespace vt
