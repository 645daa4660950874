/*
 * Runs the getter against a simulated USB printer, from the PJL request written to it up to the
 * finished request dictionary, and checks that each transport gives none when no answer comes. The
 * network side is covered only for its failures.
 */
#include "assistant/firmware/vt_device_firm_info_getter.h"

#include <gtest/gtest.h>

#include "devices/device/device_keys.h"
#include "foundation/clock.h"
#include "sim/fake/fake_usb.h"

namespace vt {
namespace {

const char kURI[] = "usb://Acme/XJ%20100?serial=0A1B";

Value firm(const std::string& id, const std::string& version) {
  return Dict{{"Id", id}, {"Version", version}};
}

class FirmInfoOverUSB : public ::testing::Test {
 protected:
  // The constructor body runs after all members are built, so printer is already set although it
  // is declared last.
  FirmInfoOverUSB() { usb.attach(printer); }
  FakeClock clock;
  sim::FakeUSB usb;
  std::shared_ptr<sim::USBPrinter> printer = std::make_shared<sim::USBPrinter>();
};

TEST_F(FirmInfoOverUSB, TheMachinesAnswerBecomesTheRequest) {
  std::optional<Dict> request = VTDeviceFirmInfoGetter::getDeviceFirmInfo(
      {{kVTDeviceIsUSB, true}, {kVTDeviceDeviceURI, kURI}});
  ASSERT_TRUE(request);
  // Checks the sending side too: the request must reach the printer with its line end.
  EXPECT_NE(printer->written().find("@PJL INFO VTFIRMWARE\r\n"), std::string::npos);
  Dict expected{
      {"DisplayLevel", "0"},
      {"ModelInfo", Dict{{"Name", "XJ-100"},
                         {"Spec", "0401"},
                         {"OrderNumber", "ORDER_1"},
                         {"FirmInfo", Array{firm("MAIN", "1.23"), firm("SUB1", "0.80")}}}}};
  // A missing RequestInfo is compared as an empty dictionary, so it fails the check without
  // following a null pointer.
  EXPECT_EQ(request->dict("RequestInfo") ? *request->dict("RequestInfo") : Dict(), expected);
}

// The form feed after the last line end becomes a line of its own. It is thus the last line, which
// the decoder does not read by itself, and so FIRMID before it is not lost as the last one.
TEST_F(FirmInfoOverUSB, AnswerLinesSplitAtLineEnds) {
  printer->pjl.echo = false;
  printer->pjl.firmwareLines = {"MODEL=\"A\"", "", "FIRMID=\"MAIN\""};
  EXPECT_EQ(VTDeviceFirmInfoGetter::getPJLFirmwareInfoFromUSBDevice(kURI),
            (VTDeviceFirmInfoGetter::Lines{"MODEL=\"A\"", "", "FIRMID=\"MAIN\"", "\f"}));
}

TEST_F(FirmInfoOverUSB, NoAnswerNoRequest) {
  // First a URI that no attached printer has, then the right printer kept silent.
  EXPECT_EQ(VTDeviceFirmInfoGetter::getDeviceFirmInfo(
                {{kVTDeviceIsUSB, true}, {kVTDeviceDeviceURI, "usb://Other/Model?serial=9"}}),
            std::nullopt);
  printer->pjl.silent = true;
  EXPECT_EQ(VTDeviceFirmInfoGetter::getDeviceFirmInfo(
                {{kVTDeviceIsUSB, true}, {kVTDeviceDeviceURI, kURI}}),
            std::nullopt);
}

TEST(FirmInfoOverNetwork, NoAddressOrNoAnswerNoRequest) {
  FakeClock clock;
  // Neither record holds an address, so no SNMP query is made.
  EXPECT_EQ(VTDeviceFirmInfoGetter::getDeviceFirmInfo({{kVTDeviceIsUSB, false}}), std::nullopt);
  EXPECT_EQ(VTDeviceFirmInfoGetter::getDeviceFirmInfo({{kVTDeviceIPAddressList, Array{}}}),
            std::nullopt);
  std::uint8_t connectionError = 0;
  EXPECT_EQ(VTDeviceFirmInfoGetter::getMIBInfoFromNetworkDevice("127.0.0.82", connectionError),
            std::nullopt);
  EXPECT_EQ(connectionError, 1);
}

}  // namespace
}  // namespace vt
