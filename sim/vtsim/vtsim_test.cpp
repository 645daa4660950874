// The vtsim program: it serves a scenario until told to stop (by its control command or by
// SIGTERM), and its control command changes the machines and reads the request log.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/clock.h"
#include "foundation/files.h"
#include "foundation/process.h"
#include "foundation/test_folder.h"
#include "platform/http.h"
#include "platform/simulator/sim_channel.h"
#include "platform/simulator/sim_requests.h"

namespace vt {
namespace {

const std::string kScenario = std::string(SCENARIOS_DIR) + "/demo.plist";

// vtsim serving the demo scenario at a socket of the folder.
class Vtsim {
 public:
  explicit Vtsim(const TestFolder& folder) : socket(folder.path("vtsim.sock")) {
    pid = startProcess(VTSIM_PATH, {"serve", kScenario, socket});
    for (int i = 0; pid && i < 500 && !ready(); ++i)
      clock().sleepFor(std::chrono::milliseconds(10));
  }
  bool ready() const {
    return platform::simulator::call<platform::simulator::wire::Ping>(
               platform::simulator::SimChannel(socket))
        .has_value();
  }
  // Pings until vtsim answers, for a few seconds at most.
  bool answersAgain() const {
    for (int i = 0; i < 500; ++i) {
      if (ready()) return true;
      clock().sleepFor(std::chrono::milliseconds(10));
    }
    return false;
  }
  // A client's socket connected to vtsim (a queue that cannot take it is asked again for a
  // moment); not connected when it stays full.
  int connectRaw() const {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socket.data(), socket.size());
    for (int attempt = 0; attempt < 20; ++attempt) {
      if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 || errno != EAGAIN) break;
      clock().sleepFor(std::chrono::milliseconds(5));
    }
    return fd;
  }
  ProcessResult ctl(const std::vector<std::string>& words, std::string& output) const {
    std::vector<std::string> arguments{"ctl", socket};
    arguments.insert(arguments.end(), words.begin(), words.end());
    return runProcessCapturingOutput(VTSIM_PATH, arguments, output);
  }

  std::string socket;
  std::optional<pid_t> pid;
};

TEST(Vtsim, TheControlCommandChangesTheMachinesAndReadsTheLogThenStopsIt) {
  TestFolder folder;
  Vtsim vtsim(folder);
  ASSERT_TRUE(vtsim.ready());
  struct Case {
    std::vector<std::string> words;
    int status;
  };
  // "nosuch" reaches the simulator, which answers with an error, hence 1. The last three end in
  // the client with 2: "plug" lacks its name, "log" has one too many, and "reboot" is not in the
  // command table.
  const Case cases[] = {
      {{"unplug", "zx120"}, 0},
      {{"plug", "zx120"}, 0},
      {{"withdraw", "zx310-wired"}, 0},
      {{"announce", "zx310-wired"}, 0},
      {{"plug", "nosuch"}, 1},
      {{"plug"}, 2},
      {{"log", "extra"}, 2},
      {{"reboot", "zx120"}, 2},
  };
  std::string output;
  for (const Case& c : cases) {
    EXPECT_EQ(vtsim.ctl(c.words, output).exitStatus, c.status) << c.words[0];
  }
  ASSERT_EQ(vtsim.ctl({"log"}, output).exitStatus, 0);
  // The log holds the accepted changes in order; neither the refused plug of "nosuch" nor the log
  // request itself shows up.
  EXPECT_EQ(
      output,
      "ctl unplug zx120\nctl plug zx120\nctl withdraw zx310-wired\nctl announce zx310-wired\n");

  ASSERT_EQ(vtsim.ctl({"stop"}, output).exitStatus, 0);
  ProcessResult served = waitProcess(*vtsim.pid);
  EXPECT_TRUE(served.exitedNormally());
  EXPECT_EQ(served.exitStatus, 0);
  EXPECT_EQ(vtsim.ctl({"log"}, output).exitStatus, 1);  // no simulator there any more
}

// The address a control command word names, without its line end; empty when it fails.
std::string serverURL(const Vtsim& vtsim, const std::string& word) {
  std::string output;
  if (vtsim.ctl({word}, output).exitStatus != 0 || output.empty()) return "";
  return output.substr(0, output.size() - 1);
}

TEST(Vtsim, TellsWhereItsHTTPServersListenAndLogsWhatTheyAreAsked) {
  TestFolder folder;
  Vtsim vtsim(folder);
  ASSERT_TRUE(vtsim.ready());
  std::string firmware = serverURL(vtsim, "firmware-server");
  std::string analytics = serverURL(vtsim, "analytics-server");
  // MatchesRegex has to match the whole text, so a leftover line end or a second line would fail
  // here. The port is left open as digits.
  EXPECT_THAT(firmware, ::testing::MatchesRegex(
                            "http://127\\.0\\.0\\.1:[0-9]+/ZOR_NOTICE/version\\.asmx/notice"));
  EXPECT_THAT(analytics, ::testing::MatchesRegex("http://127\\.0\\.0\\.1:[0-9]+/v1/"));

  platform::HttpRequest get;
  get.url = firmware;
  EXPECT_EQ(platform::httpPerform(get).status, 200);
  platform::HttpRequest upload;
  upload.method = "POST";
  upload.url = analytics;
  upload.body = "{\"a\":1}\n{\"b\":2}\n";
  EXPECT_EQ(platform::httpPerform(upload).status, 200);
  std::string output;
  ASSERT_EQ(vtsim.ctl({"log"}, output).exitStatus, 0);
  EXPECT_EQ(output, "firmware GET /ZOR_NOTICE/version.asmx/notice\nanalytics POST /v1/ 2 lines\n");
  EXPECT_EQ(vtsim.ctl({"firmware-server", "extra"}, output).exitStatus, 2);
  ASSERT_EQ(vtsim.ctl({"stop"}, output).exitStatus, 0);
  EXPECT_EQ(waitProcess(*vtsim.pid).exitStatus, 0);
}

TEST(Vtsim, EndsOnSIGTERMAndRefusesWhatItCannotServe) {
  TestFolder folder;
  Vtsim vtsim(folder);
  ASSERT_TRUE(vtsim.ready());
  // The handler calls stop() and run() returns, so the process exits by itself with 0 instead of
  // being killed by the signal; exitedNormally() tells the two apart.
  ASSERT_EQ(::kill(*vtsim.pid, SIGTERM), 0);
  ProcessResult served = waitProcess(*vtsim.pid);
  EXPECT_TRUE(served.exitedNormally());
  EXPECT_EQ(served.exitStatus, 0);

  struct Case {
    std::vector<std::string> arguments;
    int status;
  };
  // An unreadable plist and a socket path that cannot be listened at pass the argument check and
  // fail in serve() with 1. Too few arguments end in usage() with 2.
  const Case cases[] = {
      {{"serve", folder.path("missing.plist"), folder.path("a.sock")}, 1},
      {{"serve", kScenario, folder.path("no/such/folder/a.sock")}, 1},
      {{"serve", kScenario}, 2},
      {{}, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runProcess(VTSIM_PATH, c.arguments).exitStatus, c.status)
        << (c.arguments.empty() ? "" : c.arguments.back());
  }
}

TEST(Vtsim, OutOfDescriptorsItRefusesConnectionsAndGoesOn) {
  TestFolder folder;
  // vtsim starts with few descriptors to spare; the limit is this process's again at once.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 48;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  Vtsim vtsim(folder);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  ASSERT_TRUE(vtsim.ready());

  // More silent clients than vtsim has descriptors for, held open while it runs short (a
  // connection its queue cannot take is asked again for a moment).
  std::vector<int> silent;
  for (int k = 0; k < 80; ++k) silent.push_back(vtsim.connectRaw());
  clock().sleepFor(std::chrono::milliseconds(200));
  for (int fd : silent) ::close(fd);
  // Once they are gone, vtsim answers again.
  EXPECT_TRUE(vtsim.answersAgain());
  std::string output;
  EXPECT_EQ(vtsim.ctl({"stop"}, output).exitStatus, 0);
  EXPECT_TRUE(waitProcess(*vtsim.pid).exitedNormally());
}

// A number from vtsim's /proc status ("Threads", "VmRSS" in KiB); -1 when it is not there.
long statusNumber(pid_t pid, const std::string& name) {
  std::optional<std::string> status = readFile("/proc/" + std::to_string(pid) + "/status");
  std::size_t at = status ? status->find("\n" + name + ":") : std::string::npos;
  if (at == std::string::npos) return -1;
  return std::strtol(status->c_str() + at + name.size() + 2, nullptr, 10);
}

// vtsim's thread count once it has stopped changing for a moment (its HTTP servers start their
// thread pools after it answers).
long settledThreads(pid_t pid) {
  long last = statusNumber(pid, "Threads");
  for (int unchanged = 0, i = 0; unchanged < 10 && i < 500; ++i) {
    clock().sleepFor(std::chrono::milliseconds(20));
    long now = statusNumber(pid, "Threads");
    unchanged = now == last ? unchanged + 1 : 0;
    last = now;
  }
  return last;
}

TEST(Vtsim, ServesABoundedNumberOfConnectionsAndHoldsOnlyTheBytesThatArrived) {
  TestFolder folder;
  Vtsim vtsim(folder);
  ASSERT_TRUE(vtsim.ready());
  // Idle after a first answer, once whatever starts with it (and a sanitizer's own threads) runs.
  ASSERT_TRUE(vtsim.answersAgain());
  const long idleThreads = settledThreads(*vtsim.pid);  // its HTTP servers' included
  const long idleResidentKiB = statusNumber(*vtsim.pid, "VmRSS");
  ASSERT_GT(idleThreads, 0);
  ASSERT_GT(idleResidentKiB, 0);
  // Clients that each announce the longest frame and send only a little of it, then wait:
  // more than it serves at once, as many more as its listening queue holds.
  const std::string start = std::string("\x00\x40\x00\x00", 4) + std::string(1024, ' ');
  std::vector<int> clients;
  for (int k = 0; k < platform::simulator::kMaxServedConnections + 16; ++k) {
    int fd = vtsim.connectRaw();
    (void)::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
    clients.push_back(fd);
  }
  clock().sleepFor(std::chrono::milliseconds(200));
  // A thread for each served connection, and a few that come and go (a sanitizer's own): far
  // fewer than a thread for each client.
  EXPECT_LE(statusNumber(*vtsim.pid, "Threads"),
            idleThreads + platform::simulator::kMaxServedConnections + 8);
  // Reserved by the announced sizes, the served connections alone would hold 256 MiB more; what
  // arrived is a few KiB each, beside a thread's stack (larger under a sanitizer).
  long residentKiB = statusNumber(*vtsim.pid, "VmRSS");
  EXPECT_GT(residentKiB, 0);
  EXPECT_LT(residentKiB - idleResidentKiB, 128 * 1024);
  for (int fd : clients) ::close(fd);
  EXPECT_TRUE(vtsim.answersAgain());
  std::string output;
  EXPECT_EQ(vtsim.ctl({"stop"}, output).exitStatus, 0);
  EXPECT_TRUE(waitProcess(*vtsim.pid).exitedNormally());
}

TEST(Vtsim, SIGTERMEndsItWhileAClientHoldsAConnection) {
  TestFolder folder;
  Vtsim vtsim(folder);
  ASSERT_TRUE(vtsim.ready());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, vtsim.socket.data(), vtsim.socket.size());
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_TRUE(vtsim.ready());  // answered after the silent one, which is being served
  ASSERT_EQ(::kill(*vtsim.pid, SIGTERM), 0);
  // The client is still open here: closing it before the wait would end its connection and hide a
  // server that cannot stop while one is held.
  ProcessResult served = waitProcess(*vtsim.pid);
  EXPECT_TRUE(served.exitedNormally());
  ::close(fd);
}

}  // namespace
}  // namespace vt
