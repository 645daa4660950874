// vtsim's machines reached the way the programs reach them: the simulator backends over the Unix
// socket of a SimServer, with the shipped scenarios.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <thread>

#include "devices/snmp/snmp_controller.h"
#include "foundation/clock.h"
#include "foundation/files.h"
#include "foundation/plist.h"
#include "foundation/run_loop.h"
#include "foundation/test_folder.h"
#include "platform/print_queue_setup.h"
#include "platform/simulator/sim_datagram.h"
#include "platform/simulator/sim_dnssd.h"
#include "platform/simulator/sim_print_queues.h"
#include "platform/simulator/sim_requests.h"
#include "platform/simulator/sim_system.h"
#include "platform/simulator/sim_usb.h"
#include "platform/simulator/sim_wifi.h"
#include "wifi/wifi_info_of_mac.h"
#include "sim/fake/fake_usb.h"
#include "sim/sim_server.h"
#include "sim/testing/served_simulator.h"

namespace vt::sim {
namespace {

using platform::simulator::SimChannel;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

// kActiveIF holds an integer and kSerial a text. The SNMP test relies on that difference: it reads
// both in one request, then tries to set a text on kActiveIF and expects a refusal.
constexpr char kActiveIF[] = "1.3.6.1.4.1.2435.2.4.4.1240.1.2.0";
constexpr char kZEBHistory[] = "1.3.6.1.4.1.2435.2.4.3.2435.5.44.4.0";
constexpr char kSerial[] = "1.3.6.1.4.1.2435.2.3.9.4.2.1.5.5.1.0";

// Loads a scenario by its base name, so "demo" becomes SCENARIOS_DIR/demo.plist. The storage mode
// test calls loadScenario itself because it also has to pass the folder that holds the volumes.
Scenario shipped(const std::string& name) {
  return loadScenario(readPlistDict(std::string(SCENARIOS_DIR) + "/" + name + ".plist"));
}

// The controller takes no exchange of its own. It uses the one set for the whole process, so the
// test installs the simulator's exchange first and puts the previous one back at the end, before
// the local exchange goes out of scope.
TEST(SimulatorSNMP, TheNetworkMachinesAnswerTheSNMPClientAndKeepWhatIsSet) {
  Served served(shipped("wireless-printer"));
  ASSERT_TRUE(served.listening);
  platform::simulator::SimDatagramExchange exchange(served.channel());
  platform::DatagramExchange* previous = platform::setDatagramExchange(&exchange);
  FakeClock fake;  // the pause after a refused set
  VTSNMPController snmp;
  std::uint8_t error = 0;

  // The list of types runs parallel to the list of objects: 1 goes with the integer object and 2
  // with the text, the same pairing the sets further down use.
  std::optional<Dict> values = snmp.getDeviceInformationsWithObjectIDs(
      VTSNMPController::ObjectIDs{kActiveIF, kSerial}, VTSNMPController::InformationTypes{1, 2},
      "127.0.0.35", error);
  ASSERT_TRUE(values);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(values->integer(kActiveIF), 2);
  EXPECT_EQ(values->text(kSerial), "E735000C3D4");

  // An object the machine does not have refuses the whole request, as version 1 agents do.
  error = 0;
  // kActiveIF was read successfully just before, so the second object alone causes the failure.
  // The caller gets no partial result for the object that does exist.
  EXPECT_FALSE(snmp.getDeviceInformationsWithObjectIDs(
      VTSNMPController::ObjectIDs{kActiveIF, "1.3.6.1.4.1.2435.9.9.9.0"},
      VTSNMPController::InformationTypes{1, 1}, "127.0.0.35", error));

  EXPECT_TRUE(snmp.setDeviceInformationsWithObjectID(kZEBHistory, 1, Value(1), "127.0.0.35", 1));
  // A text where the machine keeps an integer is refused and changes nothing.
  EXPECT_FALSE(snmp.setDeviceInformationsWithObjectID(kActiveIF, 2, Value("1"), "127.0.0.35", 1));
  error = 0;
  // Reading the object back shows that the set changed the machine's own state, and that the
  // refused text set in between did not disturb it.
  std::optional<Value> history =
      snmp.getDeviceInformationWithObjectID(kZEBHistory, 1, "127.0.0.35", error);
  ASSERT_TRUE(history);
  EXPECT_EQ(history->asInteger(), 1);
  EXPECT_THAT(served.log(), Contains(std::string("snmp 127.0.0.35 set ") + kZEBHistory + " 1"));
  platform::setDatagramExchange(previous);
}

// Silence is not an error of the exchange. The outcome is still Exchanged and a received count of
// 0 tells the caller that nothing came back, while AddressOrSocket is kept for an address that
// cannot be used.
TEST(SimulatorSNMP, NoMachineAtTheAddressMeansNoReplyAfterTheWait) {
  Served served(shipped("no-machine"));
  FakeClock fake;
  platform::simulator::SimDatagramExchange exchange(served.channel());
  std::uint8_t request[] = {0x30, 0x00};
  std::uint8_t reply[64];
  // Starts at a value the call cannot leave in place by accident, so the later check for 0 proves
  // that the exchange wrote it.
  std::size_t received = 99;
  EXPECT_EQ(exchange.exchange("127.0.0.35", "161", request, reply, std::chrono::milliseconds(2000),
                              received),
            platform::DatagramOutcome::Exchanged);
  EXPECT_EQ(received, 0u);
  // The full limit is spent in one sleep on the fake clock, so the test itself does not take two
  // seconds.
  EXPECT_THAT(fake.sleeps(), ElementsAre(std::chrono::milliseconds(2000)));
  EXPECT_EQ(exchange.exchange("printer.local", "161", request, reply,
                              std::chrono::milliseconds(2000), received),
            platform::DatagramOutcome::AddressOrSocket);
}

TEST(SimulatorServer, SurvivesClientsThatBreakOffMidRequest) {
  Served served(shipped("usb-printer"));
  ASSERT_TRUE(served.listening);
  const std::string path = served.folder.path("vtsim.sock");
  // Connects, sends the bytes and closes without reading a reply. The ASSERT inside returns from
  // the lambda alone, which is why it yields void. MSG_NOSIGNAL matters because the server may
  // close first, and a SIGPIPE would then end the whole test program.
  auto brokenClient = [&](const std::string& bytes) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // No terminator is copied: the zeroed address supplies it, so the path has to be shorter than
    // sun_path.
    std::memcpy(address.sun_path, path.data(), path.size());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    ::close(fd);
  };
  // A frame is a four-byte length, high byte first, followed by the payload. The lengths passed to
  // std::string are needed because these bytes contain zeros, at which a plain C string would end.
  // The second client announces 0x40 = 64 bytes and sends 5; the fourth announces 5 and sends all
  // 5, so its frame is complete and the payload is what is wrong.
  brokenClient(std::string("\0\0", 2));              // half a length
  brokenClient(std::string("\0\0\0\x40<?xml", 9));   // half a payload
  brokenClient(std::string("\x7f\xff\xff\xff", 4));  // a length past the limit
  brokenClient(std::string("\0\0\0\x05hello", 9));   // no property list
  // A whole request whose client is gone before the reply.
  std::string request = toXmlPlist(Value(Dict{{"Request", "USBDevices"}}));
  auto n = static_cast<std::uint32_t>(request.size());
  brokenClient(std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16),
                           static_cast<char>(n >> 8), static_cast<char>(n)} +
               request);

  // A good request on a new connection, after the five broken ones, shows that the server still
  // accepts and answers.
  std::optional<wire::Ping::Reply> reply = platform::simulator::call<wire::Ping>(served.channel());
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->description, "A Vantrel ZX-120 on USB.");
}

// A client of the served socket that sends raw bytes and reads what comes back (none when the
// connection ended without a frame).
std::optional<Dict> exchangeRaw(const std::string& path, const std::string& bytes) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  std::optional<Dict> reply;
  // A reply is awaited only if the whole frame went out. After a short send the server would still
  // be waiting for the rest, and both sides would sit there until a time limit.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) {
    // The deadline turns a server that does not answer into a failed expectation instead of a test
    // that hangs.
    reply = platform::simulator::readFrame(fd, clock().now() + std::chrono::seconds(30));
  }
  ::close(fd);
  return reply;
}

// Puts the payload's length in front of it, high byte first: "hello" gets 00 00 00 05, and 300
// bytes would get 00 00 01 2C. The casts are required, since a braced list does not accept the
// narrowing from 32 bits to char.
std::string framed(const std::string& payload) {
  auto n = static_cast<std::uint32_t>(payload.size());
  return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                     static_cast<char>(n)} +
         payload;
}

// A binary property list of arrays of one element nested `depth` deep.
std::string binaryChain(std::uint32_t depth) {
  // Writes n in the given number of bytes, high byte first, as binary property lists store their
  // integers: be(258, 4) gives 00 00 01 02.
  auto be = [](std::uint64_t n, int width) {
    std::string out;
    for (int k = width - 1; k >= 0; --k) out += static_cast<char>(n >> (8 * k));
    return out;
  };
  std::string out = "bplist00", table;
  // Object k is an array whose single reference is to object k + 1, and the last is an empty
  // array. Its offset goes into the table before its bytes are appended. With depth 2, object 0
  // starts at 8 after the header and takes 5 bytes, object 1 starts at 13 and takes 1, so the
  // table holds 8 and 13 and itself starts at 14.
  for (std::uint32_t k = 0; k < depth; ++k) {
    table += be(out.size(), 4);
    out += k + 1 < depth ? "\xA1" + be(k + 1, 4) : std::string("\xA0");
  }
  std::uint64_t tableOffset = out.size();
  // The 32-byte trailer: six zero bytes, the widths of an offset and of a reference (4 each), then
  // the object count, the top object's index 0 and the table's offset in 8 bytes each. These
  // widths must match the be(..., 4) calls above, or a reader would look for the objects in the
  // wrong places.
  return out + table + std::string(6, '\0') + "\x04\x04" + be(depth, 8) + be(0, 8) + be(tableOffset, 8);
}

// Unlike the clients that break off, these stay to read the reply, so the error text can be
// checked. The cases fail at different stages: the length, the nesting, the parsing and the type
// of the top value.
TEST(SimulatorServer, ABadFrameEndsItsConnectionWithAnErrorAndNothingElse) {
  Served served(shipped("usb-printer"));
  ASSERT_TRUE(served.listening);
  const std::string path = served.folder.path("vtsim.sock");
  // The deep list comes to 500004 bytes of header and objects, 400000 of table and 32 of trailer,
  // 900036 in total. That is less than the 1 MiB a bulk read's reply may carry in one frame, so
  // its depth is what gets it refused and not its length.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a length of 2^32 - 1", std::string("\xff\xff\xff\xff", 4)},
      {"a binary list 100000 deep", framed(binaryChain(100000))},
      {"no property list", framed("hello")},
      {"a list that is no dictionary", framed(toXmlPlist(Value(Array{"Ping"})))},
  };
  for (const Case& c : cases) {
    std::optional<Dict> reply = exchangeRaw(path, c.bytes);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->text("Error"), "no valid request frame") << c.name;
  }
  // Sizes past what one frame can carry are cut to what it can.
  std::optional<Dict> devices = exchangeRaw(path, framed(toXmlPlist(Value(Dict{{"Request", "USBDevices"}}))));
  ASSERT_TRUE(devices);
  const Array* list = devices->array("Devices");
  ASSERT_TRUE(list && !list->empty());
  // A printer gets a new ID at each plug-in, so the test has to take it from the device list and
  // cannot write it down as a constant.
  std::int64_t id = list->front().asDict()->integer("ID");
  // The frame itself is valid here and only the size is out of range. The request must therefore
  // be handled as a bulk read, with a reply that carries no "Error", instead of ending the
  // connection like the cases above.
  std::optional<Dict> bulk = exchangeRaw(
      path, framed(toXmlPlist(Value(Dict{{"Request", "USBBulkIn"}, {"ID", id}, {"Interface", 0},
                                         {"Address", 0x81}, {"Size", -1}, {"Wait", 0}}))));
  ASSERT_TRUE(bulk);
  EXPECT_FALSE(bulk->contains("Error"));

  std::optional<wire::Ping::Reply> reply = platform::simulator::call<wire::Ping>(served.channel());
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->description, "A Vantrel ZX-120 on USB.");
}

TEST(SimulatorServer, StopEndsItWhateverItsClientsDo) {
  // Held by pointer so that the server can be destroyed in the middle of the test, while the
  // client sockets are still open.
  auto served = std::make_unique<Served>(shipped("usb-printer"));
  ASSERT_TRUE(served->listening);
  const std::string path = served->folder.path("vtsim.sock");
  // One client connects and sends nothing, another sends half a frame.
  std::vector<int> silent;
  // The empty string stands for the client that only connects. The other announces 64 bytes and
  // sends 5, which leaves the server in the middle of reading a payload.
  for (const std::string& bytes : {std::string(), std::string("\0\0\0\x40<?xml", 9)}) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    if (!bytes.empty()) ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    silent.push_back(fd);
  }
  // Answered after them, so both were accepted and are being served.
  ASSERT_TRUE(platform::simulator::call<wire::Ping>(served->channel()));
  served.reset();  // stops the server and joins its thread while the two still hold on
  for (int fd : silent) {
    char byte;
    // 0 is an orderly end and -1 a reset, which can happen when bytes were left unread; either
    // will do. Had the server left a connection open, recv would block here.
    EXPECT_LE(::recv(fd, &byte, 1, 0), 0) << "the connection was ended";
    ::close(fd);
  }
}

TEST(SimulatorClient, ASimulatorThatNeverAnswersIsNoAnswerAfterTheTimeOut) {
  TestFolder folder;
  const std::string path = folder.path("mute.sock");
  // Listens and never accepts: connections queue and nothing is ever read or written.
  int mute = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  ASSERT_EQ(::bind(mute, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // A Unix stream connection is complete for the client once it is queued, without an accept. The
  // first requests therefore get past connecting and time out waiting for the reply, while later
  // ones find the queue full. Both waits have to respect the same limit.
  ASSERT_EQ(::listen(mute, 1), 0);
  SimChannel channel(path);
  for (int k = 0; k < 4; ++k) {  // more requests than the queue holds: connecting waits too
    EXPECT_FALSE(channel.request("Ping", {}, std::chrono::milliseconds(200))) << k;
  }
  ::close(mute);
}

TEST(SimulatorServer, ItsSocketIsTheOwnersAlone) {
  Served served(shipped("usb-printer"));
  struct stat st {};
  ASSERT_EQ(::stat(served.folder.path("vtsim.sock").c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries. What is left must be read and
  // write for the owner and nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SimulatorControl, UnknownRequestsAndMachinesAreRefusedByName) {
  Served served(shipped("demo"));
  struct Case {
    const char* request;
    const char* name;
    bool refused;
  };
  // A name counts only for the kind of machine the command deals with: plugging is for USB
  // printers, announcing for network machines. So "zx120" can be plugged in but not announced, and
  // "zx350-wireless" can be withdrawn but not unplugged. "Reboot" is refused whatever the name.
  const Case cases[] = {{"Plug", "zx120", false},
                        {"Unplug", "zx350-wireless", true},
                        {"Withdraw", "zx350-wireless", false},
                        {"Announce", "zx120", true},
                        {"Reboot", "zx120", true}};
  for (const Case& c : cases) {
    std::optional<Dict> reply = served.channel().request(c.request, Dict{{"Name", c.name}});
    ASSERT_TRUE(reply) << c.request;
    EXPECT_EQ(reply->contains("Error"), c.refused) << c.request << " " << c.name;
  }
  // ElementsAre demands exactly these lines in this order, so the three refused requests must have
  // left no trace in the log.
  EXPECT_THAT(served.log(), ElementsAre("ctl plug zx120", "ctl withdraw zx350-wireless"));
}

TEST(SimulatorUSB, PlugAndUnplugReachWatchersAndThePrinterAnswersPJL) {
  Served served(shipped("usb-printer"));
  platform::simulator::SimUSB usb(served.channel());
  EventLoop loop;
  std::vector<std::shared_ptr<platform::USBDevice>> arrived;
  std::vector<platform::USBReturn> messages;
  auto watch =
      usb.addMatchingNotification(loop, [&](const auto& device) { arrived.push_back(device); });
  // The loop has not run yet: a device that is already attached is reported while the notification
  // is being added, and later arrivals come through the loop.
  ASSERT_EQ(arrived.size(), 1u);
  auto device = arrived[0];
  EXPECT_EQ(device->vendorID(), 10846);
  auto interest =
      device->addInterestNotification(loop, [&](platform::USBReturn m) { messages.push_back(m); });

  // The printer's PJL answer over its bulk pipes.
  auto interfaces = device->interfaces();
  ASSERT_EQ(interfaces.size(), 1u);
  auto& interface = interfaces[0];
  ASSERT_EQ(interface->open(), platform::kUSBReturnSuccess);
  std::string frame = "\x1b%-12345X@PJL INFO VTFIRMWARE\r\n\x1b%-12345X";
  ASSERT_EQ(interface->writePipe(1, reinterpret_cast<const std::uint8_t*>(frame.data()),
                                 static_cast<std::uint32_t>(frame.size()), 1000, 1000),
            platform::kUSBReturnSuccess);
  std::uint8_t buffer[512];
  // Goes in as the buffer's capacity and comes back as the number of bytes read, which is the
  // length used to build the string below.
  std::uint32_t size = sizeof buffer;
  ASSERT_EQ(interface->readPipe(2, buffer, size, 1000, 1000), platform::kUSBReturnSuccess);
  EXPECT_NE(std::string(reinterpret_cast<char*>(buffer), size).find("FIRMVER=\"1.23\""),
            std::string::npos);
  interface->close();

  ASSERT_TRUE(platform::simulator::call<wire::Unplug>(served.channel(), {.name = "zx120"}));
  // The unplug happens in the simulator, so the watcher needs the loop to run before it can notice
  // and deliver the message.
  loop.runFor(std::chrono::seconds(1));
  EXPECT_THAT(messages, ElementsAre(platform::kUSBMessageServiceIsTerminated));
  EXPECT_TRUE(usb.devices().empty());
  // The old device object outlives the attachment, but its requests must fail from now on. The
  // temporary request lives until the end of the full expression, which is long enough for the
  // call.
  EXPECT_NE(device->deviceRequest(*std::make_unique<platform::USBDeviceRequest>()),
            platform::kUSBReturnSuccess);

  ASSERT_TRUE(platform::simulator::call<wire::Plug>(served.channel(), {.name = "zx120"}));
  loop.runFor(std::chrono::seconds(1));
  ASSERT_EQ(arrived.size(), 2u);
  EXPECT_NE(arrived[1], device);  // a new attachment is a new device
  EXPECT_THAT(served.log(), Contains("usb zx120 pjl @PJL INFO VTFIRMWARE"));
}

TEST(SimulatorUSB, TheScenarioPlugsAPrinterInWhenItsTimeComes) {
  FakeClock fake;
  // Drives the simulator directly, without a server or socket, so the fake clock alone decides
  // when the printer appears.
  Simulator simulator(
      loadScenario(Dict{{"USBPrinters", Array{Dict{{"Name", "late"}, {"PlugAfterSeconds", 5}}}}}));
  auto attached = [&] {
    Dict reply = simulator.handle(Dict{{"Request", "USBDevices"}});
    const Array* devices = reply.array("Devices");
    return devices ? devices->size() : 0u;
  };
  EXPECT_EQ(attached(), 0u);
  // At 4999 ms the printer is still absent and at exactly 5000 ms it is there, so the due time
  // itself already counts as reached.
  fake.advance(std::chrono::milliseconds(4999));
  EXPECT_EQ(attached(), 0u);
  fake.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(attached(), 1u);
  // The scenario's own plug-in is logged without the "ctl" that starts a control command's line.
  // The three device listings add no lines.
  EXPECT_THAT(simulator.log(), ElementsAre("plug late"));
}

TEST(SimulatorUSB, ABusyPrinterRefusesItsInterface) {
  Served served(shipped("busy-usb-printer"));
  platform::simulator::SimUSB usb(served.channel());
  auto devices = usb.devices();
  ASSERT_EQ(devices.size(), 1u);
  auto interfaces = devices[0]->interfaces();
  ASSERT_FALSE(interfaces.empty());
  // The printer is still listed with its interfaces. Being busy shows only when one of them is
  // opened.
  EXPECT_EQ(interfaces[0]->open(), platform::kUSBReturnExclusiveAccess);
}

// The fake and the simulator backends reach a printer model through the same interface code:
// both hold a claimed interface exclusively and both wait the time limits of platform/usb.h.
void checkModelBackend(platform::USBDevice& device, USBPrinter& printer, FakeClock& fake,
                       const std::string& backend) {
  SCOPED_TRACE(backend);
  auto interfaces = device.interfaces();
  ASSERT_EQ(interfaces.size(), 1u);
  ASSERT_EQ(interfaces[0]->open(), platform::kUSBReturnSuccess);
  EXPECT_EQ(interfaces[0]->open(), platform::kUSBReturnExclusiveAccess);
  // A fresh interface object is refused as well, so the claim belongs to the printer's interface
  // and not to the object that opened it.
  EXPECT_EQ(device.interfaces()[0]->open(), platform::kUSBReturnExclusiveAccess);

  // Runs a transfer that must time out and returns the milliseconds slept during it. Only sleeps
  // added since the start count, because the fake clock keeps those of earlier cases, and they are
  // summed because a wait may be made of several.
  auto slept = [&](const std::function<platform::USBReturn()>& transfer) {
    std::size_t before = fake.sleeps().size();
    EXPECT_EQ(transfer(), platform::kUSBTransactionTimeout);
    std::vector<Duration> sleeps = fake.sleeps();
    Duration total{0};
    for (std::size_t i = before; i < sleeps.size(); ++i) total += sleeps[i];
    return std::chrono::duration_cast<std::chrono::milliseconds>(total).count();
  };
  // The shorter of the two limits decides, and a 0 sets no limit: 200 and 50 wait 50, as do 50 and
  // 200, while 0 and 30 wait 30. With both at 0 the default no-data time-out applies.
  struct Case {
    std::uint32_t noData, completion;
    std::int64_t waitMs;
  } cases[] = {
      {200, 50, 50}, {50, 200, 50}, {0, 30, 30}, {0, 0, platform::kUSBDefaultNoDataTimeout}};
  std::uint8_t buffer[64];
  // Makes the writes time out. The reads do so without help, since the printer has been sent
  // nothing that it could answer.
  printer.refusesWrites = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.noData) + " " + std::to_string(c.completion));
    EXPECT_EQ(slept([&] {
                std::uint32_t size = sizeof buffer;
                return interfaces[0]->readPipe(2, buffer, size, c.noData, c.completion);
              }),
              c.waitMs);
    EXPECT_EQ(slept([&] { return interfaces[0]->writePipe(1, buffer, 4, c.noData, c.completion); }),
              c.waitMs);
  }
  EXPECT_EQ(interfaces[0]->close(), platform::kUSBReturnSuccess);
}

TEST(ModelUSBBackends, FakeAndSimulatorClaimAndWaitAlike) {
  FakeClock fake;
  auto inProcess = std::make_shared<USBPrinter>();
  FakeUSB bus;
  checkModelBackend(*bus.attach(inProcess), *inProcess, fake, "fake");

  // The test keeps its share of the model so that refusesWrites, set through this pointer, takes
  // effect on the same printer the server is using.
  auto hosted = std::make_shared<USBPrinter>();
  Scenario scenario;
  scenario.usbPrinters.push_back(
      {.name = "hosted", .plugged = true, .plugAfter = {}, .model = hosted, .labelPrinter = {}});
  Served served(std::move(scenario));
  platform::simulator::SimUSB usb(served.channel());
  auto devices = usb.devices();
  ASSERT_EQ(devices.size(), 1u);
  checkModelBackend(*devices[0], *hosted, fake, "simulator");
}

TEST(SimulatorUSB, ALabelPrinterInStorageModeComesBackAsAPrinterOnceReleased) {
  TestFolder volumes;
  Served served(loadScenario(
      readPlistDict(std::string(SCENARIOS_DIR) + "/storage-mode-label-printer.plist"),
      volumes.root()));
  platform::simulator::SimSystem system(served.channel());
  platform::simulator::SimUSB usb(served.channel());
  EXPECT_THAT(system.volumeFolders(), ElementsAre(volumes.root()));
  std::string controlFile = volumes.path("LQ-500/ZEZEVE.PRN");
  // The control file exists but is empty while the printer is a drive; the release command is
  // given by writing to it.
  EXPECT_EQ(readFile(controlFile), "");

  EventLoop loop;
  std::vector<std::shared_ptr<platform::USBDevice>> arrived;
  std::vector<platform::USBReturn> messages;
  auto watch = usb.addMatchingNotification(loop, [&](const auto& d) { arrived.push_back(d); });
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0]->productID(), StorageModeLabelPrinter::kStorageModeProductID);
  std::uint8_t reply[256] = {};
  platform::USBDeviceRequest getDeviceID{0xA1, 0, 0, 0, sizeof reply, reply};
  // As a drive it refuses this request. The same request is repeated after the release and must
  // then succeed.
  EXPECT_NE(arrived[0]->deviceRequest(getDeviceID), platform::kUSBReturnSuccess);
  auto interest = arrived[0]->addInterestNotification(loop, [&](auto m) { messages.push_back(m); });

  // Anything but the release command leaves it a drive.
  ASSERT_TRUE(writeFileAtomically(controlFile, std::string(512, '\0')));
  loop.runFor(std::chrono::seconds(1));
  EXPECT_EQ(arrived.size(), 1u);
  // The command occupies bytes 502 to 509 of a 512-byte file. The literal has eight characters and
  // no zero among them, so replace swaps eight for eight and the size stays 512. The previous
  // write had the same size but only zeros, which shows that the content triggers the release.
  std::string command(512, '\0');
  command.replace(502, 8, "\x1B\x69\x61\x01\x1B\x69\x55\x66");
  ASSERT_TRUE(writeFileAtomically(controlFile, command));
  loop.runFor(std::chrono::seconds(1));
  EXPECT_THAT(messages, ElementsAre(platform::kUSBMessageServiceIsTerminated));
  ASSERT_EQ(arrived.size(), 2u);
  EXPECT_EQ(arrived[1]->productID(), StorageModeLabelPrinter::kPrinterProductID);
  platform::USBDeviceRequest again{0xA1, 0, 0, 0, sizeof reply, reply};
  ASSERT_EQ(arrived[1]->deviceRequest(again), platform::kUSBReturnSuccess);
  // The device ID starts after a two-byte length, hence the + 2. The buffer was zeroed at its
  // declaration, so the text is terminated.
  EXPECT_NE(std::string(reinterpret_cast<char*>(reply + 2)).find("MFG:Vantrel;CMD:PJL;MDL:LQ-500;"),
            std::string::npos);
  EXPECT_FALSE(fileExists(volumes.path("LQ-500")));
  EXPECT_THAT(served.log(), Contains("release lq500 from storage mode"));
}

TEST(SimulatorDnsSd, BrowsesSeeAnnouncementsAndWithdrawalsAndResolvesGiveTXTAndAddress) {
  Served served(shipped("wired-printer"));
  platform::simulator::SimDnsSd dnssd(served.channel());
  RunLoop& loop = RunLoop::current();
  std::vector<std::pair<std::string, std::uint32_t>> events;
  std::vector<platform::NetServiceRef> found;
  auto browse = dnssd.startBrowse("_pdl-datastream._tcp", [&](const platform::BrowseEvent& e) {
    events.emplace_back(e.service->name.value_or(""), e.flags);
    // Flags of 0 mark an arrival. A withdrawal comes through the same callback with the remove
    // flag and must not be added to the services found.
    if (e.flags == 0) found.push_back(e.service);
  });
  ASSERT_NE(browse, 0u);
  loop.runFor(std::chrono::milliseconds(500));
  ASSERT_EQ(found.size(), 2u);

  bool resolved = false;
  ASSERT_TRUE(dnssd.startResolve(found[0], [&](const platform::NetServiceRef& s, bool error) {
    // Set only when the resolve ended without an error and brought both the TXT data and an
    // address, so the single flag covers all three.
    resolved = !error && s->txtData && !s->addresses.empty();
  }));
  loop.runFor(std::chrono::milliseconds(300));
  EXPECT_TRUE(resolved);
  const platform::SocketAddress& address = found[0]->addresses.at(0);
  EXPECT_EQ(address.port, 9100);
  EXPECT_THAT(address.address, ElementsAre(127, 0, 0, 31));
  std::string txt(found[0]->txtData->begin(), found[0]->txtData->end());
  EXPECT_NE(txt.find("usb_MDL=ZX-310"), std::string::npos);

  ASSERT_TRUE(
      platform::simulator::call<wire::Withdraw>(served.channel(), {.name = "zx310-wireless"}));
  loop.runFor(std::chrono::milliseconds(600));
  EXPECT_THAT(events, Contains(std::make_pair(std::string("Vantrel ZX-310 wireless"),
                                              platform::kNetServiceFlagRemove)));
  dnssd.stopBrowse(browse);
  // The announcement that follows would reach a browse that was still running, just as the
  // withdrawal did, so an unchanged count shows that stopping took effect.
  std::size_t seen = events.size();
  platform::simulator::call<wire::Announce>(served.channel(), {.name = "zx310-wireless"});
  loop.runFor(std::chrono::milliseconds(600));
  EXPECT_EQ(events.size(), seen);  // nothing after the browse stopped
}

TEST(SimulatorSystem, TheInstallerAndMountsTakeTheScenarioTimeAndAreRecorded) {
  Served served(shipped("demo"));
  platform::simulator::SimSystem system(served.channel());
  FakeClock fake;
  system.runPackageInstaller("/media/disc/Drivers/driver.deb");
  system.mountDiskImage("/tmp/FWUpdate.dmg", "/tmp/mount");
  EXPECT_TRUE(system.openURL("https://www.vantrel.example/thanks/?"));
  EXPECT_EQ(system.osVersion(), "12");
  EXPECT_FALSE(system.isApplicationInstalled("com.vantrel.PixOra"));
  // The installer and the mount each wait two seconds on the clock, as the scenario sets. Opening
  // the URL and the two queries add no sleep.
  EXPECT_THAT(fake.sleeps(), ElementsAre(std::chrono::seconds(2), std::chrono::seconds(2)));
  EXPECT_THAT(served.log(), ElementsAre("install /media/disc/Drivers/driver.deb",
                                        "mount /tmp/FWUpdate.dmg /tmp/mount",
                                        "open https://www.vantrel.example/thanks/?"));
}

TEST(SimulatorPrintQueues, TheSchedulerKeepsAMachinesQueueAndRecordsTheQueuesAdded) {
  Scenario scenario = shipped("demo");
  // The preset queue has the name a ZX-120 would get but another printer's serial number, which
  // forces the name clash tested below.
  scenario.printQueues = {{"Vantrel_ZX-120", "usb://Vantrel/ZX-120?serial=OLD"}};
  Served served(std::move(scenario));
  platform::simulator::SimPrintQueues scheduler(served.channel());
  platform::PrintQueues* previous = platform::setPrintQueues(&scheduler);
  const std::string uri = "dnssd://Vantrel%20ZX-310._pdl-datastream._tcp.local./?bidi";
  platform::PrintQueueSetupResult added = platform::setUpPrintQueue(
      uri, "Vantrel ZX-310", "Room 2", "/usr/share/ppd/vantrel/Vantrel-ZX.ppd");
  platform::PrintQueueSetupResult kept = platform::setUpPrintQueue(
      uri, "Vantrel ZX-310", "Room 2", "/usr/share/ppd/vantrel/Vantrel-ZX.ppd");
  // Another ZX-120 than the one that has the queue of that name.
  platform::PrintQueueSetupResult second =
      platform::setUpPrintQueue("usb://Vantrel/ZX-120?serial=NEW", "Vantrel ZX-120", "",
                                "/usr/share/ppd/vantrel/Vantrel-ZX.ppd");
  platform::PrintQueueSetupResult refused =
      platform::setUpPrintQueue("usb://Vantrel/LQ-500?serial=1", "Vantrel LQ-500", "", "");
  platform::setPrintQueues(previous);
  // The first call turns the space in the name into an underscore and adds the queue. The second
  // finds a queue with the same URI and keeps it. For the ZX-120 the name is taken by a different
  // URI, so it gets the suffix _2.
  EXPECT_TRUE(added.ok() && !added.existed && added.queueName == "Vantrel_ZX-310") << added.message;
  EXPECT_TRUE(kept.ok() && kept.existed && kept.queueName == "Vantrel_ZX-310") << kept.message;
  EXPECT_EQ(second.queueName, "Vantrel_ZX-120_2");
  EXPECT_EQ(refused.status, platform::PrintQueueStatus::Refused);
  // Two lines for four calls: neither the queue that was kept nor the refused one is recorded as
  // added.
  EXPECT_THAT(served.log(),
              ElementsAre("print-queue add Vantrel_ZX-310 " + uri +
                              " /usr/share/ppd/vantrel/Vantrel-ZX.ppd",
                          "print-queue add Vantrel_ZX-120_2 usb://Vantrel/ZX-120?serial=NEW "
                          "/usr/share/ppd/vantrel/Vantrel-ZX.ppd"));
}

TEST(SimulatorPrintQueues, ASchedulerThatIsDownAddsNothing) {
  Scenario scenario = shipped("demo");
  scenario.printSchedulerDown = true;
  Served served(std::move(scenario));
  platform::simulator::SimPrintQueues scheduler(served.channel());
  platform::PrintQueues* previous = platform::setPrintQueues(&scheduler);
  platform::PrintQueueSetupResult r =
      platform::setUpPrintQueue("usb://Vantrel/ZX-120?serial=1", "Vantrel ZX-120", "",
                                "/usr/share/ppd/vantrel/Vantrel-ZX.ppd");
  platform::setPrintQueues(previous);
  EXPECT_EQ(r.status, platform::PrintQueueStatus::SchedulerDown);
  EXPECT_THAT(served.log(), ElementsAre());
}

TEST(SimulatorWiFi, TheHostsNetworkAndTheMachinesSetupAccessPoint) {
  Served served(shipped("wireless-printer"));
  platform::simulator::SimWiFi wifi(served.channel());
  platform::WiFi* previous = platform::setWiFi(&wifi);
  EXPECT_EQ(VTWiFiInfoOfMac().getWiFiInformationForWLANAssistant(),
            (Dict{{"SSID", "HomeNet"},
                  {"Authentication", "WPAWPA2"},
                  {"Encryption", "TKIP/AES"},
                  {"KeyMaterial", "correct horse"}}));

  const std::string setup = "DIRECT-35OLARNRPB";
  std::optional<std::vector<platform::WiFiNetwork>> seen =
      wifi.scan("wlan0", Data(setup.begin(), setup.end()));
  ASSERT_TRUE(seen && seen->size() == 1);
  EXPECT_FALSE(wifi.join("wlan0", seen->front(), "wrong key"));
  ASSERT_TRUE(wifi.join("wlan0", seen->front(), "Tq7WmRz4"));
  // A successful join moves the host to the setup network, and leaving it brings the host back to
  // its own. The second leave below fails because the host is no longer on a network it joined.
  EXPECT_EQ(wifi.currentNetwork("wlan0")->ssid, Data(setup.begin(), setup.end()));
  ASSERT_TRUE(wifi.leave("wlan0"));
  EXPECT_EQ(wifi.currentNetwork("wlan0")->ssid, Data({'H', 'o', 'm', 'e', 'N', 'e', 't'}));
  EXPECT_EQ(wifi.storedKey("wlan0"), "correct horse");
  EXPECT_FALSE(wifi.leave("wlan0"));
  wifi.requestJoin("wlan0", Data({'W', 'a', 'k', 'e'}), "abcd");
  platform::setWiFi(previous);

  std::vector<std::string> log = served.log();
  // Checked without regard to order or to other lines. The failed join is logged too, so the
  // search for keys below also covers the wrong one.
  EXPECT_THAT(log, IsSupersetOf(std::vector<std::string>{"wifi join " + setup + " failed",
                                                         "wifi join " + setup + " joined",
                                                         "wifi leave", "wifi request-join Wake"}));
  for (const std::string& line : log) {  // keys are never written to the request log
    for (const char* key : {"correct horse", "Tq7WmRz4", "wrong key", "abcd"})
      EXPECT_EQ(line.find(key), std::string::npos) << line;
  }

  // An empty scenario gives a host without Wi-Fi. Its scan returns no value at all, which callers
  // can tell apart from a scan that found no networks.
  Served offline(loadScenario(Dict{}));
  platform::simulator::SimWiFi none(offline.channel());
  EXPECT_TRUE(none.interfaces().empty());
  EXPECT_FALSE(none.scan("wlan0", std::nullopt));
}

}  // namespace
}  // namespace vt::sim
