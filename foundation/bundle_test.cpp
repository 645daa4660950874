#include "foundation/bundle.h"

#include <gtest/gtest.h>
#include <unistd.h>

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
  // The trailing slash is there to be removed: the path below is expected without it.
  Bundle::setMainPath(dir.path("Prog/"));
  const Bundle& b = Bundle::main();
  EXPECT_EQ(b.path(), dir.path("Prog"));
  EXPECT_EQ(b.infoDictionary().text("CFBundleName"), "Prog");
  EXPECT_EQ(b.pathForResource("URLSetting", "plist"), dir.path("Prog/Resources/URLSetting.plist"));
  EXPECT_EQ(b.pathForResource("pathInfo", "plist"), "");
  Bundle::setMainPath("");
  EXPECT_NE(Bundle::main().path(), dir.path("Prog"));
}

TEST(Bundle, AResourceNameNeverLeadsOutOfTheResources) {
  TestFolder dir;
  ASSERT_TRUE(makeDirectories(dir.path("P/Resources")));
  ASSERT_TRUE(writeFileAtomically(dir.path("P/Resources/in.png"), "png"));
  ASSERT_TRUE(writeFileAtomically(dir.path("P/Info.plist"), "<plist/>"));
  ASSERT_TRUE(writeFileAtomically(dir.path("secret.png"), "not a resource"));
  ASSERT_EQ(::symlink(dir.path("secret.png").c_str(), dir.path("P/Resources/link.png").c_str()), 0);
  Bundle b(dir.path("P"));
  EXPECT_EQ(b.pathForResource("in", "png"), dir.path("P/Resources/in.png"));
  for (auto [name, type] : {std::pair{"../Info", "plist"}, {"../../secret", "png"}, {"in/../../Info", "plist"}})
    EXPECT_EQ(b.pathForResource(name, type), "") << name;
  // A link inside is the bundle's own packaging (a staged bundle links its resources).
  EXPECT_EQ(b.pathForResource("link", "png"), dir.path("P/Resources/link.png"));
}

TEST(Bundle, LocalizationsAreTheLprojFoldersSorted) {
  TestFolder dir;
  for (const char* folder : {"P/Resources/ja.lproj", "P/Resources/en.lproj", "P/Resources/Help"})
    ASSERT_TRUE(makeDirectories(dir.path(folder)));
  // This has the right suffix but is a file, so "fr" must be absent from the list.
  ASSERT_TRUE(writeFileAtomically(dir.path("P/Resources/fr.lproj"), "a file, not a folder"));
  EXPECT_EQ(Bundle(dir.path("P")).localizations(), (std::vector<std::string>{"en", "ja"}));
  // A bundle without a folder gives an empty list and does not throw.
  EXPECT_TRUE(Bundle(dir.path("none")).localizations().empty());
}

}  // namespace
}  // namespace vt
