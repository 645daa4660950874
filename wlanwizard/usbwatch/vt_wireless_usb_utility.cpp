/*
 * Turns USB arrivals and removals into the wizard's online and offline notifications, and
 * schedules the release of printers found in storage mode. An arrival is matched by its identifier
 * against the watch's model names; a match subscribes to the machine's removal, which later ends
 * the whole watch. The running watch is held in one process-wide pointer, and callbacks compare
 * their own watch with it, so those of a replaced watch do nothing. The interrupt signal reaches
 * the same stop through a pipe, a listener thread and the loop.
 */
#include "wlanwizard/usbwatch/vt_wireless_usb_utility.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "devices/usb/device_id.h"
#include "devices/usb/device_id_request.h"
#include "foundation/notification_center.h"
#include "foundation/run_loop.h"
#include "platform/usb.h"
#include "wlanwizard/usbwatch/mass_storage_controller.h"

namespace vt {

using namespace vt::platform;
using namespace std::chrono_literals;

namespace {

constexpr std::uint16_t kAppleVendorID = 0x05AC;
constexpr std::uint16_t kStorageModeProductID = 0x2065;
constexpr Duration kVolumeWait = 3s;
constexpr std::size_t kMostIdentityCharacters = 256;

// Owns its subscriptions, while their callbacks hold only weak pointers back; strong ones would
// form a cycle that keeps a stopped watch alive.
struct Watch {
  RunLoop* loop = nullptr;
  std::vector<std::string> modelNames;
  std::unique_ptr<USBNotification> arrivals;
  std::vector<std::unique_ptr<USBNotification>> removals;
};

// The running watch, touched only on its loop's thread.
std::shared_ptr<Watch> current;
// The loop of the running watch, for the interrupt listener's thread.
std::atomic<RunLoop*> currentLoop{nullptr};

// The interrupt signal: the handler only writes a byte to a pipe (async-signal-safe); a thread
// of its own reads it and has the watch's loop stop the watch.
int interruptPipe[2] = {-1, -1};

void interrupted(int) {
  // The write may change errno under the code that the signal interrupted, so the old value is put
  // back.
  int saved = errno;
  char byte = 1;
  ssize_t ignored = ::write(interruptPipe[1], &byte, 1);
  (void)ignored;
  errno = saved;
}

void listenForInterrupts() {
  char byte;
  while (true) {
    ssize_t n = ::read(interruptPipe[0], &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    // Posting moves the stop to the loop's thread, the only one that may touch the current watch.
    if (RunLoop* loop = currentLoop.load()) loop->post(VTWirelessUSBUtilityStopMonitoring);
  }
}

bool installInterruptHandler() {
  // The pipe and its thread are made once per process and the outcome is remembered; the signal
  // handler itself is installed again at each start.
  static const bool listening = [] {
    if (::pipe2(interruptPipe, O_CLOEXEC) != 0) return false;
    std::thread(listenForInterrupts).detach();
    return true;
  }();
  if (!listening) return false;
  struct sigaction action {};
  action.sa_handler = interrupted;
  sigemptyset(&action.sa_mask);
  // System calls that the signal interrupts are resumed where possible instead of failing with
  // EINTR.
  action.sa_flags = SA_RESTART;
  return ::sigaction(SIGINT, &action, nullptr) == 0;
}

bool isASCII(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

struct Identity {
  std::optional<std::string> modelIdentity;  // MFG value, one blank, MDL value
  std::optional<std::string> modelValue;     // MDL value
};

// A failed request leaves both values empty. "MFG:Vantrel;MDL:ZX-310;" gives the identity "Vantrel
// ZX-310" and the model "ZX-310"; without a usable manufacturer only the model is set.
Identity readIdentity(USBDevice& device) {
  Identity id;
  DeviceIDReply reply = requestDeviceIDReply(device);
  if (reply.status != kUSBReturnSuccess) return id;
  std::string text = deviceIDTextAfterLength(reply.bytes.data(), reply.bytes.size());
  std::optional<std::string> manufacturer = deviceIDField(text, "MFG:");
  std::optional<std::string> model = deviceIDField(text, "MDL:");
  if (model && isASCII(*model)) id.modelValue = model;
  if (manufacturer && id.modelValue && isASCII(*manufacturer)) {
    std::string identity = *manufacturer + " " + *model;
    if (identity.size() <= kMostIdentityCharacters) id.modelIdentity = identity;
  }
  return id;
}

void removed(const std::weak_ptr<Watch>& watch, USBReturn message) {
  if (message != kUSBMessageServiceIsTerminated || watch.lock() != current) return;
  // Stopping first lets an observer of the offline notification start a new watch without having
  // it stopped right afterwards.
  VTWirelessUSBUtilityStopMonitoring();
  NotificationCenter::defaultCenter().post(kUSBTargetDeviceOffline);
}

void arrived(const std::shared_ptr<Watch>& watch, const std::shared_ptr<USBDevice>& device) {
  if (watch != current || device->vendorID() == kAppleVendorID) return;
  Identity id = readIdentity(*device);
  if (id.modelIdentity && id.modelValue) {
    const auto& names = watch->modelNames;
    // An identified machine of another model ends here, before the storage-mode check.
    if (std::find(names.begin(), names.end(), *id.modelIdentity) == names.end()) return;
    std::weak_ptr<Watch> weak = watch;
    auto removal = device->addInterestNotification(
        *watch->loop, [weak](USBReturn message) { removed(weak, message); });
    // Without a removal subscription the machine is not announced, since its leaving could not be
    // reported.
    if (!removal) return;
    watch->removals.push_back(std::move(removal));
    const std::string model = *id.modelValue;
    NotificationCenter::defaultCenter().post(kUSBTargetDeviceOnline, &model);
    return;
  }
  if (device->productID() == kStorageModeProductID) {
    // The drive's volume needs a moment to appear; the loop serves the window meanwhile.
    watch->loop->postAfter(kVolumeWait, [names = watch->modelNames] {
      massStorageController::releaseMassStorageModes(names);
    });
  }
}

}  // namespace

int VTWirelessUSBUtility::startMonitoringUSBDevice(const std::vector<std::string>& modelNames) {
  // Failure here is only printed; the watch still starts, without the interrupt signal to stop it.
  if (!installInterruptHandler()) {
    std::printf("Could not establish new signal handler");
    std::fflush(stdout);
  }
  VTWirelessUSBUtilityStopMonitoring();
  auto watch = std::make_shared<Watch>();
  watch->loop = &RunLoop::current();
  watch->modelNames = modelNames;
  // Must precede the subscription: machines already plugged in are reported during that call, and
  // arrived() ignores a watch that is not current.
  current = watch;
  currentLoop = watch->loop;
  std::weak_ptr<Watch> weak = watch;
  auto arrivals =
      usb().addMatchingNotification(*watch->loop, [weak](const std::shared_ptr<USBDevice>& device) {
        if (auto w = weak.lock()) arrived(w, device);
      });
  if (!arrivals) {
    VTWirelessUSBUtilityStopMonitoring();
    std::printf("ERR: Couldn't create a master IOKit Port(%08x)\n", kUSBReturnError);
    std::fflush(stdout);
    return -1;
  }
  // A machine plugged in now may have been reported and unplugged during the call.
  if (current == watch) watch->arrivals = std::move(arrivals);
  return 0;
}

void VTWirelessUSBUtilityStopMonitoring() {
  current.reset();
  currentLoop = nullptr;
}

}  // namespace vt
