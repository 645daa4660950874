/*
 * Runs the device-log calls against an SNMP agent on a loopback address and against a simulated
 * USB bus. Fixture tests call start() first: it launches the agent and builds the device record
 * that the calls receive. Results are then checked through the fixture's own SNMP reads, or
 * through the init status, which lives outside the record and so is preset before each check. The
 * tests without the fixture cover a machine that stays silent, a USB printer and a missing or
 * incomplete record.
 */
#include "assistant/logging/device_setting.h"

#include <gtest/gtest.h>

#include <memory>

#include "devices/device/device_keys.h"
#include "devices/snmp/snmp_controller.h"
#include "devices/snmp/testing/snmpd_agent.h"
#include "sim/fake/fake_usb.h"
#include "sim/usb_printer.h"

namespace vt {
namespace {

using testing::AgentObject;
using testing::SnmpdAgent;

// Nothing answers SNMP here.
constexpr char kSilentAddress[] = "127.0.7.250";

// No test here starts an agent on the second address, so an answer can come only from the first
// one in the list.
Dict networkRecord(const std::string& address) {
  return Dict{{kVTDeviceModelName, "DX-2700"},
              {kVTDeviceIsUSB, false},
              {kVTDeviceIsNetwork, true},
              {kVTDeviceIPAddressList, Array{Value(address), Value("127.0.7.251")}}};
}

// A network machine of the maker, on its own loopback address, with the device-log objects.
class DeviceSettingTest : public ::testing::Test {
 protected:
  // The three settings start with the values given, and the tests change them later; the serial
  // number is fixed at E12345.
  void start(const std::string& address, int service, int history, int nimbo) {
    agent_ = std::make_unique<SnmpdAgent>(
        address, std::vector<AgentObject>{
                     {kZEBServerSettingOID, true, "integer", std::to_string(service)},
                     {kZEBOpeHistorySettingOID, true, "integer", std::to_string(history)},
                     {kNimboSettingOID, true, "integer", std::to_string(nimbo)},
                     {kSerialNumberOID, false, "string", "E12345"}});
    ASSERT_TRUE(agent_->ready()) << agent_->log();
    device_ = networkRecord(address);
  }
  // The machine's current value of an integer object, read independently of the code under test.
  int value(const char* oid) {
    // -100 stands for a missing or non-integer value. The tests expect 0 or 1 here, so a failed
    // read cannot pass for a setting.
    std::uint8_t error = 0;
    auto v = VTSNMPController().getDeviceInformationWithObjectID(std::string(oid), 1,
                                                                 agent_->address(), error);
    EXPECT_EQ(error, 0);
    return v ? static_cast<int>(v->asInteger().value_or(-100)) : -100;
  }
  void setValue(const char* oid, int v) {
    ASSERT_TRUE(VTSNMPController().setDeviceInformationsWithObjectID(std::string(oid), 1, Value(v),
                                                                     agent_->address()));
  }

  std::unique_ptr<SnmpdAgent> agent_;
  Dict device_;
};

TEST_F(DeviceSettingTest, InitialStateFollowsTheServiceSetting) {
  start("127.0.7.1", 0, 0, 0);
  struct Case {
    int service;
    int status;
  };
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, 1}}) {  // any value but 0 counts as on
    setValue(kZEBServerSettingOID, c.service);
    // 99 is no expected status, so the check below passes only if the call really stores a new
    // one.
    setZebDeviceInitStatus(99);
    getZEBViewDeviceInitStatus(&device_);
    EXPECT_EQ(zebDeviceInitStatus(), c.status) << "service " << c.service;
    bool error = true;
    // The setting comes back as the machine holds it: with service 2 the status above is 1, but
    // this read gives 2.
    EXPECT_EQ(VTDeviceSetting::getZEBServerSetting(&device_, error), c.service);
    EXPECT_FALSE(error);
  }
  bool error = true;
  setValue(kZEBOpeHistorySettingOID, 1);
  EXPECT_EQ(VTDeviceSetting::getZEBOpeHistorySetting(&device_, error), 1);
  EXPECT_FALSE(error);
}

TEST_F(DeviceSettingTest, SwitchingOnSetsTheCloudSettingFirstAndOffLeavesIt) {
  start("127.0.7.2", 0, 0, 0);
  VTDeviceSetting::sendZEBServerSetting(&device_, true);
  EXPECT_EQ(value(kNimboSettingOID), 1);
  EXPECT_EQ(value(kZEBServerSettingOID), 1);
  EXPECT_EQ(value(kZEBOpeHistorySettingOID), 1);

  // The switch-on left this at 1. Putting it back to 0 makes any write of 1 during the switch-off
  // visible.
  setValue(kNimboSettingOID, 0);
  VTDeviceSetting::sendZEBServerSetting(&device_, false);
  EXPECT_EQ(value(kNimboSettingOID), 0);  // untouched when switching off
  EXPECT_EQ(value(kZEBServerSettingOID), 0);
  EXPECT_EQ(value(kZEBOpeHistorySettingOID), 0);
}

// The general call and the network call must agree for a network record.
TEST_F(DeviceSettingTest, NetworkSerialNumberComesFromTheFirstAddress) {
  start("127.0.7.3", 0, 0, 0);
  bool error = true;
  EXPECT_EQ(VTDeviceSetting::getDeviceSerialNumber(&device_, error), "E12345");
  EXPECT_FALSE(error);
  EXPECT_EQ(VTDeviceSetting::getNetworkSerialNumber(&device_, error), "E12345");
  EXPECT_FALSE(error);
}

TEST(DeviceSettingSilentMachine, ReadsReportTheConnectionError) {
  Dict device = networkRecord(kSilentAddress);
  // Starts as the opposite of the expected result, so the call itself must raise it.
  bool error = false;
  EXPECT_EQ(VTDeviceSetting::getDeviceSerialNumber(&device, error), "");
  EXPECT_TRUE(error);

  // 0 is what a machine with the service off gives; a silent machine must replace it with the
  // unknown status instead of leaving it.
  setZebDeviceInitStatus(0);
  getZEBViewDeviceInitStatus(&device);
  EXPECT_EQ(zebDeviceInitStatus(), kZEBDeviceStatusUnknown);
}

TEST(DeviceSettingUSBMachine, SerialNumberComesOverPJLWithoutConnectionError) {
  sim::FakeUSB usb;
  auto printer = std::make_shared<sim::USBPrinter>();
  printer->pjl.serialNumber = "E73100A1B2";
  usb.attach(printer);
  // The record also lists the silent address, where an SNMP read would end with an empty number
  // and the error flag set. The serial in the URI, 0A1B, differs from the printer's own
  // E73100A1B2, which shows where the result came from.
  const Dict device{{kVTDeviceModelName, "XJ 100"},
                    {kVTDeviceIsUSB, true},
                    {kVTDeviceIsNetwork, false},
                    {kVTDeviceDeviceURI, "usb://Acme/XJ%20100?serial=0A1B"},
                    {kVTDeviceIPAddressList, Array{Value(kSilentAddress)}}};
  bool error = true;
  EXPECT_EQ(VTDeviceSetting::getDeviceSerialNumber(&device, error), "E73100A1B2");
  EXPECT_FALSE(error);
  EXPECT_NE(printer->written().find("@PJL DINQUIRE SERIALNUMPRN"), std::string::npos);

  // A record whose machine is not on the bus.
  const Dict absent{{kVTDeviceIsUSB, true},
                    {kVTDeviceDeviceURI, "usb://Acme/XJ%20200?serial=FFFF"}};
  // A USB machine that is gone gives an empty number with the flag still false, unlike a silent
  // network machine.
  EXPECT_EQ(VTDeviceSetting::getDeviceSerialNumber(&absent, error), "");
  EXPECT_FALSE(error);
}

TEST(DeviceSettingNoRecord, GivesAnEmptySerialAndClearsTheFlag) {
  bool error = true;
  EXPECT_EQ(VTDeviceSetting::getDeviceSerialNumber(nullptr, error), "");
  EXPECT_FALSE(error);
  Dict withoutAddress{{kVTDeviceIsUSB, false}};
  // With no address list there is no machine to ask, so the number is empty as well.
  EXPECT_EQ(VTDeviceSetting::getNetworkSerialNumber(&withoutAddress, error), "");
}

}  // namespace
}  // namespace vt
