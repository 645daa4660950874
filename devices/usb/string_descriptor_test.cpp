#include "devices/usb/string_descriptor.h"

#include <gtest/gtest.h>

#include <cstring>

#include "sim/fake/fake_usb.h"

namespace vt {
namespace {

using namespace vt::platform;
using sim::FakeUSB;
using sim::USBPrinter;

struct Read {
  USBReturn status;
  std::string text;
};

Read readSerial(const std::function<void(USBPrinter&)>& configure, std::size_t bufferSize = 256) {
  FakeUSB usb;
  auto printer = std::make_shared<USBPrinter>();
  configure(*printer);
  auto device = usb.attach(printer);
  // Filled with a non-zero character, so that a terminator found later must have been written by
  // the call.
  std::vector<char> buffer(bufferSize, 'x');
  USBReturn status = VTUSBCopyStringDescriptor(*device, 3, buffer.data(), buffer.size(), 0);
  // For these sizes the call returns before touching the buffer, which would hold no terminator to
  // find.
  if (bufferSize < 6) return {status, {}};
  EXPECT_NE(std::memchr(buffer.data(), 0, buffer.size()), nullptr);  // always terminated
  return {status, std::string(buffer.data())};
}

TEST(StringDescriptor, UTF16UnitsAsUTF8) {
  struct Case {
    std::string serial;
    std::string expected;
  } cases[] = {
      {"0A1B", "0A1B"},
      {"\xc3\xa9\xe2\x82\xac", "\xc3\xa9\xe2\x82\xac"},  // 2 and 3 bytes
      {"\xf0\x9d\x84\x9e", "\xed\xa0\xb4\xed\xb4\x9e"},  // a surrogate pair, unit by unit
      {"", ""},
      {std::string("AB\0CD", 5), "AB"},  // stops at a zero unit
  };
  // The case with the embedded zero passes its length of 5 explicitly; a plain literal would end
  // at "AB" and test nothing.
  for (const auto& c : cases) {
    Read r = readSerial([&](USBPrinter& p) { p.serialNumber = c.serial; });
    EXPECT_EQ(r.status, kUSBReturnSuccess) << c.serial;
    EXPECT_EQ(r.text, c.expected) << c.serial;
  }
}

TEST(StringDescriptor, BufferLimits) {
  EXPECT_EQ(readSerial([](USBPrinter&) {}, 5).status, kUSBReturnBadArgument);
  // Six bytes hold five bytes of text and the terminator; a character that does not fit stops.
  Read r = readSerial([](USBPrinter& p) { p.serialNumber = "ABCDEFGH"; }, 6);
  EXPECT_EQ(r.text, "ABCDE");
  r = readSerial([](USBPrinter& p) { p.serialNumber = "ABCD\xe2\x82\xac"; }, 6);
  // The last character needs three bytes: 4 + 3 + 1 is more than 6, so none of it is written.
  EXPECT_EQ(r.text, "ABCD");
  // 126 units and the header make 254 bytes, the largest even length that the one-byte length
  // field can state.
  r = readSerial([](USBPrinter& p) { p.serialNumber = std::string(126, 'z'); }, 512);
  EXPECT_EQ(r.text, std::string(126, 'z'));
}

TEST(StringDescriptor, DevicesRefusingTheShortRequest) {
  // The two-byte request is refused, so the length comes from the full-size retry; the underrun
  // setting exercises the branches that accept a short reply.
  Read r = readSerial([](USBPrinter& p) {
    p.refusesShortStringRequests = true;
    p.shortRepliesUnderrun = true;
  });
  EXPECT_EQ(r.status, kUSBReturnSuccess);
  EXPECT_EQ(r.text, "0A1B");
  // A device without the string fails both requests.
  r = readSerial([](USBPrinter& p) { p.serialNumber.reset(); });
  // The status returned is that of the second, full-size request.
  EXPECT_EQ(r.status, kUSBPipeStalled);
}

TEST(StringDescriptor, LanguageIsTheFirstOfTheDevicesTable) {
  struct Case {
    std::vector<std::uint16_t> languages;
    std::uint16_t expected;
  } cases[] = {
      {{0x0407, 0x0409}, 0x0407}, {{0x0409}, 0x0409}, {{}, 0x0409},  // no table: U.S. English
  };
  for (const auto& c : cases) {
    FakeUSB usb;
    auto printer = std::make_shared<USBPrinter>();
    printer->languages = c.languages;
    auto device = usb.attach(printer);
    EXPECT_EQ(VTUSBStringLanguage(*device), c.expected);
  }
  // A device that answers only its own language gives its serial number in that language.
  Read r = readSerial([](USBPrinter& p) {
    p.languages = {0x0407};
    p.refusesOtherLanguages = true;
  });
  EXPECT_EQ(r.status, kUSBPipeStalled);  // asked in language 0
  FakeUSB usb;
  auto printer = std::make_shared<USBPrinter>();
  printer->languages = {0x0407};
  printer->refusesOtherLanguages = true;
  auto device = usb.attach(printer);
  char serial[64];
  EXPECT_EQ(
      VTUSBCopyStringDescriptor(*device, 3, serial, sizeof serial, VTUSBStringLanguage(*device)),
      kUSBReturnSuccess);
  EXPECT_STREQ(serial, "0A1B");
}

}  // namespace
}  // namespace vt
