#pragma once
// The machine side of the device-log service: the service setting, the operation-history setting
// and the cloud setting read and written by SNMP at the machine's first IP address, and the
// serial number (SNMP for a network machine, PJL for one on USB). Every operation blocks the
// caller; each creates its own SNMP controller with the community currently in force.

#include <string>

#include "devices/snmp/maker_objects.h"
#include "foundation/value.h"

namespace vt {

class VTDeviceSetting {
 public:
  // Switching on writes 1 to the cloud setting first; then the service and operation-history
  // settings get the value. Results are not examined.
  static void sendZEBServerSetting(const Dict* device, bool check);
  // The setting as an integer; connectionErrorStatus tells whether the machine did not answer.
  static int getZEBServerSetting(const Dict* device, bool& connectionErrorStatus);
  static int getZEBOpeHistorySetting(const Dict* device, bool& connectionErrorStatus);
  // Empty on a connection error or an empty answer.
  static std::string getNetworkSerialNumber(const Dict* device, bool& connectionErrorStatus);
  // Over PJL through the record's "device URI"; empty when the machine cannot be reached.
  static std::string getUSBSerialNumber(const Dict* device);
  // Clears the flag; USB records are asked over USB, the others over SNMP; empty for none.
  static std::string getDeviceSerialNumber(const Dict* device, bool& connectionErrorStatus);
};

// The device-log service state of the chosen machine, process-wide: -1 unreadable (the initial
// value), 0 off, 1 on.
inline constexpr int kZEBDeviceStatusUnknown = -1;
int zebDeviceInitStatus();
void setZebDeviceInitStatus(int status);

// Reads the machine's service setting into zebDeviceInitStatus.
void getZEBViewDeviceInitStatus(const Dict* device);

}  // namespace vt
