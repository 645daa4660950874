#include "foundation/bundle.h"

#include <gtest/gtest.h>

#include "foundation/files.h"
#include "foundation/plist.h"
#include "foundation/test_folder.h"

namespace vt {
namespace {

TEST(Bundle, InfoAndResources) {
  TestFolder dir;
  ASSERT_TRUE(makeDirectories(dir.path("Prog/Resources")));
  ASSERT_TRUE(writePlistAtomically(dir.path("Prog/Info.plist"), Value(Dict{{"CFBundleName", "Prog"}})));
  ASSERT_TRUE(writePlistAtomically(dir.path("Prog/Resources/URLSetting.plist"), Value(Dict{})));
  Bundle::setMainPath(dir.path("Prog/"));
  const Bundle& b = Bundle::main();
  EXPECT_EQ(b.path(), dir.path("Prog"));
  EXPECT_EQ(b.infoDictionary().text("CFBundleName"), "Prog");
  EXPECT_EQ(b.pathForResource("URLSetting", "plist"), dir.path("Prog/Resources/URLSetting.plist"));
  EXPECT_EQ(b.pathForResource("pathInfo", "plist"), "");
  Bundle::setMainPath("");
  EXPECT_NE(Bundle::main().path(), dir.path("Prog"));
}

}  // namespace
}  // namespace vt
