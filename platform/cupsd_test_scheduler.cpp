/*
 * Runs a private cupsd for tests, with its configuration, spool, state and logs under one folder
 * and a socket there as its address. The constructor does all the work in order: folders,
 * configuration files, process, then polling until lpstat sees the scheduler. A step that fails
 * leaves its reason in error_ and ends the construction without throwing. The destructor stops the
 * process if one was started.
 */
#include "platform/cupsd_test_scheduler.h"

#include <signal.h>

#include <chrono>

#include "foundation/clock.h"
#include "foundation/files.h"
#include "foundation/process.h"

namespace vt::platform {
namespace {

using namespace std::chrono_literals;

constexpr auto kStartLimit = 15s;
constexpr auto kPollPause = 50ms;

}  // namespace

// The socket path is built from folder_, so folder_ has to be initialized before socket_.
CupsdTestScheduler::CupsdTestScheduler(Options options) : socket_(folder_.path("cups.sock")) {
  for (const char* sub : {"etc/ppd", "etc/ssl", "spool/tmp", "cache", "state/certs", "log"}) {
    if (!makeDirectories(folder_.path(sub), 0755)) {
      error_ = "no scheduler folders";
      return;
    }
  }
  // Only the programs and data files of the installed CUPS, ServerBin and DataDir, lie outside the
  // folder.
  std::string files = "ServerRoot " + folder_.path("etc") + "\nRequestRoot " +
                      folder_.path("spool") + "\nTempDir " + folder_.path("spool/tmp") +
                      "\nCacheDir " + folder_.path("cache") + "\nStateDir " +
                      folder_.path("state") + "\nServerKeychain " + folder_.path("etc/ssl") +
                      "\nAccessLog " + folder_.path("log/access_log") + "\nErrorLog " +
                      folder_.path("log/error_log") + "\nPageLog " + folder_.path("log/page_log") +
                      "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice No\n"
                      "Sandboxing Relaxed\nSystemGroup root\n";
  std::string config = "Listen " + socket_ +
                       "\nBrowsing No\nBrowseLocalProtocols none\nWebInterface No\nLogLevel info\n"
                       "DefaultAuthType None\n"
                       "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n";
  // Adding or changing a queue then requires a user who is not expected to exist, while other
  // operations stay open.
  if (options.denyAddingQueues) {
    config +=
        "<Policy default>\n  <Limit CUPS-Add-Modify-Printer>\n    AuthType Default\n    Require "
        "user no-such-user\n"
        "  </Limit>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
  }
  if (!writeFileAtomically(folder_.path("etc/cups-files.conf"), files) ||
      !writeFileAtomically(folder_.path("etc/cupsd.conf"), config)) {
    error_ = "cannot write the scheduler configuration";
    return;
  }
  // With -f cupsd stays in the foreground, so this pid is the scheduler itself and the destructor
  // can signal and collect it.
  cupsd_ = startProcess("/usr/sbin/cupsd", {"-f", "-c", folder_.path("etc/cupsd.conf"), "-s",
                                            folder_.path("etc/cups-files.conf")});
  if (!cupsd_) {
    error_ = "cupsd could not start (is cups-daemon installed?)";
    return;
  }
  TimePoint deadline = clock().now() + kStartLimit;
  while (lpstat({"-r"}).find("scheduler is running") == std::string::npos) {
    // Checked after a failed try, so lpstat runs at least once. cupsd_ remains set on a timeout,
    // and the destructor still ends the process.
    if (clock().now() >= deadline) {
      error_ = "cupsd did not answer: " + errorLog();
      return;
    }
    clock().sleepFor(kPollPause);
  }
}

CupsdTestScheduler::~CupsdTestScheduler() {
  if (!cupsd_) return;
  kill(*cupsd_, SIGTERM);
  waitProcess(*cupsd_);
}

std::string CupsdTestScheduler::lpstat(const std::vector<std::string>& arguments) const {
  // -h points lpstat at this socket and not at the machine's own scheduler. The exit status is
  // dropped, so callers judge by the text.
  std::vector<std::string> all{"-h", socket_};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::string output;
  runProcessCapturingOutput("lpstat", all, output);
  return output;
}

std::string CupsdTestScheduler::errorLog() const {
  return readFile(folder_.path("log/error_log")).value_or("");
}

}  // namespace vt::platform
