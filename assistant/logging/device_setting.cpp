/*
 * Reads and writes device settings by SNMP object ID and fetches the serial number over SNMP or
 * USB. The SNMP getters go through read, which reports a connection error in a reference
 * parameter. The integer getters return 0 when there is no value, so the flag has to be looked at
 * before a 0 is taken as "off". getZEBViewDeviceInitStatus does so and stores the outcome in one
 * process-wide atomic.
 */
#include "assistant/logging/device_setting.h"

#include <atomic>
#include <cstdint>
#include <optional>

#include "devices/device/device_keys.h"
#include "devices/pjl/usb_monitor_agent.h"
#include "devices/snmp/snmp_controller.h"

namespace vt {
namespace {

constexpr int kInteger = 1;
constexpr int kText = 2;

// Only the first entry is considered: if it is not text, the result is empty and later addresses
// are not tried.
std::optional<std::string> firstAddress(const Dict* device) {
  if (!device) return std::nullopt;
  const Array* addresses = device->array(kVTDeviceIPAddressList);
  if (!addresses || addresses->empty() || !addresses->front().asText()) return std::nullopt;
  return *addresses->front().asText();
}

std::optional<Value> read(const Dict* device, const char* oid, int type,
                          bool& connectionErrorStatus) {
  // Starts at 0 because a non-zero value is what counts as a connection error below.
  std::uint8_t error = 0;
  std::optional<Value> value = VTSNMPController().getDeviceInformationWithObjectID(
      std::string(oid), type, firstAddress(device), error);
  connectionErrorStatus = error != 0;
  return value;
}

int readInteger(const Dict* device, const char* oid, bool& connectionErrorStatus) {
  std::optional<Value> value = read(device, oid, kInteger, connectionErrorStatus);
  return value ? static_cast<int>(value->asInteger().value_or(0)) : 0;
}

void writeInteger(const Dict* device, const char* oid, int value) {
  VTSNMPController().setDeviceInformationsWithObjectID(std::string(oid), kInteger, Value(value),
                                                       firstAddress(device));
}

// Starts as unknown, so a machine not yet read is not mistaken for one that is off. Being atomic,
// it can be read and set from different threads without a lock.
std::atomic<int> deviceInitStatus{kZEBDeviceStatusUnknown};

}  // namespace

int zebDeviceInitStatus() {
  return deviceInitStatus.load();
}

void setZebDeviceInitStatus(int status) {
  deviceInitStatus.store(status);
}

void VTDeviceSetting::sendZEBServerSetting(const Dict* device, bool check) {
  int on = check ? 1 : 0;
  // Switching off does not touch this setting: only the two writes below go out, each with 0.
  if (on == 1) writeInteger(device, kNimboSettingOID, 1);
  writeInteger(device, kZEBServerSettingOID, on);
  writeInteger(device, kZEBOpeHistorySettingOID, on);
}

int VTDeviceSetting::getZEBServerSetting(const Dict* device, bool& connectionErrorStatus) {
  return readInteger(device, kZEBServerSettingOID, connectionErrorStatus);
}

int VTDeviceSetting::getZEBOpeHistorySetting(const Dict* device, bool& connectionErrorStatus) {
  return readInteger(device, kZEBOpeHistorySettingOID, connectionErrorStatus);
}

std::string VTDeviceSetting::getNetworkSerialNumber(const Dict* device,
                                                    bool& connectionErrorStatus) {
  std::optional<Value> value = read(device, kSerialNumberOID, kText, connectionErrorStatus);
  // The flag is tested first, so a text that came with an error is not returned as a serial
  // number.
  if (connectionErrorStatus || !value || !value->asText()) return {};
  return *value->asText();
}

std::string VTDeviceSetting::getUSBSerialNumber(const Dict* device) {
  if (!device) return {};
  std::unique_ptr<VTUSBMonitorAgent> agent =
      VTUSBMonitorAgent::initWithDeviceURIAndPrinterID(device->text(kVTDeviceDeviceURI));
  // Without an agent for the device URI there is nothing to ask, and the result is empty as for a
  // missing device.
  if (!agent) return {};
  return agent->getSerialNumberFromDevice().value_or("");
}

std::string VTDeviceSetting::getDeviceSerialNumber(const Dict* device,
                                                   bool& connectionErrorStatus) {
  // Cleared here because neither the missing-device path nor the USB path sets it; the caller's
  // old value would otherwise remain.
  connectionErrorStatus = false;
  if (!device) return {};
  if (device->boolean(kVTDeviceIsUSB)) return getUSBSerialNumber(device);
  return getNetworkSerialNumber(device, connectionErrorStatus);
}

void getZEBViewDeviceInitStatus(const Dict* device) {
  bool connectionError = false;
  int value = VTDeviceSetting::getZEBServerSetting(device, connectionError);
  // The error is tested before the value, since a failed read can also yield 0. Other non-zero
  // answers are reduced to 1, so a 2 is stored as 1.
  setZebDeviceInitStatus(connectionError ? kZEBDeviceStatusUnknown : (value != 0 ? 1 : 0));
}

}  // namespace vt
