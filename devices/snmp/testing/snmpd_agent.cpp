/*
 * Runs snmpd as a child process for the length of one object. The constructor writes the objects
 * file and the configuration into the private folder, starts the daemon and then probes it until
 * it answers; the destructor ends the process. A failure at any step leaves ready_ false instead
 * of throwing, so a test has to check ready() before it relies on the agent.
 */
#include "devices/snmp/testing/snmpd_agent.h"

#include <signal.h>

#include <array>
#include <chrono>

#include "devices/snmp/snmp_codec.h"
#include "foundation/files.h"
#include "foundation/process.h"
#include "platform/linux/posix_datagram.h"

namespace vt::testing {
namespace {

// When every probe waits in vain for its reply, the waits add up to 50 * 200 ms, or 10 seconds,
// before the agent counts as not ready.
constexpr int kProbes = 50;
constexpr std::chrono::milliseconds kProbeWait(200);

std::string configuration(const std::string& folder, const std::string& objectsFile,
                          const std::vector<AgentCommunity>& communities) {
  std::string conf = "[snmp] persistentDir " + folder + "/persist\n";
  conf += "agentxsocket " + folder + "/agentx\n";
  for (const AgentCommunity& c : communities) {
    conf += (c.writable ? "rwcommunity " : "rocommunity ") + c.name + " 127.0.0.0/8\n";
  }
  conf += "pass_persist .1.3.6.1.4.1.2435 " VT_SNMP_PASS_HANDLER " " + objectsFile + "\n";
  return conf;
}

// Writes the line format that the pass handler's readObjects parses. Values are not escaped, so
// one with a line break must be given as an octet object in hex.
std::string objectLines(const std::vector<AgentObject>& objects) {
  std::string lines;
  for (const AgentObject& o : objects) {
    lines += o.oid + (o.writable ? " rw " : " ro ") + o.type + " " + o.value + "\n";
  }
  return lines;
}

}  // namespace

SnmpdAgent::SnmpdAgent(std::string address, const std::vector<AgentObject>& objects,
                       const std::vector<AgentCommunity>& communities)
    : address_(std::move(address)) {
  // The folders and both files must exist before snmpd starts, since its command line and
  // configuration refer to them.
  const std::string& root = folder_.root();
  if (root.empty() || !makeDirectories(root + "/persist") || !makeDirectories(root + "/mibs") ||
      !writeFileAtomically(root + "/objects", objectLines(objects)) ||
      !writeFileAtomically(root + "/snmpd.conf",
                           configuration(root, root + "/objects", communities))) {
    return;
  }
  // -C: none of the system's configuration; -I -smux: no SMUX listener; an empty MIB folder.
  std::optional<pid_t> pid =
      startProcess("/usr/sbin/snmpd", {"-f", "-C", "-c", root + "/snmpd.conf", "-I", "-smux", "-M",
                                       root + "/mibs", "-m", "", "-Lf", root + "/snmpd.log", "-p",
                                       root + "/snmpd.pid", "udp:" + address_ + ":161"});
  if (!pid) return;
  pid_ = *pid;
  for (int probe = 0; probe < kProbes && !ready_; ++probe) ready_ = answersProbe();
}

SnmpdAgent::~SnmpdAgent() {
  // pid_ is still -1 when nothing was started, and kill(-1, ...) would signal every process this
  // one is allowed to signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Reaps the child. The body runs before the members are destroyed, so this comes before folder_
  // goes away.
  waitProcess(pid_);
}

std::string SnmpdAgent::log() const {
  return readFile(folder_.path("snmpd.log")).value_or("");
}

// A GetRequest for a name in the maker's subtree: any answer means snmpd and the handler are up.
bool SnmpdAgent::answersProbe() const {
  std::array<std::uint16_t, 8> arcs{1, 3, 6, 1, 4, 1, 2435, 0};
  oidm name{static_cast<std::uint16_t>(arcs.size()), static_cast<std::uint16_t>(arcs.size()),
            arcs.data()};
  VTSNMPPdu pdu;
  VTSNMPInitPdu(pdu, 1);
  pdu.requestId = 0x7FFF0000;  // the process counter stays untouched
  pdu.bindings[0].name = &name;
  std::array<std::uint8_t, kVTSNMPBufferSize> request{};
  std::uint16_t length = 0;
  if (VTSNMPEncodePdu(pdu, request.data(), request.size(), length) != kVTSNMPSuccess) return false;
  std::array<std::uint8_t, kVTSNMPMaxDatagram> reply{};
  std::size_t received = 0;
  platform::PosixDatagramExchange exchange;
  exchange.exchange(address_.c_str(), "161", std::span<const std::uint8_t>(request.data(), length),
                    reply, kProbeWait, received);
  // Neither the outcome nor the reply's content is checked: an SNMP error reply also shows that
  // the agent is up.
  return received > 0;
}

}  // namespace vt::testing
