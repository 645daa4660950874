/*
 * Turns a model name into a device URI and carries out each request as one open, transfer and
 * close on communicator_. A public request takes its own copy of the stored URI, opens that
 * device, runs the ...OpenedDevice steps and closes the pipes whether or not the transfer
 * succeeded. Those steps need a device that is already open and leave it open, so they can be
 * chained within one session. The text requests convert and check around the byte requests. The
 * mutex guards the two stored strings and not the transfers.
 */
#include "usbwizard/usb/usb_communicator_controller.h"

#include <chrono>

#include "foundation/clock.h"
#include "foundation/log.h"
#include "foundation/utf8.h"

namespace vt {

using namespace vt::platform;
using namespace std::chrono_literals;

namespace {

constexpr std::size_t kMaxDevices = 256;
constexpr auto kLookupPause = 1s;
constexpr auto kReadPause = 100ms;
constexpr auto kTrashLimit = 5s;

Duration seconds(double s) {
  return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(s));
}

Data bytesOf(std::string_view text) {
  return Data(text.begin(), text.end());
}

bool isASCII(std::string_view text) {
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the comparison without
    // the cast.
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

TAVOUSBCommunicatorController::TAVOUSBCommunicatorController(std::optional<std::string> modelName) {
  // The look-up has to come first, because the next line moves modelName away.
  setDeviceURI(deviceURIWithModelName(modelName));
  setModelName(std::move(modelName));
}

std::optional<std::string> TAVOUSBCommunicatorController::deviceURIWithModelName(
    const std::optional<std::string>& modelName) {
  if (!modelName) return std::nullopt;
  std::optional<Dict> listing = communicator_.picupUSBDevice(kMaxDevices);
  // records points into listing, which must stay alive until the loop is done.
  const Array* records = listing ? listing->array("deviceInformation") : nullptr;
  if (!records) return std::nullopt;
  for (const Value& v : *records) {
    const Dict* record = v.asDict();
    if (record && record->text("modelName") == *modelName) return record->text("deviceURI");
  }
  return std::nullopt;
}

bool TAVOUSBCommunicatorController::waitReadyAndSetDeviceURI() {
  std::optional<std::string> model = modelName();
  // Without a name no look-up can match, so this fails at once instead of after 15 pauses.
  if (!model || model->empty()) return false;
  for (int i = 0; i < kDeviceLookups; ++i) {
    if (std::optional<std::string> uri = deviceURIWithModelName(model)) {
      // Stored only on success; after a failed wait the earlier URI is still in place.
      setDeviceURI(uri);
      return true;
    }
    // The pause follows the look-up, so a machine already attached is found without delay, while a
    // complete failure takes 15 pauses of one second.
    clock().sleepFor(kLookupPause);
  }
  logLine("! Wating device timeout");
  return false;
}

USBReturn TAVOUSBCommunicatorController::sendData(const std::optional<Data>& bytes) {
  std::optional<std::string> uri = deviceURI();
  if (!uri) {
    logLine("! Target machine's deviceURI is invalid.");
    return kUSBReturnError;
  }
  if (USBReturn r = communicator_.openUSBDevice(*uri); r != kUSBReturnSuccess) {
    logLine("! Can not open device. (Send Data)");
    return r;
  }
  USBReturn r = sendDataToOpenedDevice(bytes);
  // Reached after a failed write too; r keeps the transfer's result for the caller.
  communicator_.closePipes();
  return r;
}

std::optional<Data> TAVOUSBCommunicatorController::readData(double timeoutSeconds) {
  std::optional<std::string> uri = deviceURI();
  if (!uri) {
    logLine("! getData: Target machine's deviceURI is invalid.");
    return std::nullopt;
  }
  if (communicator_.openUSBDevice(*uri) != kUSBReturnSuccess) {
    logLine("! Can not open device. (Read Data)");
    return std::nullopt;
  }
  std::optional<Data> answer = readDataFromOpenedDevice(timeoutSeconds);
  communicator_.closePipes();
  return answer;
}

std::optional<Data> TAVOUSBCommunicatorController::sendAndReadData(const std::optional<Data>& bytes,
                                                                   double timeoutSeconds) {
  std::optional<std::string> uri = deviceURI();
  if (!uri) {
    logLine("! Target machine's deviceURI is invalid.");
    return std::nullopt;
  }
  if (communicator_.openUSBDevice(*uri) != kUSBReturnSuccess) {
    logLine("! Can not open device. (Send And Read Data)");
    return std::nullopt;
  }
  std::optional<Data> answer;
  // The order matters: a drain that fails stops the request, since an old answer could otherwise
  // be taken for the new one, and a failed write skips a read that would wait for an answer to
  // nothing.
  if (readTrashDataFromOpenedDevice() == kUSBReturnSuccess &&
      sendDataToOpenedDevice(bytes) == kUSBReturnSuccess) {
    answer = readDataFromOpenedDevice(timeoutSeconds);
  }
  communicator_.closePipes();
  return answer;
}

USBReturn TAVOUSBCommunicatorController::sendString(const std::optional<std::string>& text) {
  if (!text || !isASCII(*text)) return 1;
  return sendData(bytesOf(*text));
}

std::optional<std::string> TAVOUSBCommunicatorController::readString(double timeoutSeconds) {
  std::optional<Data> answer = readData(timeoutSeconds);
  if (!answer) return std::nullopt;
  std::string text(answer->begin(), answer->end());
  if (!isASCII(text)) return std::nullopt;
  return text;
}

std::optional<std::string> TAVOUSBCommunicatorController::sendAndReadString(
    const std::optional<std::string>& text, double timeoutSeconds) {
  if (!text) return std::nullopt;
  std::optional<Data> answer = sendAndReadData(bytesOf(*text), timeoutSeconds);
  if (!answer) return std::nullopt;
  std::string reply(answer->begin(), answer->end());
  if (!isValidUTF8(reply)) return std::nullopt;
  return reply;
}

USBReturn TAVOUSBCommunicatorController::sendDataToOpenedDevice(const std::optional<Data>& bytes) {
  if (!bytes) return kUSBReturnError;
  USBReturn r =
      communicator_.writePipeWithBuffer(bytes->data(), static_cast<std::uint32_t>(bytes->size()));
  if (r != kUSBReturnSuccess) logLine("! Cannot write the device");
  return r;
}

// Polls until the first read that brings bytes and returns just that read, at most 3072 bytes; a
// longer answer leaves its rest in the pipe. A read error ends the wait at once. The limit is
// tested only after an empty read, so even a timeout of 0 gets one read.
std::optional<Data> TAVOUSBCommunicatorController::readDataFromOpenedDevice(double timeoutSeconds) {
  const TimePoint start = clock().now();
  Data buffer(kReadBufferSize);
  while (true) {
    // Reset on every pass, because the call replaces the capacity with the bytes read; after an
    // empty read it would otherwise be 0.
    auto size = static_cast<std::uint32_t>(buffer.size());
    USBReturn r = communicator_.readPipeToBuffer(buffer.data(), size);
    if (r != kUSBReturnSuccess) {
      logFormat(" ! Getting data is false. Error Code = %x, readSize = %ld", r,
                static_cast<long>(size));
      return std::nullopt;
    }
    if (size > 0) {
      buffer.resize(size);
      return buffer;
    }
    if (clock().now() - start > seconds(timeoutSeconds)) {
      logLine("! Getting data is time out");
      return std::nullopt;
    }
    clock().sleepFor(kReadPause);
  }
}

// Reads and discards until a successful read brings nothing. Both data and read errors keep the
// loop going, for about five seconds at most.
USBReturn TAVOUSBCommunicatorController::readTrashDataFromOpenedDevice() {
  const TimePoint start = clock().now();
  Data buffer(kReadBufferSize);
  while (true) {
    auto size = static_cast<std::uint32_t>(buffer.size());
    USBReturn r = communicator_.readPipeToBuffer(buffer.data(), size);
    if (r == kUSBReturnSuccess && size == 0) return kUSBReturnSuccess;
    if (r != kUSBReturnSuccess) logLine("! Getting trash data is false");
    if (clock().now() - start > kTrashLimit) {
      logLine("! Getting trash data is time out");
      // The last read decides: if data was still arriving this is success and sendAndReadData goes
      // on to send, while a failing read gives its error and stops the request.
      return r;
    }
    clock().sleepFor(kReadPause);
  }
}

std::optional<std::string> TAVOUSBCommunicatorController::deviceURI() const {
  // The copy is made under the lock, so a request keeps one URI to its end even if setDeviceURI
  // runs meanwhile.
  std::lock_guard lock(mutex_);
  return mDeviceURI;
}

void TAVOUSBCommunicatorController::setDeviceURI(std::optional<std::string> uri) {
  std::lock_guard lock(mutex_);
  mDeviceURI = std::move(uri);
}

std::optional<std::string> TAVOUSBCommunicatorController::modelName() const {
  std::lock_guard lock(mutex_);
  return mModelName;
}

void TAVOUSBCommunicatorController::setModelName(std::optional<std::string> name) {
  std::lock_guard lock(mutex_);
  mModelName = std::move(name);
}

}  // namespace vt
