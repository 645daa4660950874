#pragma once
// A real net-snmp snmpd for tests, on one loopback address and port 161, serving the maker's
// objects (the subtree 1.3.6.1.4.1.2435) through our pass_persist handler. Its configuration,
// pid file, log and persistent folder live in a private temporary folder; nothing of /etc/snmp is
// read. It is stopped when the agent object ends. Needs root (port 161).

#include <sys/types.h>

#include <string>
#include <vector>

#include "foundation/test_folder.h"

namespace vt::testing {

struct AgentObject {
  std::string oid;    // "1.3.6.1.4.1.2435.2.3.9.1.1.7.0"
  bool writable;      // sets are accepted and kept while the agent runs
  std::string type;   // integer, string, octet, counter, gauge or timeticks
  std::string value;  // the number, the text, or for octet the bytes in hex ("41 00 ff")
};

struct AgentCommunity {
  std::string name;
  bool writable;
};

class SnmpdAgent {
 public:
  SnmpdAgent(std::string address, const std::vector<AgentObject>& objects,
             const std::vector<AgentCommunity>& communities = {{"rerariza", true},
                                                               {"dururod", true}});
  ~SnmpdAgent();
  SnmpdAgent(const SnmpdAgent&) = delete;
  SnmpdAgent& operator=(const SnmpdAgent&) = delete;

  // Whether snmpd answered a probe after starting.
  bool ready() const { return ready_; }
  const std::string& address() const { return address_; }
  // snmpd's own log, for the messages of failing tests.
  std::string log() const;

 private:
  bool answersProbe() const;

  TestFolder folder_;
  std::string address_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

}  // namespace vt::testing
