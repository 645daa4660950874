/*
 * Handles one machine's interface and the device ID dictionary. The pipe operations share the held
 * interface and the pipe numbers that dealWithPipes records, so it has to run before reads, writes
 * and endpoint clearing. Closing releases the interface, after which these operations return
 * early. The device ID functions work on what they are given and do not use the held interface.
 */
#include "devices/usb/usb_controller.h"

#include "devices/usb/device_id.h"
#include "devices/usb/device_id_request.h"
#include "foundation/split.h"

namespace vt {

using namespace vt::platform;

namespace {

constexpr std::uint32_t kWriteNoDataTimeoutMs = 5000;
constexpr std::uint32_t kWriteCompletionTimeoutMs = 10000;

}  // namespace

VTUSBController::~VTUSBController() {
  // A controller marked invalid sends nothing to the device here; its reference to the interface
  // is simply dropped.
  if (mDeviceValid) closePipes();
}

USBReturn VTUSBController::writePipeWithBuffer(const std::uint8_t* buffer, std::uint32_t bufSize,
                                               std::uint32_t* written) {
  // Cleared first, so that the caller sees 0 when no interface is held as well.
  if (written) *written = 0;
  if (!m_inf) return kUSBReturnSuccess;
  return m_inf->writePipe(m_bulkPipeOut, buffer, bufSize, kWriteNoDataTimeoutMs,
                          kWriteCompletionTimeoutMs, written);
}

USBReturn VTUSBController::readPipeToBuffer(std::uint8_t* buffer, std::uint32_t& bufSize) {
  if (!m_inf) {
    bufSize = 0;
    return kUSBReturnNotOpen;
  }
  return m_inf->readPipe(m_bulkPipeIn, buffer, bufSize);
}

USBReturn VTUSBController::clearEndpointStall(std::uint8_t pipeRef) {
  if (!m_inf) return kUSBReturnNotOpen;
  USBPipeProperties pipe;
  // The request needs the endpoint address, not the pipe number. It is the endpoint number plus
  // 0x80 for IN: endpoint 2 gives 0x82 for IN and 0x02 for OUT.
  if (USBReturn r = m_inf->pipeProperties(pipeRef, pipe); r != kUSBReturnSuccess) return r;
  USBDeviceRequest clearHalt{
      0x02,
      1,
      0,
      static_cast<std::uint16_t>(pipe.number + (pipe.direction == USBDirection::In ? 0x80 : 0)),
      0,
      nullptr};
  // The result is not used: the host side is cleared even if the device refuses, and that second
  // result is returned.
  m_inf->controlRequest(clearHalt);
  return m_inf->clearPipeStall(pipeRef);
}

void VTUSBController::clearEndpoints() {
  // Pipe number 0 means that no such pipe was found.
  if (m_bulkPipeIn) clearEndpointStall(m_bulkPipeIn);
  if (m_bulkPipeOut) clearEndpointStall(m_bulkPipeOut);
}

void VTUSBController::closePipes() {
  // Must come before the interface is closed and released, because clearing the stalls sends
  // requests through it.
  clearEndpoints();
  if (m_inf) m_inf->close();
  m_inf.reset();
}

void VTUSBController::selectAlternateSetting(std::uint8_t setting) {
  if (!m_inf) return;
  std::uint8_t alternate = 0;
  USBDeviceRequest getInterface{0x81, 0x0A, 0, 0, 1, &alternate};
  USBReturn r = m_inf->controlRequest(getInterface);
  // Nothing is sent if the setting is already active. Otherwise r takes the second request's
  // result, so the checks below serve whichever request came last.
  if (r == kUSBReturnSuccess && alternate != setting) {
    USBDeviceRequest setInterface{0x01, 0x0B, setting, 0, 0, nullptr};
    r = m_inf->controlRequest(setInterface);
  }
  if (r == kUSBPipeStalled) {
    clearEndpoints();
  } else if (r != kUSBReturnSuccess) {
    m_inf->close();
    m_inf.reset();
  }
}

USBReturn VTUSBController::dealWithPipes() {
  if (!m_inf) return kUSBReturnNotOpen;
  // Zeroed first, so that numbers from an earlier interface cannot remain and 0 marks a pipe not
  // found.
  m_bulkPipeOut = m_bulkPipeIn = m_intPipeIn = 0;
  // Pipe numbers start at 1, and m_numPipes must already be set. If reading a pipe's properties
  // fails, the pipes recorded up to then stay recorded.
  for (std::uint8_t pipe = 1; pipe <= m_numPipes; ++pipe) {
    USBPipeProperties p;
    if (USBReturn r = m_inf->pipeProperties(pipe, p); r != kUSBReturnSuccess) return r;
    bool in = p.direction == USBDirection::In;
    if (p.transferType == USBTransferType::Bulk && in && m_bulkPipeIn == 0) {
      m_bulkPipeIn = pipe;
      m_maxBulkPacketSize = p.maxPacketSize;
    } else if (p.transferType == USBTransferType::Bulk && !in && m_bulkPipeOut == 0) {
      m_bulkPipeOut = pipe;
      // Both bulk directions share this field, so the one found later sets it: IN with 64 followed
      // by OUT with 512 leaves 512.
      m_maxBulkPacketSize = p.maxPacketSize;
    } else if (p.transferType == USBTransferType::Interrupt && in && m_intPipeIn == 0) {
      m_intPipeIn = pipe;
      m_maxIntPacketSize = p.maxPacketSize;
    }
  }
  return kUSBReturnSuccess;
}

std::optional<Dict> VTUSBController::requestDevice(USBDevice& device, USBReturn* status) {
  DeviceIDReply reply = requestDeviceIDReply(device);
  if (status) *status = reply.status;
  // A failed request still gives a dictionary if the reply is a remembered one; the status then
  // reports the failure alongside it.
  if (reply.status != kUSBReturnSuccess && !reply.remembered) return std::nullopt;
  return dictionaryWithString(deviceIDTextByLowLengthByte(reply.bytes.data(), reply.bytes.size()),
                              ";", ":");
}

std::optional<std::string> VTUSBController::requestDeviceName(const Dict& deviceID) {
  // Only the short key is looked up, so an ID that uses "MODEL" gives no name here.
  const Value* v = deviceID.find("MDL");
  return v && v->asText() ? std::optional<std::string>(*v->asText()) : std::nullopt;
}

std::optional<std::string> VTUSBController::requestVendorName(const Dict& deviceID) {
  const Value* v = deviceID.find("MFG");
  return v && v->asText() ? std::optional<std::string>(*v->asText()) : std::nullopt;
}

std::vector<std::string> VTUSBController::requestDeviceCMD(const Dict& deviceID) {
  std::vector<std::string> languages;
  const Value* v = deviceID.find("CMD");
  // A missing entry gives an empty list, the same as no languages.
  if (!v || !v->asText()) return languages;
  for (std::string_view language : splitText(*v->asText(), ",")) languages.emplace_back(language);
  return languages;
}

Dict VTUSBController::dictionaryWithString(std::string_view text, std::string_view separator,
                                           std::string_view keyValueSeparator) {
  Dict dict;
  for (std::string_view item : splitText(text, separator)) {
    std::vector<std::string_view> fields = splitText(item, keyValueSeparator);
    // "MDL:XJ 100" sets MDL to "XJ 100", while an item without the key separator has one field and
    // is skipped. In "A:B:C" the third field is dropped.
    if (fields.size() >= 2) dict.set(std::string(fields[0]), std::string(fields[1]));
  }
  return dict;
}

}  // namespace vt
