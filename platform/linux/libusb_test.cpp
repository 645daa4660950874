/*
 * Checks the mapping functions with tables of input and expected output, and the device registry
 * on a machine without a USB bus. Apart from that last test nothing calls into a running libusb:
 * descriptors are built by hand and passed straight to the function under test.
 */
#include <gtest/gtest.h>
#include <libusb.h>

#include "platform/linux/libusb_errors.h"
#include "platform/linux/libusb_usb.h"

namespace vt::platform {
namespace {

// Runs the listed libusb codes through the mapping, and with -42 a number that has no case of its
// own and so must fall to the general error.
TEST(Libusb, ErrorsMapOntoTheSystemCodes) {
  struct Case {
    int libusb;
    USBReturn expected;
  } cases[] = {
      {LIBUSB_SUCCESS, kUSBReturnSuccess},
      {LIBUSB_ERROR_BUSY, kUSBReturnExclusiveAccess},
      {LIBUSB_ERROR_PIPE, kUSBPipeStalled},
      {LIBUSB_ERROR_NO_DEVICE, kUSBMessageServiceIsTerminated},
      {LIBUSB_ERROR_INVALID_PARAM, kUSBReturnBadArgument},
      {LIBUSB_ERROR_TIMEOUT, kUSBTransactionTimeout},
      {LIBUSB_ERROR_OVERFLOW, kUSBReturnOverrun},
      {LIBUSB_ERROR_ACCESS, kUSBReturnNotPermitted},
      {LIBUSB_ERROR_NOT_FOUND, kUSBReturnNotFound},
      {LIBUSB_ERROR_IO, kUSBReturnIOError},
      {LIBUSB_ERROR_INTERRUPTED, kUSBReturnAborted},
      {LIBUSB_ERROR_NO_MEM, kUSBReturnNoMemory},
      {LIBUSB_ERROR_NOT_SUPPORTED, kUSBReturnUnsupported},
      {LIBUSB_ERROR_OTHER, kUSBReturnError},
      {-42, kUSBReturnError},
  };
  for (const auto& c : cases) EXPECT_EQ(usbReturnFromLibusb(c.libusb), c.expected) << c.libusb;
  // The literal values pin the constants themselves; the table above compares names only and would
  // still pass if a constant's value changed.
  EXPECT_EQ(kUSBReturnExclusiveAccess, 0xE00002C5u);
  EXPECT_EQ(kUSBPipeStalled, 0xE000404Fu);
  EXPECT_EQ(kUSBMessageServiceIsTerminated, 0xE0000010u);
}

// Covers a single port, a nested path, a device without ports, and a path of seven ports whose
// last one is dropped.
TEST(Libusb, LocationIDsFromBusAndPortPath) {
  struct Case {
    std::uint8_t bus;
    std::vector<std::uint8_t> ports;
    std::uint32_t expected;
  } cases[] = {
      {0x1D, {1}, 0x1D100000}, {1, {1, 4, 2}, 0x01142000},
      {3, {}, 0x03000000},     {2, {1, 2, 3, 4, 5, 6, 7}, 0x02123456},  // six levels at most
      {2, {0x1A}, 0x02A00000},  // a port above 15 keeps its low digit
  };
  for (const auto& c : cases) {
    // For the empty path data() may be null, which is allowed because a count of zero means it is
    // not read.
    EXPECT_EQ(composeLocationID(c.bus, c.ports.data(), static_cast<int>(c.ports.size())),
              c.expected);
  }
}

// The rule of platform/usb.h that every backend follows (libusb takes it as its one limit).
TEST(USBTimeLimits, ATransferThatMovesNothingWaitsTheShorterSetLimit) {
  // Zero stands for a limit that is not set. Two zeros give the default, one set limit is used as
  // it is, and of two set limits the smaller wins: 5000 and 3000 give 3000.
  struct Case {
    std::uint32_t noData, completion, wait;
  } cases[] = {{0, 0, kUSBDefaultNoDataTimeout},
               {1000, 0, 1000},
               {0, 3000, 3000},
               {5000, 3000, 3000},
               {1000, 3000, 1000}};
  for (const auto& c : cases)
    EXPECT_EQ(usbTransferWait(c.noData, c.completion), c.wait) << c.noData << " " << c.completion;
}

// A configuration as libusb describes it, built by hand: one setting per interface.
struct Configuration {
  // Fills settings completely before taking addresses of its elements, since a push_back that
  // grows the vector would move them. config points into this object's own vectors, so the object
  // must stay alive while config is used, and a copy would still point at the original.
  explicit Configuration(std::vector<std::pair<std::uint8_t, std::uint8_t>> numberAndClass) {
    for (auto [number, interfaceClass] : numberAndClass) {
      libusb_interface_descriptor d{};
      d.bInterfaceNumber = number;
      d.bInterfaceClass = interfaceClass;
      settings.push_back(d);
    }
    for (const auto& d : settings) interfaces.push_back(libusb_interface{&d, 1});
    config.bNumInterfaces = static_cast<std::uint8_t>(interfaces.size());
    config.interface = interfaces.data();
  }
  std::vector<libusb_interface_descriptor> settings;
  std::vector<libusb_interface> interfaces;
  libusb_config_descriptor config{};
};

// The device with a scanner and a printer is asked about both interfaces, which shows that access
// is decided for each interface and not for the whole device. The last row asks for a number the
// configuration lacks, which is refused.
TEST(Libusb, OnlyPrinterClassInterfacesAreEverTaken) {
  struct Case {
    const char* device;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> interfaces;
    std::uint8_t asked;
    USBReturn access;
  } cases[] = {
      {"printer", {{0, 7}}, 0, kUSBReturnSuccess},
      {"keyboard", {{0, 3}, {1, 3}}, 0, kUSBReturnNotPermitted},
      {"USB disk", {{0, 8}}, 0, kUSBReturnNotPermitted},
      {"scanner first, printer second", {{0, 0xFF}, {1, 7}}, 0, kUSBReturnNotPermitted},
      {"scanner first, printer second", {{0, 0xFF}, {1, 7}}, 1, kUSBReturnSuccess},
      {"printer without that interface", {{0, 7}}, 2, kUSBReturnNotPermitted},
  };
  for (const auto& c : cases) {
    Configuration configuration(c.interfaces);
    EXPECT_EQ(interfaceAccess(&configuration.config, c.asked), c.access)
        << c.device << ", interface " << int(c.asked);
  }
  EXPECT_EQ(interfaceAccess(nullptr, 0), kUSBReturnNotPermitted);  // no configuration to read
}

// These machines have no USB bus: the registry lists nothing, whether or not libusb starts.
TEST(Libusb, NoBusListsNoDevices) {
  // A failed libusb start does not throw; it leaves the registry without a context, and devices()
  // then returns an empty list. The test therefore passes either way.
  LibusbUSB usb;
  EXPECT_TRUE(usb.devices().empty());
}

}  // namespace
}  // namespace vt::platform
