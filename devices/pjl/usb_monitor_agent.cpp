/*
 * Puts one PJL question at a time to a USB machine and hands back what it answers.
 * commDeviceBidirectional opens the controller, writes, reads and closes it again, while the write
 * and read steps below it only work on a machine that is already open. One-line questions go
 * through a static buffer guarded by a mutex and have their answer line extracted. The firmware
 * question, whose reply has several lines, bypasses that buffer and keeps the whole text.
 */
#include "devices/pjl/usb_monitor_agent.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string_view>

#include "devices/pjl/pjl_utility.h"
#include "foundation/clock.h"
#include "foundation/utf8.h"

namespace vt {

using namespace vt::platform;
using namespace std::chrono_literals;

namespace {

constexpr auto kBusyRetry = 300ms;
constexpr std::size_t kReplyBufferSize = 2048;
constexpr std::string_view kSerialNumberCommand = "@PJL DINQUIRE SERIALNUMPRN\r\n";
constexpr std::string_view kFirmwareCommand = "@PJL INFO VTFIRMWARE\r\n";

const std::uint8_t* bytes(std::string_view text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

// The reply buffer of one-line questions, shared by every agent of the process.
std::mutex oneLineMutex;
std::array<std::uint8_t, kReplyBufferSize> oneLineReply;

}  // namespace

std::unique_ptr<VTUSBMonitorAgent> VTUSBMonitorAgent::initWithDeviceURIAndPrinterID(
    const std::string& deviceURI, const std::string&) {
  if (deviceURI.empty()) return nullptr;
  // A temporary base agent parses the URI, since no USB agent exists yet.
  std::optional<Dict> parts = VTMonitorAgent().getDictWithDeviceURI(deviceURI);
  if (!parts) return nullptr;
  std::unique_ptr<VTUSBDeviceController> controller =
      VTUSBDeviceController::initWithDeviceURIDict(*parts);
  if (!controller) return nullptr;
  // The constructor is private, so std::make_unique could not reach it.
  return std::unique_ptr<VTUSBMonitorAgent>(new VTUSBMonitorAgent(std::move(controller)));
}

USBReturn VTUSBMonitorAgent::commDeviceBidirectional(const std::uint8_t* comm, std::size_t commSize,
                                                     std::uint8_t* retBuff,
                                                     std::size_t& retBuffSize,
                                                     std::uint32_t noDataTimeout,
                                                     std::uint32_t completionTimeout) {
  // Taken before the first open, so that time spent inside the open calls counts towards the busy
  // limit too.
  const TimePoint start = clock().now();
  const std::size_t capacity = retBuff ? retBuffSize : 0;
  // Cleared before anything can fail: getFirmwareInfoFromDevice looks at the first byte after a
  // failure to learn whether anything arrived.
  if (retBuff) std::memset(retBuff, 0, capacity);
  retBuffSize = 0;

  USBReturn r = mVTUSBDeviceController->openUSBDevice();
  // Only exclusive access is worth waiting for; any other failure ends the exchange at once. With
  // a limit of 35 s and instant opens, the check passes at 34.8 s and gives up at 35.1 s. The
  // write and the read then get the same limit afresh, so it does not bound the whole exchange.
  while (r == kUSBReturnExclusiveAccess) {
    if (clock().now() - start > std::chrono::seconds(completionTimeout)) return r;
    clock().sleepFor(kBusyRetry);
    r = mVTUSBDeviceController->openUSBDevice();
  }
  if (r != kUSBReturnSuccess) return r;

  r = writeCommandOpenedDevice(comm, commSize, noDataTimeout, completionTimeout, true);
  if (r != kUSBReturnSuccess) {
    // From here on the machine is open, so each way out has to close it, or other clients would
    // find it taken.
    mVTUSBDeviceController->closeUSBDevice();
    return r;
  }
  std::size_t received = capacity;
  r = readOpenedDevice(retBuff, received, noDataTimeout, completionTimeout);
  mVTUSBDeviceController->closeUSBDevice();
  // After a failed read the count stays 0, even if the buffer holds some bytes.
  if (r == kUSBReturnSuccess) retBuffSize = received;
  return r;
}

USBReturn VTUSBMonitorAgent::writeCommandOpenedDevice(const std::uint8_t* comm,
                                                      std::size_t commSize,
                                                      std::uint32_t noDataTimeout,
                                                      std::uint32_t completionTimeout,
                                                      bool setPreSuffixFlg) {
  if (!comm) return kFailed;
  if (!setPreSuffixFlg) return writeOpenedDevice(comm, commSize, noDataTimeout, completionTimeout);
  // The frame is a local string, and must live until the write has returned.
  std::string frame = VTPJLUtilityMakeFrame(comm, commSize);
  return writeOpenedDevice(bytes(frame), frame.size(), noDataTimeout, completionTimeout);
}

USBReturn VTUSBMonitorAgent::writeOpenedDevice(const std::uint8_t* buff, std::size_t buffSize,
                                               std::uint32_t noDataTimeout,
                                               std::uint32_t completionTimeout) {
  if (!buff || !mVTUSBDeviceController->deviceIsValid()) return kFailed;
  // Whatever the machine still holds from an earlier question is read and dropped.
  std::array<std::uint8_t, kReplyBufferSize> scratch;
  std::uint32_t drained = scratch.size();
  // Must come before the write, or it would swallow the new answer. Its result is ignored:
  // whatever the drain reports, the command is still sent. One call takes at most 2048 bytes.
  mVTUSBDeviceController->readPipeToBuffer(scratch.data(), drained, 0, kCompletionTimeout);
  return mVTUSBDeviceController->writePipeWithBuffer(buff, static_cast<std::uint32_t>(buffSize),
                                                     noDataTimeout, completionTimeout);
}

USBReturn VTUSBMonitorAgent::readOpenedDevice(std::uint8_t* buff, std::size_t& retBuffSize,
                                              std::uint32_t noDataTimeout,
                                              std::uint32_t completionTimeout) {
  if (!buff || !mVTUSBDeviceController->deviceIsValid()) return kFailed;
  std::memset(buff, 0, retBuffSize);
  // The controller counts in 32 bits. A capacity of exactly 4 GiB would wrap to 0 without the
  // clamp.
  auto size = static_cast<std::uint32_t>(std::min<std::size_t>(retBuffSize, UINT32_MAX));
  USBReturn r =
      mVTUSBDeviceController->readPipeToBuffer(buff, size, noDataTimeout, completionTimeout);
  // Set on failure as well, so callers must check the result before trusting the count.
  retBuffSize = size;
  return r;
}

USBReturn VTUSBMonitorAgent::getPJLOneLineResponse(const std::uint8_t* command,
                                                   std::size_t commandSize, std::uint8_t* retBuffer,
                                                   std::size_t retBufferSize) {
  // Held through both the exchange and the extraction, because the answer is still being read from
  // the shared buffer. A busy machine therefore delays the one-line questions of all other agents.
  std::lock_guard<std::mutex> turn(oneLineMutex);
  // One byte stays zero after the reply, which is read as zero-terminated text.
  std::size_t received = oneLineReply.size() - 1;
  USBReturn r = commDeviceBidirectional(command, commandSize, oneLineReply.data(), received,
                                        kNoDataTimeout, kCompletionTimeout);
  if (r != kUSBReturnSuccess) return r;
  return VTPJLUtilityGetOneLineResponse(oneLineReply.data(), received, command, commandSize,
                                        retBuffer, retBufferSize);
}

std::optional<std::string> VTUSBMonitorAgent::getSerialNumberFromDevice() {
  std::array<std::uint8_t, kReplyBufferSize> answer{};
  if (getPJLOneLineResponse(bytes(kSerialNumberCommand), kSerialNumberCommand.size(), answer.data(),
                            answer.size()) != kUSBReturnSuccess) {
    return std::nullopt;
  }
  std::string serial(reinterpret_cast<const char*>(answer.data()));
  // Extraction may succeed with nothing in the line, and the bytes come from the machine, so both
  // an empty and a non-UTF-8 answer count as no serial number.
  if (serial.empty() || !isValidUTF8(serial)) return std::nullopt;
  return serial;
}

std::optional<std::string> VTUSBMonitorAgent::getFirmwareInfoFromDevice() {
  std::array<std::uint8_t, kReplyBufferSize> reply{};
  std::size_t received = reply.size();
  USBReturn r = commDeviceBidirectional(bytes(kFirmwareCommand), kFirmwareCommand.size(),
                                        reply.data(), received, kNoDataTimeout, kCompletionTimeout);
  // Both conditions are needed: a read that failed after some text had arrived still yields that
  // text.
  if (r != kUSBReturnSuccess && reply[0] == 0) return std::nullopt;
  auto text = reinterpret_cast<const char*>(reply.data());
  // The search is bounded by the buffer, so a reply that fills all 2048 bytes without a zero is
  // still cut correctly. The received count is no help here, being 0 after a failure.
  return std::string(text, std::find(text, text + reply.size(), '\0'));
}

}  // namespace vt
