// vtdiag snmp as a technician runs it, against net-snmp's snmpd on 127.0.0.63 and a recording
// peer on 127.0.0.64.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/snmp/testing/ber_builder.h"
#include "devices/snmp/testing/snmpd_agent.h"
#include "devices/snmp/testing/udp_responder.h"
#include "foundation/files.h"
#include "foundation/plist.h"
#include "foundation/test_folder.h"

// Runs the snmp subcommand as a child process and checks status, standard output and standard
// error separately. The VtdiagSNMP tests talk to a real snmpd that holds one read-only and one
// writable object. The argument tests need no agent, and the last test uses a recording peer to
// look at the bytes sent. The vtdiag() helper carries all of them: it blocks until the program has
// ended and then reads what it wrote.
extern char** environ;

namespace {

using namespace vt::testing;

constexpr const char* kAgent = "127.0.0.63";
constexpr const char* kPeer = "127.0.0.64";
const std::string kModel = "1.3.6.1.4.1.2435.99.1.1.0";
const std::string kSetting = "1.3.6.1.4.1.2435.99.2.1.0";

// A status of -1 means that the program did not start or was ended by a signal.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs vtdiag with its standard output and error kept apart.
Outcome vtdiag(const std::vector<std::string>& arguments) {
  vt::TestFolder folder;
  std::vector<char*> argv{const_cast<char*>(VTDIAG_PATH)};
  // argv only points into the caller's strings, which stay alive until the child has been waited
  // for.
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptors 1 and 2 go to files of their own, in a folder made for this call, so one run's
  // output cannot mix with another's.
  posix_spawn_file_actions_addopen(&actions, 1, folder.path("out").c_str(), O_WRONLY | O_CREAT,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, folder.path("err").c_str(), O_WRONLY | O_CREAT,
                                   0600);
  pid_t pid = 0;
  Outcome run;
  if (posix_spawn(&pid, VTDIAG_PATH, &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    // Both files are complete only once the child has ended, so this wait has to come before they
    // are read.
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = vt::readFile(folder.path("out")).value_or("");
  run.err = vt::readFile(folder.path("err")).value_or("");
  return run;
}

class VtdiagSNMP : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(agent_.ready()) << agent_.log(); }
  // The flag after each object's name tells whether it may be written: kModel may not, kSetting
  // may. The community is the one a run without --partner sends. Each test gets a new fixture, so
  // a value written in one does not show in the next.
  SnmpdAgent agent_{kAgent,
                    {{kModel, false, "string", "VT-1000 series"}, {kSetting, true, "integer", "3"}},
                    {{"rerariza", true}}};
};

TEST_F(VtdiagSNMP, GetPrintsTheResultAsAPropertyList) {
  Outcome run = vtdiag({"snmp", "get", kAgent, kModel + ":2", kSetting + ":1"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Type 2 comes back as text and type 1 as a number, so the setting must equal 3 and not "3".
  EXPECT_EQ(vt::parsePlist(run.out),
            vt::Value(vt::Dict{{kModel, "VT-1000 series"}, {kSetting, vt::Value(3)}}));
}

TEST_F(VtdiagSNMP, SetWritesAndTellsWhetherTheMachineAccepted) {
  Outcome accepted = vtdiag({"snmp", "set", kAgent, kSetting, "1", "9"});
  EXPECT_EQ(accepted.status, 0);
  EXPECT_EQ(accepted.out, "accepted\n");
  // Reading the object back shows that the 3 it started with really became 9, not just that the
  // program said so.
  EXPECT_EQ(vt::parsePlist(vtdiag({"snmp", "get", kAgent, kSetting + ":1"}).out),
            vt::Value(vt::Dict{{kSetting, vt::Value(9)}}));

  Outcome refused = vtdiag({"snmp", "set", "--tries", "1", kAgent, kModel, "2", "read-only"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "refused\n");
}

TEST_F(VtdiagSNMP, GetWithoutResultSaysWhy) {
  Outcome missing = vtdiag({"snmp", "get", kAgent, "1.3.6.1.4.1.2435.99.9.9.0:2"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "no result\n");
  Outcome unreachable = vtdiag({"snmp", "get", "localhost", kModel + ":2"});
  EXPECT_EQ(unreachable.status, 1);
  // Both failures end with status 1; only the text on standard error tells an agent without the
  // object from a failed connection.
  EXPECT_EQ(unreachable.err, "connection error\n");
}

TEST(VtdiagSNMPArguments, BadArgumentsGiveTheUsageStatus) {
  std::vector<std::vector<std::string>> cases = {
      {"snmp"},
      {"snmp", "walk", kAgent},
      {"snmp", "get", kAgent},
      {"snmp", "get", kAgent, "1.3.6.1"},
      {"snmp", "get", "--tries", "2", kAgent, "1.3.6.1:2"},
      {"snmp", "set", kAgent, "1.3.6.1", "1"},
      {"snmp", "set", kAgent, "1.3.6.1", "1", "many"},
      {"snmp", "set", "--tries", "x", kAgent, "1.3.6.1", "2", "text"},
  };
  // Object identifiers with typos that the controller would send to another object.
  for (const char* typo : {"1.3.6.1.65536", "....", "1.3..6", ".1.3.6", "1.3.6.", "1.3.6.x",
                           "1.3.-6", "1.3.+6", " 1.3.6", "1", ""}) {
    // The type, and for set the value 5, are valid, so the identifier alone can cause the refusal.
    // For example 65536 is above the largest arc, "1" is a single arc, and "+6" has a sign that
    // std::from_chars does not take.
    cases.push_back({"snmp", "get", kAgent, std::string(typo) + ":2"});
    cases.push_back({"snmp", "set", kAgent, typo, "1", "5"});
  }
  for (const std::vector<std::string>& arguments : cases) {
    std::string line;
    for (const std::string& a : arguments) line += a + " ";
    EXPECT_EQ(vtdiag(arguments).status, 2) << line;
  }
}

TEST(VtdiagSNMPRequests, EachRunStartsAtRequestIdZeroWithTheChosenCommunity) {
  // The peer echoes the request's id and first object name with the text "ok", which is enough for
  // a get to succeed.
  UdpResponder peer(kPeer, [](const vt::Data& request, int) {
    ReceivedRequest asked = decodeRequest(request);
    return std::vector<CraftedReply>{{berMessage(
        asked.requestId, 0, 0, {berBinding(berOid(asked.names.at(0)), berOctets("ok"))})}};
  });
  ASSERT_TRUE(peer.bound());
  EXPECT_EQ(vtdiag({"snmp", "get", "--partner", kPeer, kModel + ":2"}).status, 0);
  EXPECT_EQ(vtdiag({"snmp", "get", kPeer, kModel + ":2"}).status, 0);
  std::vector<vt::Data> requests = peer.requests();
  // One request for each run: neither was repeated.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(decodeRequest(requests[0]).community, "dururod");
  EXPECT_EQ(decodeRequest(requests[1]).community, "rerariza");
  for (const vt::Data& request : requests) {
    ReceivedRequest asked = decodeRequest(request);
    // Each run is a new process, so the second does not continue the first one's numbering.
    EXPECT_EQ(asked.requestId, 0u);
    auto at =
        request.begin() + static_cast<long>(9 + asked.community.size());  // after the PDU's header
    // The 9 bytes are the message's tag and length (2), the version (3), the community's tag and
    // length (2) and the PDU's tag and length (2). A community of 7 characters thus puts the
    // request id at offset 16, where it must be a one-byte integer 0.
    EXPECT_EQ(vt::Data(at, at + 3), (vt::Data{0x02, 0x01, 0x00}));
  }
}

}  // namespace
