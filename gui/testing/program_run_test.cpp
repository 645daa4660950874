// The end-to-end harness ends what a run leaves behind: the launched program and every program
// it started, whether the launched one still runs or has ended already.

#include "gui/testing/program_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>

#include "foundation/files.h"
#include "foundation/plist.h"
#include "foundation/test_folder.h"

namespace vt::e2e {
namespace {

// Whether the process still runs (an ended one that nobody has collected yet counts as ended).
bool running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

pid_t pidIn(const std::string& path) {
  pid_t pid = 0;
  ProgramRun::waitFor([&] {
    std::ifstream in(path);
    return static_cast<bool>(in >> pid);
  }, std::chrono::seconds(10));
  return pid;
}

// A medium with two bundles whose program starts a program of its own that would run for five
// minutes and writes its process id into the file named by its argument; with "stay" the
// launched program waits as well.
std::string mediumWithAStartingProgram(const TestFolder& folder) {
  for (const char* name : {"Starter", "Other"}) {
    const std::string bundle = folder.path(std::string("medium/") + name);
    makeDirectories(bundle + "/Resources");
    writePlistAtomically(bundle + "/Info.plist", Dict{{"CFBundleExecutable", "starter"}});
    writeFileAtomically(bundle + "/starter",
                        "#!/bin/sh\nsleep 300 &\necho $! > \"$1.tmp\"\nmv \"$1.tmp\" \"$1\"\n"
                        "[ \"$2\" = stay ] && sleep 300\nexit 0\n",
                        0755);
  }
  return folder.path("medium");
}

// The run's own program, or another one of the medium that the test launched beside it (the
// same ending of its group).
TEST(ProgramRun, EndsTheProgramsTheLaunchedOneStartedWhetherItRunsOrNot) {
  TestFolder folder;
  const std::string medium = mediumWithAStartingProgram(folder);
  const std::string scenario = std::string(SCENARIOS_DIR) + "/no-machine.plist";
  struct Case {
    const char* what;
    bool other;
    bool stays;
  };
  for (const Case& c : {Case{"launched program ended", false, false},
                        Case{"launched program still runs", false, true},
                        Case{"other program ended", true, false}}) {
    SCOPED_TRACE(c.what);
    const bool other = c.other;
    const bool stays = c.stays;
    const std::string pidFile = folder.path(std::string(c.what) + ".pid");
    pid_t started = 0;
    {
      ProgramRun run(scenario, medium, "Starter");
      ASSERT_TRUE(run.simulatorReady());
      // It offers no test control: launch reports it gone or unreachable, so a program that
      // stays is given only a moment to offer one.
      std::vector<std::string> arguments{pidFile};
      if (stays) arguments.push_back("stay");
      const Duration limit = stays ? Duration(std::chrono::seconds(1)) : std::chrono::seconds(30);
      if (other) {
        run.prepareBundle("Other");
        EXPECT_FALSE(run.launchOf("Other", arguments, limit));
      } else {
        EXPECT_FALSE(run.launch(arguments, limit));
      }
      started = pidIn(pidFile);
      ASSERT_GT(started, 0);
      ASSERT_TRUE(running(started));
      if (!stays) {
        ASSERT_TRUE(other ? run.waitForExitOf("Other") : run.waitForExit());
      }
    }
    EXPECT_TRUE(ProgramRun::waitFor([&] { return !running(started); }, std::chrono::seconds(10)));
    if (running(started)) ::kill(started, SIGKILL);
  }
}

}  // namespace
}  // namespace vt::e2e
