#include "gui/single_instance.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <chrono>

#include "foundation/run_loop.h"
#include "foundation/test_folder.h"

namespace vt::gui {
namespace {

using std::chrono::milliseconds;

// A second start finds the first, asks it to the front and is told to end; the first stays the
// one copy. The socket is its user's only; once the first is gone, a new start is the first again.
TEST(SingleInstance, ASecondStartBringsTheFirstToTheFrontInsteadOfRunning) {
  TestFolder runtime;
  ASSERT_EQ(chmod(runtime.root().c_str(), 0700), 0);
  setenv("XDG_RUNTIME_DIR", runtime.root().c_str(), 1);
  const std::string key = "com.vantrel.LumoraOSX";
  int activations = 0;
  {
    SingleInstance first(key, [&] { ++activations; });
    EXPECT_FALSE(first.anotherIsRunning());
    std::string path = SingleInstance::socketPath(key);
    EXPECT_EQ(path, runtime.root() + "/com.vantrel.LumoraOSX.instance");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u);

    SingleInstance second(key, [] { ADD_FAILURE() << "the second copy was asked to the front"; });
    EXPECT_TRUE(second.anotherIsRunning());
    for (int i = 0; i < 200 && activations == 0; ++i) RunLoop::main().runFor(milliseconds(5));
    EXPECT_EQ(activations, 1);
  }
  SingleInstance again(key, nullptr);
  EXPECT_FALSE(again.anotherIsRunning());
  // A key is never a path: its other characters become "_".
  EXPECT_EQ(SingleInstance::socketPath("../x y"), runtime.root() + "/_.._x_y.instance");
  unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace vt::gui
