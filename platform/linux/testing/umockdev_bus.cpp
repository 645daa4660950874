/*
 * Presents simulated USB printers as devices of a umockdev testbed, so that libusb can find and
 * drive them through the usual usbdevfs ioctls. Attaching a printer hooks a handler to its device
 * node and then announces it with its descriptors. From then on each ioctl enters one dispatcher,
 * which holds the device's mutex while it turns the request into calls on the model. Transfers are
 * queued when submitted and handed back when reaped; discarding or unplugging only marks them
 * finished. The same per-device state records claims, driver changes and writes, which the
 * accessors at the end read under that mutex, while a separate mutex guards the device list.
 */
#include "platform/linux/testing/umockdev_bus.h"

#include <linux/ioctl.h>
#include <linux/usbdevice_fs.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <set>

namespace vt::platform::testing {
namespace {

// A control URB's buffer starts with the setup packet, and its data stage follows directly after
// it.
constexpr unsigned char kControlSetupLength = 8;

// A system USB code of the model as the errno the kernel gives for it.
int errnoFor(USBReturn r) {
  // The values are positive: an ioctl completion passes them on as errno, while a URB's status
  // takes them negated.
  switch (r) {
    case kUSBReturnSuccess:
    case kUSBReturnUnderrun:  // a short reply is a complete one on the bus
      return 0;
    case kUSBPipeStalled:
      return EPIPE;
    case kUSBReturnExclusiveAccess:
      return EBUSY;
    case kUSBReturnIOError:
      return EPROTO;
    case kUSBReturnNotFound:
      return ENOENT;
    default:
      return EIO;
  }
}

// The configuration descriptor of the model's interfaces, every setting of each.
std::string configurationDescriptor(const sim::USBPrinter& machine) {
  std::string body;
  for (const sim::USBInterfaceModel& i : machine.interfaces) {
    // Each alternate setting gets an interface descriptor of its own with the same interface
    // number, followed by that setting's endpoints.
    for (std::size_t a = 0; a < i.settings.size(); ++a) {
      const auto& endpoints = i.settings[a];
      char protocol = i.interfaceClass == 7 ? 2 : 0;  // a printer's bidirectional protocol
      // Built from a list of characters, so the zero bytes are kept; a C string would end at the
      // first one.
      body += std::string{9,
                          4,
                          static_cast<char>(i.number),
                          static_cast<char>(a),
                          static_cast<char>(endpoints.size()),
                          static_cast<char>(i.interfaceClass),
                          static_cast<char>(i.interfaceSubClass),
                          protocol,
                          0};
      for (const USBEndpointModel& e : endpoints) {
        // The packet size goes low byte first: 512 is 0x0200 and becomes 00 02.
        body += std::string{7,
                            5,
                            static_cast<char>(e.address),
                            static_cast<char>(e.type),
                            static_cast<char>(e.maxPacketSize & 0xFF),
                            static_cast<char>(e.maxPacketSize >> 8),
                            static_cast<char>(e.interval)};
      }
    }
  }
  // The total counts the nine header bytes too. One setting with two endpoints gives 9 + 9 + 2 * 7
  // = 32, written as 20 00 in hex.
  std::size_t total = 9 + body.size();
  // The fifth byte counts interfaces, not settings: an interface with two alternate settings has
  // two descriptors in the body but counts once here.
  std::string header{9,
                     2,
                     static_cast<char>(total & 0xFF),
                     static_cast<char>(total >> 8),
                     static_cast<char>(machine.interfaces.size()),
                     static_cast<char>(machine.configurationValue),
                     0,
                     static_cast<char>(0xC0),
                     50};
  return header + body;
}

}  // namespace

// One URB in flight: the client's structure and buffer as umockdev resolved them.
struct PendingUrb {
  UMockdevIoctlData* urb = nullptr;
  UMockdevIoctlData* buffer = nullptr;
  // Set once actual_length and status are final; until then reap must not hand the URB back.
  bool done = false;
  // Drops the references taken in submit. Either may be null when resolving failed half way.
  ~PendingUrb() {
    if (buffer) umockdev_ioctl_data_unref(buffer);
    if (urb) umockdev_ioctl_data_unref(urb);
  }
  usbdevfs_urb& fields() { return *reinterpret_cast<usbdevfs_urb*>(urb->data); }
};

// What is known about one attached printer. The machine, paths and handler are set in attach
// before the device is announced; the fields below the mutex change while ioctls arrive and are
// read and written under it.
struct UmockdevBus::Device {
  std::shared_ptr<sim::USBPrinter> machine;
  std::string sysPath;  // /sys/devices/...
  std::string devNode;  // /dev/bus/usb/BBB/DDD
  UMockdevIoctlBase* handler = nullptr;

  std::mutex mutex;
  bool present = true;
  bool opened = false;
  // An empty name means the same as no entry: lookups with [] create empty entries, and detaching
  // clears the name without erasing it.
  std::map<std::uint8_t, std::string> drivers;   // bound kernel drivers
  std::map<std::uint8_t, std::string> detached;  // drivers moved aside, until reconnected
  std::map<std::uint8_t, int> detaches;
  // Counts the requests to reconnect, including those after which no driver came back.
  std::map<std::uint8_t, int> reattaches;
  // The interfaces held at the moment; claims below is the history in order, from which a release
  // removes nothing.
  std::set<std::uint8_t> claimed;
  std::vector<std::uint8_t> claims;
  // The length of each OUT transfer as submitted, not what the model took of it.
  std::vector<std::uint32_t> writes;
  // Empty packets still to be delivered, each of which finishes one IN transfer.
  int zeroLengthPackets = 0;
  // In order of submission, finished and unfinished together, until reap takes them out.
  std::deque<std::shared_ptr<PendingUrb>> urbs;

  gboolean handle(UMockdevIoctlClient* client);
  int claim(std::uint8_t number);
  void submit(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
  void reap(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
  void discard(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
  void control(PendingUrb& urb);
  void bulkIn(PendingUrb& urb);
};

namespace {

// Passes the signal on to the device given as user data. That is a bare pointer, valid because
// devices_ keeps each device, even an unplugged one, until the bus itself is destroyed.
gboolean handleIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer device) {
  return static_cast<UmockdevBus::Device*>(device)->handle(client);
}

}  // namespace

int UmockdevBus::Device::claim(std::uint8_t number) {
  // The kernel gives an interface to one holder: a bound driver or another process keeps it.
  if (claimed.contains(number)) return 0;
  // The bound driver is checked first, so the model is not asked to claim an interface the kernel
  // would refuse.
  if (!drivers[number].empty()) return EBUSY;
  int e = errnoFor(machine->claim(number));
  if (e != 0) return e;
  // Recorded only after the model agreed. Claiming again while it is held returns early, so an
  // implicit claim by a control request followed by an explicit one gives a single entry.
  claimed.insert(number);
  claims.push_back(number);
  return 0;
}

// Runs the request on the model at once, so a control URB is already finished when submit queues
// it.
void UmockdevBus::Device::control(PendingUrb& urb) {
  std::uint8_t* setup = urb.buffer->data;
  USBDeviceRequest request;
  request.requestType = setup[0];
  request.request = setup[1];
  // The setup fields are little-endian: bytes 40 01 give 0x40 | 0x01 << 8 = 0x0140, or 320. The
  // shift binds tighter than the or and works on int, so the high byte is not lost.
  request.value = static_cast<std::uint16_t>(setup[2] | setup[3] << 8);
  request.index = static_cast<std::uint16_t>(setup[4] | setup[5] << 8);
  request.length = static_cast<std::uint16_t>(setup[6] | setup[7] << 8);
  request.data = setup + kControlSetupLength;
  USBReturn r = machine->controlRequest(request);
  urb.fields().actual_length = static_cast<int>(request.lengthDone);
  urb.fields().status = -errnoFor(r);
  urb.done = true;
}

// Tries to finish an IN transfer. It is called on submission and again at each reap, so data the
// model has only later still reaches a waiting URB.
void UmockdevBus::Device::bulkIn(PendingUrb& urb) {
  if (zeroLengthPackets > 0) {
    --zeroLengthPackets;
    // Finished with no bytes, which the client sees as an empty packet; having nothing to read
    // leaves the URB unfinished instead.
    urb.fields().actual_length = 0;
    urb.fields().status = 0;
    urb.done = true;
    return;
  }
  // Goes in as the room in the buffer and comes back as the number of bytes received.
  std::uint32_t size = static_cast<std::uint32_t>(urb.fields().buffer_length);
  USBReturn r = machine->bulkIn(urb.fields().endpoint, urb.buffer->data, size);
  if (r == kUSBReturnSuccess && size == 0) return;  // nothing yet: the URB stays in flight
  urb.fields().actual_length = static_cast<int>(size);
  urb.fields().status = -errnoFor(r);
  urb.done = true;
}

// Errors found before the URB is queued fail the ioctl itself; an error from the transfer goes
// into the URB's status, and the client learns of it on reaping.
void UmockdevBus::Device::submit(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  auto urb = std::make_shared<PendingUrb>();
  urb->urb = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr);
  if (!urb->urb) return umockdev_ioctl_client_complete(client, -1, EFAULT);
  usbdevfs_urb& f = urb->fields();
  // Follows the buffer pointer inside the client's structure, so the structure has to be resolved
  // first, for its length as well.
  urb->buffer = umockdev_ioctl_data_resolve(urb->urb, offsetof(usbdevfs_urb, buffer),
                                            static_cast<gsize>(f.buffer_length), nullptr);
  if (!urb->buffer) return umockdev_ioctl_client_complete(client, -1, EFAULT);
  f.actual_length = 0;
  f.status = 0;
  if (f.type == USBDEVFS_URB_TYPE_CONTROL) {
    if (f.buffer_length < kControlSetupLength)
      return umockdev_ioctl_client_complete(client, -1, EINVAL);
    // A request addressed to an interface needs the interface: usbdevfs takes it for the caller,
    // which fails while a driver or another process holds it.
    std::uint8_t* setup = urb->buffer->data;
    // The low five bits name the recipient, 1 being an interface: 0xA1 gives 1, while 0x80 gives
    // 0, the device, and needs no claim. The interface number is the low byte of the index,
    // setup[4].
    if ((setup[0] & 0x1F) == 1) {
      if (int e = claim(setup[4]); e != 0) return umockdev_ioctl_client_complete(client, -1, e);
    }
    control(*urb);
  } else if (f.type == USBDEVFS_URB_TYPE_BULK || f.type == USBDEVFS_URB_TYPE_INTERRUPT) {
    // Bit 7 of the endpoint address is the direction: 0x81 is IN, 0x02 is OUT.
    if (f.endpoint & 0x80) {
      bulkIn(*urb);
    } else {
      // Noted before the model is asked, so a write that fails or hangs is in the record too.
      writes.push_back(static_cast<std::uint32_t>(f.buffer_length));
      std::uint32_t taken = 0;
      USBReturn r = machine->bulkOut(f.endpoint, urb->buffer->data,
                                     static_cast<std::uint32_t>(f.buffer_length), &taken);
      // A pipe that takes nothing leaves the URB in flight until the host gives up on it.
      if (r != kUSBTransactionTimeout) {
        f.actual_length = static_cast<int>(taken);
        f.status = -errnoFor(r);
        urb->done = true;
      }
    }
  } else {
    return umockdev_ioctl_client_complete(client, -1, EINVAL);
  }
  // Queued whether finished or not, since reap is how every accepted URB gets back to the client.
  urbs.push_back(urb);
  umockdev_ioctl_client_complete(client, 0, 0);
}

// Hands back the first finished URB in submission order. Unfinished ones are passed over, so with
// an IN transfer still waiting and a later OUT transfer done, the OUT transfer is returned and the
// IN transfer stays queued.
void UmockdevBus::Device::reap(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  for (auto it = urbs.begin(); it != urbs.end(); ++it) {
    PendingUrb& urb = **it;
    // Asks the model again for waiting IN transfers. Once the device is gone this must not happen,
    // as unplug has already given them their final status.
    if (!urb.done && present && urb.fields().type != USBDEVFS_URB_TYPE_CONTROL &&
        (urb.fields().endpoint & 0x80)) {
      bulkIn(urb);
    }
    if (!urb.done) continue;
    // Keeps the URB alive past the erase, because its structure is still needed for the answer.
    std::shared_ptr<PendingUrb> reaped = *it;
    urbs.erase(it);
    UMockdevIoctlData* slot = umockdev_ioctl_data_resolve(arg, 0, sizeof(void*), nullptr);
    if (!slot) return umockdev_ioctl_client_complete(client, -1, EFAULT);
    // The client gets back the address of the URB it submitted, which is how it recognises the
    // transfer.
    umockdev_ioctl_data_set_ptr(slot, 0, reaped->urb);
    umockdev_ioctl_client_complete(client, 0, 0);
    umockdev_ioctl_data_unref(slot);
    return;
  }
  // Nothing is finished: the client may try again while the device is there. ENODEV comes only
  // after the URBs ended by unplugging have been collected.
  umockdev_ioctl_client_complete(client, -1, present ? EAGAIN : ENODEV);
}

void UmockdevBus::Device::discard(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  // The argument itself is the address of the URB in the client, so it is compared with
  // client_addr and not resolved like the other arguments.
  gulong address = *reinterpret_cast<gulong*>(arg->data);
  for (const auto& urb : urbs) {
    if (urb->urb->client_addr != address || urb->done) continue;
    // The URB stays in the queue, and a later reap returns it with this status. One that had
    // already finished keeps its result, and the discard fails with EINVAL.
    urb->fields().status = -ENOENT;
    urb->done = true;
    return umockdev_ioctl_client_complete(client, 0, 0);
  }
  umockdev_ioctl_client_complete(client, -1, EINVAL);
}

// Every path completes the client's request and returns TRUE, which tells umockdev that the ioctl
// was handled here. The lock is held throughout, so the helpers it calls must not take it again.
gboolean UmockdevBus::Device::handle(UMockdevIoctlClient* client) {
  std::lock_guard<std::mutex> g(mutex);
  unsigned long request = umockdev_ioctl_client_get_request(client);
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  // Set by the first ioctl, not by opening the node.
  opened = true;
  // Reaping goes on after an unplug, so the client can collect the transfers that ended with it;
  // the capabilities below promise this.
  if (!present && request != USBDEVFS_REAPURBNDELAY && request != USBDEVFS_REAPURB) {
    umockdev_ioctl_client_complete(client, -1, ENODEV);
    return TRUE;
  }
  // Reads an interface number or endpoint address passed as an unsigned int; 0xFF stands for an
  // argument that could not be read.
  auto numberArg = [&]() -> std::uint8_t {
    UMockdevIoctlData* d = umockdev_ioctl_data_resolve(arg, 0, sizeof(unsigned int), nullptr);
    std::uint8_t n =
        d ? static_cast<std::uint8_t>(*reinterpret_cast<unsigned int*>(d->data)) : 0xFF;
    if (d) umockdev_ioctl_data_unref(d);
    return n;
  };
  switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
      // No DISCONNECT_CLAIM: libusb then asks for the driver and detaches it itself.
      UMockdevIoctlData* d = umockdev_ioctl_data_resolve(arg, 0, sizeof(std::uint32_t), nullptr);
      *reinterpret_cast<std::uint32_t*>(d->data) =
          USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
          USBDEVFS_CAP_REAP_AFTER_DISCONNECT | USBDEVFS_CAP_ZERO_PACKET;
      umockdev_ioctl_client_complete(client, 0, 0);
      umockdev_ioctl_data_unref(d);
      return TRUE;
    }
    case USBDEVFS_CLAIMINTERFACE: {
      int e = claim(numberArg());
      umockdev_ioctl_client_complete(client, e ? -1 : 0, e);
      return TRUE;
    }
    case USBDEVFS_RELEASEINTERFACE: {
      std::uint8_t n = numberArg();
      // The model is told of a release only when the interface was held; otherwise the client gets
      // EINVAL.
      bool held = claimed.erase(n) > 0;
      if (held) machine->release(n);
      umockdev_ioctl_client_complete(client, held ? 0 : -1, held ? 0 : EINVAL);
      return TRUE;
    }
    case USBDEVFS_GETDRIVER: {
      UMockdevIoctlData* d =
          umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_getdriver), nullptr);
      auto& query = *reinterpret_cast<usbdevfs_getdriver*>(d->data);
      const std::string& name = drivers[static_cast<std::uint8_t>(query.interface)];
      // ENODATA is the kernel's answer for an interface without a driver, which libusb reads as
      // nothing to detach.
      if (name.empty()) {
        umockdev_ioctl_client_complete(client, -1, ENODATA);
      } else {
        std::snprintf(query.driver, sizeof query.driver, "%s", name.c_str());
        umockdev_ioctl_client_complete(client, 0, 0);
      }
      umockdev_ioctl_data_unref(d);
      return TRUE;
    }
    case USBDEVFS_IOCTL: {
      // This ioctl wraps another one: the structure names the interface and carries the inner
      // request, here to disconnect or reconnect its driver.
      UMockdevIoctlData* d = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_ioctl), nullptr);
      auto& command = *reinterpret_cast<usbdevfs_ioctl*>(d->data);
      auto number = static_cast<std::uint8_t>(command.ifno);
      int e = 0;
      if (command.ioctl_code == static_cast<int>(USBDEVFS_DISCONNECT)) {
        if (drivers[number].empty()) {
          e = ENODATA;
        } else {
          // The name is kept aside so that a reconnect can restore the same driver.
          detached[number] = drivers[number];
          drivers[number].clear();
          ++detaches[number];
        }
      } else if (command.ioctl_code == static_cast<int>(USBDEVFS_CONNECT)) {
        // The driver moved aside comes back to an interface nobody holds.
        ++reattaches[number];
        // When the interface is still claimed or nothing was moved aside, the request succeeds
        // without binding a driver.
        if (!claimed.contains(number) && !detached[number].empty()) {
          drivers[number] = detached[number];
          detached[number].clear();
        }
      } else {
        e = ENOTTY;
      }
      umockdev_ioctl_client_complete(client, e ? -1 : 0, e);
      umockdev_ioctl_data_unref(d);
      return TRUE;
    }
    case USBDEVFS_CLEAR_HALT: {
      std::uint8_t address = numberArg();
      // A halt has two sides: this clears the host's, and the request below, CLEAR_FEATURE for
      // ENDPOINT_HALT addressed to the endpoint, clears the device's.
      machine->clearHostStall(address);
      USBDeviceRequest clear{.requestType = 0x02, .request = 1, .value = 0, .index = address};
      machine->controlRequest(clear);
      umockdev_ioctl_client_complete(client, 0, 0);
      return TRUE;
    }
    case USBDEVFS_SETINTERFACE: {
      UMockdevIoctlData* d =
          umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_setinterface), nullptr);
      auto& s = *reinterpret_cast<usbdevfs_setinterface*>(d->data);
      int e = errnoFor(machine->setAlternateSetting(static_cast<std::uint8_t>(s.interface),
                                                    static_cast<std::uint8_t>(s.altsetting)));
      umockdev_ioctl_client_complete(client, e ? -1 : 0, e);
      umockdev_ioctl_data_unref(d);
      return TRUE;
    }
    case USBDEVFS_SUBMITURB:
      submit(client, arg);
      return TRUE;
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY:
      reap(client, arg);
      return TRUE;
    case USBDEVFS_DISCARDURB:
      discard(client, arg);
      return TRUE;
    // Answered with success and without touching the model, so claims, drivers and queued URBs
    // stay as they are.
    case USBDEVFS_RESET:
    case USBDEVFS_RESETEP:
      umockdev_ioctl_client_complete(client, 0, 0);
      return TRUE;
    default:
      umockdev_ioctl_client_complete(client, -1, ENOTTY);
      return TRUE;
  }
}

UmockdevBus::UmockdevBus() : testbed_(umockdev_testbed_new()) {}

UmockdevBus::~UmockdevBus() {
  // The handlers are detached first, as they hold bare pointers to the devices; the testbed goes
  // last because detaching needs it.
  for (const auto& device : devices_) {
    umockdev_testbed_detach_ioctl(testbed_, device->devNode.c_str(), nullptr);
    g_object_unref(device->handler);
  }
  g_object_unref(testbed_);
}

bool UmockdevBus::available() const {
  // True when the process runs with umockdev's preload library, without which device access would
  // not reach the testbed.
  return umockdev_in_mock_environment();
}

// The order matters: number and node name, then the ioctl handler, then the entry in devices_, and
// the announcement last, since a client may react to it immediately.
void UmockdevBus::attach(const std::shared_ptr<sim::USBPrinter>& machine,
                         std::map<std::uint8_t, std::string> drivers) {
  auto device = std::make_shared<Device>();
  device->machine = machine;
  device->drivers = std::move(drivers);
  // The top byte is the bus, and each of the six hex digits below it is a port, ending at the
  // first zero. 0x01230000 is bus 1, port 2, then port 3, which gives the name "1-2.3".
  int bus = static_cast<int>(machine->locationID >> 24);
  std::string name = std::to_string(bus);
  for (int level = 0; level < 6; ++level) {
    int port = static_cast<int>((machine->locationID >> (20 - 4 * level)) & 0x0F);
    if (port == 0) break;
    name += (level == 0 ? "-" : ".") + std::to_string(port);
  }
  int number;
  {
    std::lock_guard<std::mutex> g(mutex_);
    // Each attach takes a new number, so a printer plugged in again gets a different device node.
    number = nextDeviceNumber_++;
  }
  char node[32];
  std::snprintf(node, sizeof node, "bus/usb/%03d/%03d", bus, number);
  device->devNode = std::string("/dev/") + node;
  device->handler = umockdev_ioctl_base_new();
  g_signal_connect(device->handler, "handle-ioctl", G_CALLBACK(handleIoctl), device.get());
  // The node answers before the device is announced, so that an arrival can open it at once.
  umockdev_testbed_attach_ioctl(testbed_, device->devNode.c_str(), device->handler, nullptr);

  std::string descriptors = machine->deviceDescriptor() + configurationDescriptor(*machine);
  std::string hex;
  // Has to be unsigned: a signed 0xC0 would be extended to ffffffc0 and cut to "ff" by the
  // two-digit buffer.
  for (unsigned char c : descriptors) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", c);
    hex += two;
  }
  // umockdev's text form of a device: P is the path, N the node, E the udev properties and A the
  // sysfs attributes. In the attributes, the escaped \n belongs to the value, as sysfs values end
  // in a newline, and the real one ends the line.
  std::string record =
      "P: /devices/pci0000:00/usb" + std::to_string(bus) + "/" + name + "\n" + "N: " + node + "\n" +
      "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\n" + "E: DEVNAME=" + device->devNode + "\n" +
      "E: BUSNUM=" + std::to_string(bus) + "\n" + "E: DEVNUM=" + std::to_string(number) + "\n" +
      "A: busnum=" + std::to_string(bus) + "\\n\n" + "A: devnum=" + std::to_string(number) +
      "\\n\n" + "A: speed=480\\n\n" +
      "A: bConfigurationValue=" + std::to_string(machine->configurationValue) + "\\n\n";
  // A string the model does not have leaves its attribute out altogether, instead of giving an
  // empty one.
  if (machine->manufacturer) record += "A: manufacturer=" + *machine->manufacturer + "\\n\n";
  if (machine->product) record += "A: product=" + *machine->product + "\\n\n";
  if (machine->serialNumber) record += "A: serial=" + *machine->serialNumber + "\\n\n";
  record += "H: descriptors=" + hex + "\n";
  device->sysPath = "/sys/devices/pci0000:00/usb" + std::to_string(bus) + "/" + name;
  {
    // Listed before it is announced, so the accessors already find the device when a client first
    // sees it.
    std::lock_guard<std::mutex> g(mutex_);
    devices_.push_back(device);
  }
  umockdev_testbed_add_from_string(testbed_, record.c_str(), nullptr);
}

void UmockdevBus::unplug(const std::shared_ptr<sim::USBPrinter>& machine) {
  std::shared_ptr<Device> device = find(machine);
  if (!device) return;
  {
    // Released before the event is sent, so a client that reacts to the removal with an ioctl does
    // not have to wait for unplug.
    std::lock_guard<std::mutex> g(device->mutex);
    device->present = false;
    // What was in flight ends as the host controller ends it for a device that went away.
    for (const auto& urb : device->urbs) {
      // A transfer that finished before the unplug keeps its own result.
      if (urb->done) continue;
      urb->fields().status = -ESHUTDOWN;
      urb->done = true;
    }
  }
  // Sent while the device is still in the testbed, and removed after. The entry in devices_ stays,
  // so its claims, writes and counts can be read after the unplug.
  umockdev_testbed_uevent(testbed_, device->sysPath.c_str(), "remove");
  umockdev_testbed_remove_device(testbed_, device->sysPath.c_str());
}

void UmockdevBus::sendZeroLengthPacket(const std::shared_ptr<sim::USBPrinter>& machine) {
  if (auto device = find(machine)) {
    std::lock_guard<std::mutex> g(device->mutex);
    // Takes effect at the next attempt to read, on whichever IN endpoint that is, and goes ahead
    // of data the model has.
    ++device->zeroLengthPackets;
  }
}

std::shared_ptr<UmockdevBus::Device> UmockdevBus::find(
    const std::shared_ptr<sim::USBPrinter>& machine) {
  // Held for the search only. Callers lock the device's own mutex afterwards, so the two are not
  // held together, and the returned pointer keeps the device alive.
  std::lock_guard<std::mutex> g(mutex_);
  for (const auto& device : devices_) {
    if (device->machine == machine) return device;
  }
  return nullptr;
}

std::string UmockdevBus::driver(const std::shared_ptr<sim::USBPrinter>& machine,
                                std::uint8_t interface) {
  auto device = find(machine);
  if (!device) return {};
  std::lock_guard<std::mutex> g(device->mutex);
  // An empty result means no driver or a machine never attached. The lookup may insert an entry,
  // so even this read needs the lock.
  return device->drivers[interface];
}

int UmockdevBus::detaches(const std::shared_ptr<sim::USBPrinter>& machine, std::uint8_t interface) {
  auto device = find(machine);
  if (!device) return 0;
  std::lock_guard<std::mutex> g(device->mutex);
  return device->detaches[interface];
}

int UmockdevBus::reattaches(const std::shared_ptr<sim::USBPrinter>& machine,
                            std::uint8_t interface) {
  auto device = find(machine);
  if (!device) return 0;
  std::lock_guard<std::mutex> g(device->mutex);
  return device->reattaches[interface];
}

std::vector<std::uint8_t> UmockdevBus::claims(const std::shared_ptr<sim::USBPrinter>& machine) {
  auto device = find(machine);
  if (!device) return {};
  std::lock_guard<std::mutex> g(device->mutex);
  // Returned as a copy made under the lock, so the caller can look through it while further ioctls
  // arrive.
  return device->claims;
}

bool UmockdevBus::opened(const std::shared_ptr<sim::USBPrinter>& machine) {
  auto device = find(machine);
  if (!device) return false;
  std::lock_guard<std::mutex> g(device->mutex);
  return device->opened;
}

std::vector<std::uint32_t> UmockdevBus::writes(const std::shared_ptr<sim::USBPrinter>& machine) {
  auto device = find(machine);
  if (!device) return {};
  std::lock_guard<std::mutex> g(device->mutex);
  return device->writes;
}

}  // namespace vt::platform::testing
