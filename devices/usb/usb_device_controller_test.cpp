#include "devices/usb/usb_device_controller.h"

#include <gtest/gtest.h>

#include "sim/fake/fake_usb.h"

namespace vt {
namespace {

using namespace vt::platform;
using namespace std::chrono_literals;
using sim::FakeUSB;
using sim::USBPrinter;

class USBDeviceControllerTest : public ::testing::Test {
 protected:
  std::shared_ptr<USBPrinter> attach(
      const std::string& serial, const std::string& deviceID = "MFG:Acme;CMD:PJL,PCL;MDL:XJ 100;") {
    auto printer = std::make_shared<USBPrinter>();
    printer->serialNumber = serial;
    printer->deviceID = deviceID;
    usb.attach(printer);
    return printer;
  }
  std::unique_ptr<VTUSBDeviceController> controllerFor(const std::string& model,
                                                       const std::string& serial) {
    return VTUSBDeviceController::initWithDeviceURIDict(
        Dict{{"VendorName", "Acme"}, {"ModelName", model}, {"SerialNumber", serial}});
  }
  static bool sent(USBPrinter& p, std::uint8_t type, std::uint8_t request, std::uint16_t index) {
    for (const auto& r : p.requests()) {
      if (r.requestType == type && r.request == request && r.index == index) return true;
    }
    return false;
  }

  FakeClock clock;
  FakeUSB usb;
};

TEST_F(USBDeviceControllerTest, NeedsVendorModelAndSerial) {
  EXPECT_TRUE(controllerFor("XJ 100", "1"));
  EXPECT_FALSE(VTUSBDeviceController::initWithDeviceURIDict(
      Dict{{"VendorName", "Acme"}, {"ModelName", "XJ 100"}}));
  EXPECT_FALSE(VTUSBDeviceController::initWithDeviceURIDict(Dict{}));
}

TEST_F(USBDeviceControllerTest, OpensTheMachineWithModelAndSerial) {
  auto first = attach("AAA");
  auto second = attach("BBB");
  auto controller = controllerFor("XJ 100", "BBB");
  ASSERT_EQ(controller->openUSBDevice(), kUSBReturnSuccess);
  EXPECT_TRUE(controller->deviceIsValid());
  EXPECT_EQ(first->claims(), 0);
  EXPECT_EQ(second->claims(), 1);
  EXPECT_EQ(controller->bulkPipeOut(), 1);
  EXPECT_EQ(controller->bulkPipeIn(), 2);
  EXPECT_EQ(controller->vendorID(), second->vendorID);
  EXPECT_EQ(controller->productID(), second->productID);
  EXPECT_EQ(controller->vendorName(), "Acme");
  EXPECT_EQ(controller->deviceCMD(), (std::vector<std::string>{"PJL", "PCL"}));

  // Closed, the machine can be taken again, by this controller or another.
  controller->closeUSBDevice();
  EXPECT_FALSE(controller->deviceIsValid());
  auto other = controllerFor("XJ 100", "BBB");
  EXPECT_EQ(other->openUSBDevice(), kUSBReturnSuccess);
  EXPECT_EQ(controller->openUSBDevice(), kUSBReturnExclusiveAccess);  // held by the other
}

TEST_F(USBDeviceControllerTest, MachinesThatDoNotMatch) {
  struct Case {
    const char* name;
    std::function<void(USBPrinter&)> configure;
    USBReturn expected;
  } cases[] = {
      {"another serial number", [](USBPrinter& p) { p.serialNumber = "OTHER"; },
       kUSBNoMatchingDevice},
      {"another model", [](USBPrinter& p) { p.deviceID = "MFG:Acme;MDL:XJ 200;"; },
       kUSBNoMatchingDevice},
      {"model only under MODEL", [](USBPrinter& p) { p.deviceID = "MFG:Acme;MODEL:XJ 100;"; },
       kUSBNoMatchingDevice},
      {"no serial-number string", [](USBPrinter& p) { p.serialNumber.reset(); },
       kUSBNoMatchingDevice},
      {"the host's own devices", [](USBPrinter& p) { p.vendorID = 0x05AC; }, kUSBNoMatchingDevice},
      {"busy", [](USBPrinter& p) { p.setBusyUntil(vt::clock().now() + 1h); },
       kUSBReturnExclusiveAccess},
  };
  for (const auto& c : cases) {
    FakeUSB bus;
    auto printer = std::make_shared<USBPrinter>();
    printer->serialNumber = "0A1B";
    c.configure(*printer);
    bus.attach(printer);
    auto controller = controllerFor("XJ 100", "0A1B");
    EXPECT_EQ(controller->openUSBDevice(), c.expected) << c.name;
    EXPECT_FALSE(controller->deviceIsValid()) << c.name;
    EXPECT_EQ(printer->claims(), 0) << c.name;
  }
}

TEST_F(USBDeviceControllerTest, LocationAsSerialCannotBeOpened) {
  auto printer = attach("");
  printer->serialNumber.reset();
  EXPECT_EQ(controllerFor("XJ 100", "1d100000")->openUSBDevice(), kUSBNoMatchingDevice);
}

TEST_F(USBDeviceControllerTest, AlternateSettingsAndStalls) {
  auto printer = attach("S");
  printer->stallsNextGetInterface = true;
  auto controller = controllerFor("XJ 100", "S");
  ASSERT_EQ(controller->openUSBDevice(), kUSBReturnSuccess);
  EXPECT_TRUE(sent(*printer, 0x02, 1, 0x82));  // CLEAR_FEATURE on bulk IN, then bulk OUT
  EXPECT_TRUE(sent(*printer, 0x02, 1, 0x01));
  controller->closeUSBDevice();

  // A machine left in setting 1 is put back to setting 0.
  printer->interfaces[0].settings.push_back(printer->interfaces[0].settings[0]);
  printer->setAlternateSetting(0, 1);
  ASSERT_EQ(controller->openUSBDevice(), kUSBReturnSuccess);
  EXPECT_TRUE(sent(*printer, 0x01, 0x0B, 0));
  EXPECT_EQ(printer->alternateSetting(0), 0);
}

TEST_F(USBDeviceControllerTest, PipesInSettingOneWhenSettingZeroHasNone) {
  auto printer = std::make_shared<USBPrinter>();
  printer->deviceID = "MFG:Acme;MDL:XJ 100;";
  printer->interfaces[0].settings = {
      {},
      {sim::USBEndpointModel{0x83, USBTransferType::Interrupt, 8}, sim::USBEndpointModel{0x02},
       sim::USBEndpointModel{0x81, USBTransferType::Bulk, 64}}};
  usb.attach(printer);
  auto controller = controllerFor("XJ 100", "0A1B");
  ASSERT_EQ(controller->openUSBDevice(), kUSBReturnSuccess);
  EXPECT_EQ(controller->numPipes(), 3);
  EXPECT_EQ(controller->intPipeIn(), 1);
  EXPECT_EQ(controller->bulkPipeOut(), 2);
  EXPECT_EQ(controller->bulkPipeIn(), 3);
  EXPECT_EQ(controller->maxIntPacketSize(), 8u);
  // The open keeps the setting whose pipes it found, so the pipes work.
  EXPECT_EQ(printer->alternateSetting(0), 1);
  const std::uint8_t bytes[] = "@PJL\r\n";
  EXPECT_EQ(controller->writePipeWithBuffer(bytes, 6, 1, 1), kUSBReturnSuccess);
  EXPECT_EQ(printer->written(), "@PJL\r\n");
}

// Another program holds the machine: it answers no device-ID request and cannot be claimed. It
// is still found, by the identifier it gave earlier or else by its serial number, and reported
// busy so that the caller tries again; nothing of it is claimed.
TEST_F(USBDeviceControllerTest, AMachineAnotherProgramHoldsIsReportedBusy) {
  struct Case {
    const char* name;
    const char* seenBeforeAs;  // the device ID it gave to an earlier open, or none
    const char* askedSerial;
    USBReturn expected;
  } cases[] = {
      {"never seen, same serial", nullptr, "0A1B", kUSBReturnExclusiveAccess},
      {"never seen, another serial", nullptr, "OTHER", kUSBNoMatchingDevice},
      {"seen as this model", "MFG:Acme;MDL:XJ 100;", "0A1B", kUSBReturnExclusiveAccess},
      {"seen as another model", "MFG:Acme;MDL:XJ 200;", "0A1B", kUSBNoMatchingDevice},
  };
  std::uint32_t location = 0x02100000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeUSB bus;
    auto printer = std::make_shared<USBPrinter>();
    printer->serialNumber = "0A1B";
    printer->locationID = location += 0x10000;  // a port of its own: nothing known of it yet
    if (c.seenBeforeAs) printer->deviceID = c.seenBeforeAs;
    auto device = bus.attach(printer);
    if (c.seenBeforeAs) controllerFor("XJ 200", "0A1B")->openUSBDevice();
    int claims = printer->claims();

    printer->setBusyUntil(vt::clock().now() + 1h);
    std::uint8_t reply[256];
    USBDeviceRequest getDeviceID{0xA1, 0, 0, 0, sizeof reply, reply};
    EXPECT_EQ(device->deviceRequest(getDeviceID), kUSBReturnExclusiveAccess);
    auto controller = controllerFor("XJ 100", c.askedSerial);
    EXPECT_EQ(controller->openUSBDevice(), c.expected);
    EXPECT_FALSE(controller->deviceIsValid());
    EXPECT_EQ(printer->claims(), claims);
    // The filters stay for the next try.
    EXPECT_EQ(controller->deviceName(), "XJ 100");
    EXPECT_EQ(controller->serialNumber(), c.askedSerial);
  }
}

class USBPipeLoopTest : public USBDeviceControllerTest {
 protected:
  void SetUp() override {
    printer = attach("S");
    controller = controllerFor("XJ 100", "S");
    ASSERT_EQ(controller->openUSBDevice(), kUSBReturnSuccess);
  }
  std::shared_ptr<USBPrinter> printer;
  std::unique_ptr<VTUSBDeviceController> controller;
};

TEST_F(USBPipeLoopTest, ReadEndsWhenDataStops) {
  printer->pjl.send("0123456789");
  std::uint8_t buffer[64];
  std::uint32_t size = sizeof buffer;
  EXPECT_EQ(controller->readPipeToBuffer(buffer, size, 10, 35), kUSBReturnSuccess);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), "0123456789");
  EXPECT_EQ(clock.sleeps(), (std::vector<Duration>{100ms}));
}

TEST_F(USBPipeLoopTest, ReadGathersPiecesUntilTheBufferIsFull) {
  printer->readChunk = 4;
  printer->pjl.send("0123456789");
  std::uint8_t buffer[8];
  std::uint32_t size = sizeof buffer;
  EXPECT_EQ(controller->readPipeToBuffer(buffer, size, 10, 35), kUSBReturnSuccess);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(clock.sleeps(), (std::vector<Duration>{100ms}));
}

TEST_F(USBPipeLoopTest, ReadTimesOut) {
  std::uint8_t buffer[64];
  std::uint32_t size = sizeof buffer;
  EXPECT_EQ(controller->readPipeToBuffer(buffer, size, 10, 35), 0xE00002C2u);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(clock.elapsed(), 10s);
  EXPECT_EQ(clock.sleeps().size(), 100u);

  // A machine that trickles on is cut off at the completion limit with what it sent.
  printer->readChunk = 1;
  printer->pjl.send(std::string(1000, 'z'));
  size = sizeof buffer;
  TimePoint start = clock.now();
  EXPECT_EQ(controller->readPipeToBuffer(buffer, size, 1, 3), 0xE00002C2u);
  EXPECT_EQ(size, 31u);  // one byte at 0 s and after each of the 30 polls
  EXPECT_EQ(clock.now() - start, 3s);
}

TEST_F(USBPipeLoopTest, CancelledReadReadsNothing) {
  printer->pjl.send("data");
  controller->cancelPipe();
  std::uint8_t buffer[8];
  std::uint32_t size = sizeof buffer;
  EXPECT_EQ(controller->readPipeToBuffer(buffer, size, 10, 35), kUSBReturnSuccess);
  EXPECT_EQ(size, 0u);
}

TEST_F(USBPipeLoopTest, WriteRetriesForThreeSeconds) {
  const std::uint8_t bytes[] = "@PJL\r\n";
  EXPECT_EQ(controller->writePipeWithBuffer(bytes, 6, 1, 1), kUSBReturnSuccess);
  EXPECT_EQ(printer->written(), "@PJL\r\n");

  // A write cut off part way is followed by the rest only, never by the whole again.
  printer->writeChunk = 4;
  const std::uint8_t frame[] = "@PJL INFO ID\r\n";
  EXPECT_EQ(controller->writePipeWithBuffer(frame, 14, 1, 1), kUSBReturnSuccess);
  EXPECT_EQ(printer->written(), "@PJL\r\n@PJL INFO ID\r\n");
  printer->writeChunk = 0;

  // A pipe that refuses at once is tried again without a pause until 3 seconds have passed.
  printer->stallEndpoint(0x01);
  TimePoint start = clock.now();
  EXPECT_EQ(controller->writePipeWithBuffer(bytes, 6, 1, 1), 0xE00002C2u);
  EXPECT_EQ(clock.now() - start, 3s);

  // A pipe that takes nothing uses up the 5-second platform limit in its first try.
  controller->clearEndpoints();
  printer->refusesWrites = true;
  start = clock.now();
  EXPECT_EQ(controller->writePipeWithBuffer(bytes, 6, 1, 1), 0xE00002C2u);
  EXPECT_EQ(clock.now() - start, 5s);
}

}  // namespace
}  // namespace vt
