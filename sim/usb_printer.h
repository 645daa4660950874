#pragma once
// A USB printer as the host sees it: its identity (vendor, product, location, IEEE 1284 device
// ID, string descriptors), interface 0 with bulk pipes behind a PJL responder, and the ways a real
// one misbehaves: busy periods, stalled pipes, control requests it refuses, a pipe that takes no
// data. The fake USB backend (sim/fake/) runs it in-process and the simulator hosts the same
// model, both through its port (usb_printer_port.h).

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/clock.h"
#include "platform/model_usb.h"
#include "platform/usb.h"
#include "sim/pjl_responder.h"
#include "sim/wireless_dialect.h"

namespace vt::sim {

using platform::USBEndpointModel;

struct USBInterfaceModel {
  std::uint8_t number = 0;
  std::uint8_t interfaceClass = 7;  // printer
  std::uint8_t interfaceSubClass = 1;
  // Endpoints of each alternate setting, setting 0 first.
  std::vector<std::vector<USBEndpointModel>> settings;
};

class USBPrinter {
 public:
  // A printer-class machine with interface 0 holding a bulk OUT (0x01) and a bulk IN (0x82) pipe.
  USBPrinter();

  // Identity. Set these before the machine is attached.
  std::uint16_t vendorID = 0x2A5E;
  std::uint16_t productID = 0x0101;
  std::uint32_t locationID = 0x1D100000;
  std::string registryName = "XJ-100";
  std::uint8_t configurationValue = 1;
  // The IEEE 1284 device ID; none for a device that refuses the request.
  std::optional<std::string> deviceID = "MFG:Acme;CMD:PJL,PCL;MDL:XJ 100;CLS:PRINTER;";
  // The length the reply declares (it counts its own two bytes); none for the true length.
  std::optional<std::uint16_t> declaredDeviceIDLength;
  // String descriptors; none gives the index 0 (no string).
  std::optional<std::string> manufacturer = "Acme";
  std::optional<std::string> product = "XJ 100";
  std::optional<std::string> serialNumber = "0A1B";
  // The languages of its strings (string 0), the one its strings are in first.
  std::vector<std::uint16_t> languages = {0x0409};
  // Strings asked in a language not in the table stall, as they may on a real device.
  bool refusesOtherLanguages = false;
  std::vector<USBInterfaceModel> interfaces;

  // Behaviour.
  bool refusesShortStringRequests = false;  // a 2-byte string request stalls
  bool shortRepliesUnderrun = false;        // replies shorter than asked end with the underrun code
  bool stallsNextGetInterface = false;
  bool refusesWrites = false;   // the OUT pipe takes nothing until its limit passes
  std::uint32_t readChunk = 0;  // most bytes one bulk IN read returns; 0 for no limit
  // Most bytes one bulk OUT write takes; a longer one is cut off there with an I/O error (as by
  // a reset transfer). 0 for no limit.
  std::uint32_t writeChunk = 0;
  PJLResponder pjl;
  WirelessDialect wireless;  // answers through pjl

  // Interface 0 is held by someone else until the time given: it cannot be claimed, and requests
  // addressed to an interface (GET_DEVICE_ID) are refused with exclusive access, as the host
  // refuses them for an interface another program holds.
  void setBusyUntil(TimePoint until);
  void stallEndpoint(std::uint8_t address);

  // What the host does. Results are the system's USB codes.
  platform::USBReturn controlRequest(platform::USBDeviceRequest& request);
  platform::USBReturn claim(std::uint8_t interfaceNumber);
  platform::USBReturn release(std::uint8_t interfaceNumber);
  platform::USBReturn setAlternateSetting(std::uint8_t interfaceNumber, std::uint8_t setting);
  std::uint8_t alternateSetting(std::uint8_t interfaceNumber);
  // The endpoints of the interface's current setting.
  std::vector<USBEndpointModel> endpoints(std::uint8_t interfaceNumber);
  // kUSBTransactionTimeout when the pipe takes no data; taken (when given) receives the bytes
  // the pipe took.
  platform::USBReturn bulkOut(std::uint8_t address, const std::uint8_t* bytes, std::uint32_t size,
                              std::uint32_t* taken = nullptr);
  platform::USBReturn bulkIn(std::uint8_t address, std::uint8_t* buffer, std::uint32_t& size);
  platform::USBReturn clearHostStall(std::uint8_t address);
  // When bytes for the IN pipe become readable; none when nothing is coming.
  std::optional<TimePoint> nextReadable();

  // The device descriptor the machine answers with (18 bytes).
  std::string deviceDescriptor() const;

  // Observations for tests.
  std::vector<platform::USBDeviceRequest> requests();  // control requests, without data
  std::string written();                               // every byte the OUT pipe took
  int claims();                                        // successful claims of any interface

 private:
  const USBInterfaceModel* interfaceModel(std::uint8_t number) const;
  platform::USBReturn reply(platform::USBDeviceRequest& request, const std::string& bytes);
  std::string stringDescriptor(std::uint8_t index) const;
  std::uint8_t stringIndex(const std::optional<std::string>& s, std::uint8_t index) const;

  std::mutex mutex_;
  TimePoint busyUntil_{};
  std::set<std::uint8_t> claimed_;
  std::map<std::uint8_t, std::uint8_t> alternate_;
  std::set<std::uint8_t> stalled_;        // halted on the device side
  std::set<std::uint8_t> stalledOnHost_;  // halted until the host clears its side too
  std::vector<platform::USBDeviceRequest> requests_;
  std::string written_;
  int claims_ = 0;
};

}  // namespace vt::sim
