// The libusb backend through the real libusb over usbdevfs as umockdev emulates it, the devices
// being the machine models of sim/ (platform/linux/testing/umockdev_bus.h).

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "platform/linux/libusb_usb.h"
#include "platform/linux/testing/umockdev_bus.h"
#include "sim/usb_printer.h"

namespace vt::platform {
namespace {

using testing::UmockdevBus;

// The location doubles as the machine's identity in these tests: the top byte is the bus and each
// following hexadecimal digit a hub port, so 0x1D100000 is bus 29, port 1. Machines on the bus
// together need different locations, since deviceAt returns the first match.
std::shared_ptr<sim::USBPrinter> printerAt(std::uint32_t location) {
  auto printer = std::make_shared<sim::USBPrinter>();
  printer->locationID = location;
  return printer;
}

// Asks the backend for a fresh listing on each call, so the same call shows both that a device has
// arrived and, by giving nullptr, that it has gone.
std::shared_ptr<USBDevice> deviceAt(LibusbUSB& usb, std::uint32_t location) {
  for (const auto& device : usb.devices()) {
    if (device->locationID() == location) return device;
  }
  return nullptr;
}

std::shared_ptr<USBInterface> interfaceNumbered(USBDevice& device, std::uint8_t number) {
  for (const auto& interface : device.interfaces()) {
    if (interface->interfaceNumber() == number) return interface;
  }
  return nullptr;
}

// Reads a string with a standard GET_DESCRIPTOR request (type 3 in the high byte of value, the
// string's index in the low byte) in US English, 0x0409. A failed request or an answer without its
// two header bytes gives an empty string.
std::string stringDescriptor(USBDevice& device, std::uint8_t index) {
  std::uint8_t bytes[255] = {};
  USBDeviceRequest request{.requestType = 0x80,
                           .request = 6,
                           .value = static_cast<std::uint16_t>(0x0300 | index),
                           .index = 0x0409,
                           .length = sizeof bytes,
                           .data = bytes};
  if (device.deviceRequest(request) != kUSBReturnSuccess || request.lengthDone < 2) return {};
  std::string text;
  // The text is UTF-16LE after a length byte and a type byte, and only the low byte of each unit
  // is kept, which is enough for ASCII. "Acme" comes as 10 bytes, read at 2, 4, 6 and 8; an odd
  // last byte is ignored.
  for (std::uint32_t i = 2; i + 1 < request.lengthDone; i += 2) text.push_back(char(bytes[i]));
  return text;
}

class LibusbOverUmockdev : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the preload libusb would reach the computer's own bus.
    ASSERT_TRUE(bus_.available()) << "run under umockdev-wrapper";
  }
  // As a member of the base fixture it is destroyed after the members of derived fixtures, so the
  // emulated bus outlives the backend and devices that PJLExchange holds.
  UmockdevBus bus_;
};

TEST_F(LibusbOverUmockdev, PrinterListedAndAskedForItsDeviceIDWithUsblpMovedAside) {
  auto printer = printerAt(0x1D100000);
  bus_.attach(printer, {{0, "usblp"}});
  LibusbUSB usb;
  auto device = deviceAt(usb, 0x1D100000);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->vendorID(), 0x2A5E);
  EXPECT_EQ(device->productID(), 0x0101);
  EXPECT_EQ(device->serialNumberStringIndex(), 3);
  // Bus and port in decimal, from the same location: 0x1D is 29, followed by port 1.
  EXPECT_EQ(device->registryName(), "29-1");
  EXPECT_EQ(stringDescriptor(*device, 1), "Acme");
  EXPECT_EQ(stringDescriptor(*device, 3), "0A1B");
  auto interface = interfaceNumbered(*device, 0);
  ASSERT_TRUE(interface);
  EXPECT_EQ(interface->interfaceClass(), 7);
  EXPECT_EQ(interface->numEndpoints(), 2);
  USBPipeProperties in;
  // Pipe references count from 1 in the current setting: 1 is the bulk OUT endpoint that write()
  // uses, 2 the bulk IN endpoint that read() uses.
  ASSERT_EQ(interface->pipeProperties(2, in), kUSBReturnSuccess);
  EXPECT_EQ(in.direction, USBDirection::In);
  EXPECT_EQ(in.transferType, USBTransferType::Bulk);
  EXPECT_EQ(bus_.detaches(printer, 0), 0);  // listing takes nothing from the printer driver

  std::uint8_t bytes[256] = {};
  // 0xA1 is a class request to an interface, answered by the device; request 0 of the printer
  // class asks for the device ID. Being addressed to interface 0, which is not open here, it makes
  // the backend take the interface just for this request.
  USBDeviceRequest request{.requestType = 0xA1,
                           .request = 0,
                           .value = 0,
                           .index = 0,
                           .length = sizeof bytes,
                           .data = bytes};
  ASSERT_EQ(device->deviceRequest(request), kUSBReturnSuccess);
  // The device ID starts with a two-byte length that is not part of the text, so both the start
  // and the count move by 2.
  std::string id(reinterpret_cast<char*>(bytes) + 2, request.lengthDone - 2);
  EXPECT_EQ(id, *printer->deviceID);
  // The printer driver stepped aside for the request and is bound again after it.
  EXPECT_EQ(bus_.detaches(printer, 0), 1);
  EXPECT_EQ(bus_.reattaches(printer, 0), 1);
  EXPECT_EQ(bus_.driver(printer, 0), "usblp");
}

// Holds one printer with its interface 0 open, for tests that talk over its pipes. A test calls
// open() itself, because the chunk sizes differ from test to test.
class PJLExchange : public LibusbOverUmockdev {
 protected:
  // Returns void because the ASSERT macros need that. The printer is attached before the backend
  // is made, so the first listing can be expected to hold it without waiting for an arrival.
  void open(std::uint32_t readChunk = 0, std::uint32_t writeChunk = 0) {
    printer_->readChunk = readChunk;
    printer_->writeChunk = writeChunk;
    bus_.attach(printer_, {{0, "usblp"}});
    usb_ = std::make_unique<LibusbUSB>();
    device_ = deviceAt(*usb_, printer_->locationID);
    ASSERT_TRUE(device_);
    interface_ = interfaceNumbered(*device_, 0);
    ASSERT_TRUE(interface_);
    ASSERT_EQ(interface_->open(), kUSBReturnSuccess);
  }
  void TearDown() override {
    // The pointer is null when open() stopped before finding the interface, or when the test
    // closed the interface and reset it.
    if (interface_) interface_->close();
  }
  USBReturn write(const std::string& text, std::uint32_t* written = nullptr) {
    return interface_->writePipe(1, reinterpret_cast<const std::uint8_t*>(text.data()),
                                 static_cast<std::uint32_t>(text.size()), 200, 200, written);
  }
  // The size passed to readPipe is the capacity going in and the count of bytes received coming
  // out. The text is set whatever the result, so a test can check that a timed-out read delivered
  // nothing.
  USBReturn read(std::string& text, std::uint32_t capacity, std::uint32_t limitMs = 200) {
    std::string buffer(capacity, '\0');
    std::uint32_t size = capacity;
    USBReturn r = interface_->readPipe(2, reinterpret_cast<std::uint8_t*>(buffer.data()), size,
                                       limitMs, limitMs);
    text = buffer.substr(0, size);
    return r;
  }

  std::shared_ptr<sim::USBPrinter> printer_ = printerAt(0x1D100000);
  std::unique_ptr<LibusbUSB> usb_;
  std::shared_ptr<USBDevice> device_;
  std::shared_ptr<USBInterface> interface_;
};

// 40 bytes: a 9-byte universal exit sequence, the 22-byte PJL line with its CR and LF, and the
// exit sequence again. The part-write test counts on it being longer than 10.
const std::string kInfoID = "\x1B%-12345X@PJL INFO VTFIRMWARE\r\n\x1B%-12345X";

TEST_F(PJLExchange, QuestionWrittenAndAnswerReadInShortReads) {
  open(/*readChunk=*/8);
  EXPECT_EQ(bus_.detaches(printer_, 0), 1);  // held by this process, usblp aside
  std::uint32_t written = 0;
  ASSERT_EQ(write(kInfoID, &written), kUSBReturnSuccess);
  EXPECT_EQ(written, kInfoID.size());
  EXPECT_EQ(printer_->written(), kInfoID);
  std::string answer, part;
  // The answer comes in pieces of at most 8 bytes although 64 are asked for, so it must be put
  // together before it is searched. A form feed ends it; an empty or failed read also leaves the
  // loop.
  while (read(part, 64) == kUSBReturnSuccess && !part.empty()) {
    EXPECT_LE(part.size(), 8u);  // a short read delivers what came
    answer += part;
    if (answer.find('\f') != std::string::npos) break;
  }
  EXPECT_NE(answer.find("FIRMVER=\"1.23\""), std::string::npos) << answer;
  interface_->close();
  // Keeps TearDown from closing the interface a second time.
  interface_.reset();
  EXPECT_EQ(bus_.reattaches(printer_, 0), 1);
  EXPECT_EQ(bus_.driver(printer_, 0), "usblp");
}

TEST_F(PJLExchange, ReadWithNothingTimesOutAndAZeroLengthAnswerIsSuccess) {
  open();
  std::string text;
  auto start = std::chrono::steady_clock::now();
  // With limits given, silence is a timeout. That differs from the zero-length packet below, which
  // is an answer and so succeeds with no bytes.
  EXPECT_EQ(read(text, 64, 100), kUSBTransactionTimeout);
  EXPECT_TRUE(text.empty());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));  // nothing hangs
  // The read without limits takes silence as nothing sent.
  std::uint8_t buffer[64];
  std::uint32_t size = sizeof buffer;
  EXPECT_EQ(interface_->readPipe(2, buffer, size), kUSBReturnSuccess);
  EXPECT_EQ(size, 0u);
  bus_.sendZeroLengthPacket(printer_);
  EXPECT_EQ(read(text, 64), kUSBReturnSuccess);
  EXPECT_TRUE(text.empty());
}

TEST_F(PJLExchange, WriteTakenInPartReportsWhatWasTaken) {
  open(0, /*writeChunk=*/10);
  std::uint32_t written = 0;
  // A part write is a failure that still reports its count: the machine takes 10 of the 40 bytes.
  // A caller that ignored the count and sent everything again would repeat the first 10.
  EXPECT_NE(write(kInfoID, &written), kUSBReturnSuccess);
  EXPECT_EQ(written, 10u);
  EXPECT_EQ(printer_->written(), kInfoID.substr(0, 10));
  // The caller sends the rest, and only the rest reaches the machine.
  printer_->writeChunk = 0;
  // The substring is built before write() runs, so reusing the same variable for the new count
  // does not disturb the offset. The bus then has one write of 40 bytes and one of 30.
  ASSERT_EQ(write(kInfoID.substr(written), &written), kUSBReturnSuccess);
  EXPECT_EQ(printer_->written(), kInfoID);
  EXPECT_EQ(bus_.writes(printer_),
            (std::vector<std::uint32_t>{static_cast<std::uint32_t>(kInfoID.size()),
                                        static_cast<std::uint32_t>(kInfoID.size() - 10)}));
}

TEST_F(PJLExchange, StallReportedAndCleared) {
  open();
  printer_->stallEndpoint(0x01);
  EXPECT_EQ(write(kInfoID), kUSBPipeStalled);
  EXPECT_EQ(interface_->clearPipeStall(1), kUSBReturnSuccess);
  EXPECT_EQ(write(kInfoID), kUSBReturnSuccess);
  // The text is there once, not twice: the stalled write delivered nothing, so the whole of it had
  // to be sent again.
  EXPECT_EQ(printer_->written(), kInfoID);
}

TEST_F(PJLExchange, UnpluggedDuringARead) {
  open();
  EventLoop loop;
  bool removed = false;
  // The handler is tied to this loop, which does not run while the read blocks the thread. The
  // removal is therefore looked for only afterwards, by running the loop.
  auto interest = device_->addInterestNotification(
      loop, [&](USBReturn message) { removed = message == kUSBMessageServiceIsTerminated; });
  ASSERT_TRUE(interest);
  // The unplugging needs a thread of its own because the read below holds this one. It waits 50 ms
  // so that the read is likely to be under way by then.
  std::thread unplug([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    bus_.unplug(printer_);
  });
  std::string text;
  auto start = std::chrono::steady_clock::now();
  USBReturn r = read(text, 64, 3000);
  // Joined before the results are checked, so the thread has finished with the bus and the
  // printer; destroying a thread that is still joinable would end the program.
  unplug.join();
  EXPECT_EQ(r, kUSBMessageServiceIsTerminated);
  // Well below the read's own limit of 3000 ms, which shows that the removal ended the read and
  // not the timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!removed && std::chrono::steady_clock::now() < deadline) {
    loop.runFor(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(removed);
}

TEST_F(LibusbOverUmockdev, PrinterHeldByAnotherProcessIsBusy) {
  auto printer = printerAt(0x1D100000);
  printer->setBusyUntil(clock().now() + std::chrono::hours(1));
  bus_.attach(printer, {});
  LibusbUSB usb;
  auto device = deviceAt(usb, 0x1D100000);
  ASSERT_TRUE(device);
  auto interface = interfaceNumbered(*device, 0);
  ASSERT_TRUE(interface);
  EXPECT_EQ(interface->open(), kUSBReturnExclusiveAccess);
  // Pins the numeric value of the code, and shows that a refused open can be tried again with the
  // same result.
  EXPECT_EQ(interface->open(), 0xE00002C5u);
  std::uint8_t bytes[64];
  USBDeviceRequest request{
      .requestType = 0xA1, .request = 0, .length = sizeof bytes, .data = bytes};
  // The request would have to take the interface first, so it meets the same refusal as open().
  EXPECT_EQ(device->deviceRequest(request), kUSBReturnExclusiveAccess);
  printer->setBusyUntil({});
  EXPECT_EQ(interface->open(), kUSBReturnSuccess);
  interface->close();
}

// Machines whose interface 0 is not a printer, and machines with no printer interface at all.
struct Untouched {
  const char* what;
  std::vector<sim::USBInterfaceModel> interfaces;
  std::map<std::uint8_t, std::string> drivers;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Untouched; without it the parameter would be printed as raw bytes.
void PrintTo(const Untouched& machine, std::ostream* os) {
  *os << machine.what;
}

class NonPrinterInterfaces : public LibusbOverUmockdev,
                             public ::testing::WithParamInterface<Untouched> {};

TEST_P(NonPrinterInterfaces, NothingClaimedAskedOrDetached) {
  const Untouched& c = GetParam();
  auto machine = printerAt(0x1D200000);
  machine->interfaces = c.interfaces;
  bus_.attach(machine, c.drivers);
  LibusbUSB usb;
  auto device = deviceAt(usb, 0x1D200000);
  ASSERT_TRUE(device) << c.what;  // listed by its descriptors
  EXPECT_EQ(device->vendorID(), machine->vendorID);
  for (const auto& interface : device->interfaces()) {
    // Class 7 is the printer class, the one the backend may take; the refusals below apply to the
    // other interfaces.
    if (interface->interfaceClass() == 7) continue;
    EXPECT_EQ(interface->open(), kUSBReturnNotPermitted) << c.what;
    std::uint8_t bytes[64];
    USBDeviceRequest request{.requestType = 0xA1,
                             .request = 0,
                             .index = interface->interfaceNumber(),
                             .length = sizeof bytes,
                             .data = bytes};
    EXPECT_EQ(device->deviceRequest(request), kUSBReturnNotPermitted) << c.what;
  }
  for (const auto& [number, driver] : c.drivers) {
    bool printer = false;
    // The driver of a printer interface may be moved aside, so it is left out of the check. In the
    // composite machine that is usblp on 1, while usb-storage on 0 must never have been detached.
    for (const auto& i : c.interfaces) printer |= i.number == number && i.interfaceClass == 7;
    if (printer) continue;
    EXPECT_EQ(bus_.detaches(machine, number), 0) << c.what;
    EXPECT_EQ(bus_.driver(machine, number), driver) << c.what;
  }
  for (std::uint8_t claimed : bus_.claims(machine)) {
    // Holds for all the machines listed below, since the only printer interface among them is
    // number 1. A new machine with its printer on another number would need this changed.
    EXPECT_EQ(claimed, 1) << c.what << ": only the printer interface may be claimed";
  }
  for (const auto& request : machine->requests()) {
    // For a request to an interface the low byte of index is the interface number, and interface 0
    // is not a printer in any of these machines. A string request in language 0x0409 would pass,
    // its low byte being 9.
    EXPECT_NE(request.index & 0xFF, 0) << c.what << ": request " << int(request.request);
  }
}

// Bit 7 of an endpoint address gives the direction: 0x01 is endpoint 1 OUT, 0x82 is endpoint 2 IN.
const std::vector<USBEndpointModel> kBulkPair{{0x01}, {0x82}};

INSTANTIATE_TEST_SUITE_P(
    Machines, NonPrinterInterfaces,
    ::testing::Values(Untouched{"storage on 0, printer on 1",
                                {{0, 8, 6, {kBulkPair}}, {1, 7, 1, {{{0x03}, {0x84}}}}},
                                {{0, "usb-storage"}, {1, "usblp"}}},
                      Untouched{"mass storage", {{0, 8, 6, {kBulkPair}}}, {{0, "usb-storage"}}},
                      Untouched{"keyboard",
                                {{0, 3, 1, {{{0x81, USBTransferType::Interrupt, 8, 10}}}}},
                                {{0, "usbhid"}}}),
    [](const ::testing::TestParamInfo<Untouched>& info) {
      // Test names cannot hold spaces or punctuation, so each such character becomes an
      // underscore: "storage on 0, printer on 1" gives storage_on_0__printer_on_1. The results
      // must differ between machines.
      std::string name;
      for (const char* c = info.param.what; *c; ++c) name += std::isalnum(*c) ? *c : '_';
      return name;
    });

TEST_F(LibusbOverUmockdev, StorageDeviceIsNeverOpened) {
  auto drive = printerAt(0x1D300000);
  drive->interfaces = {{0, 8, 6, {kBulkPair}}};
  bus_.attach(drive, {{0, "usb-storage"}});
  LibusbUSB usb;
  auto device = deviceAt(usb, 0x1D300000);
  ASSERT_TRUE(device);
  // The results are ignored because the evidence is on the machine's side: no claim, no driver
  // detached and not one control request received.
  for (const auto& interface : device->interfaces()) interface->open();
  EXPECT_TRUE(bus_.claims(drive).empty());
  EXPECT_EQ(bus_.detaches(drive, 0), 0);
  EXPECT_TRUE(drive->requests().empty());
}

TEST_F(LibusbOverUmockdev, PrinterArrivingAndLeavingAfterTheWatchStartedIsAnnounced) {
  LibusbUSB usb;
  EventLoop loop;
  std::vector<std::shared_ptr<USBDevice>> arrived;
  // The watch starts on an empty bus, so the one arrival counted later can only be the printer
  // attached after it.
  auto watch = usb.addMatchingNotification(
      loop, [&](const std::shared_ptr<USBDevice>& device) { arrived.push_back(device); });
  ASSERT_TRUE(watch);
  EXPECT_TRUE(arrived.empty());
  auto printer = printerAt(0x1D400000);
  bus_.attach(printer, {{0, "usblp"}});
  // One deadline serves both waits, so arriving and leaving together have 10 seconds.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (arrived.empty() && std::chrono::steady_clock::now() < deadline) {
    loop.runFor(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0]->locationID(), 0x1D400000u);
  // Interest is registered on the announced object, so the listing must share it rather than make
  // a second one for the same device.
  EXPECT_EQ(deviceAt(usb, 0x1D400000), arrived[0]);  // the same object in the listing
  bool removed = false;
  auto interest = arrived[0]->addInterestNotification(
      loop, [&](USBReturn message) { removed = message == kUSBMessageServiceIsTerminated; });
  ASSERT_TRUE(interest);
  bus_.unplug(printer);
  while (!removed && std::chrono::steady_clock::now() < deadline) {
    loop.runFor(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(removed);
  // Once the removal has been reported, the listing must no longer offer the device, even though
  // the test still holds a reference to it.
  EXPECT_FALSE(deviceAt(usb, 0x1D400000));
}

}  // namespace
}  // namespace vt::platform
