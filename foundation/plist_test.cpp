#include "foundation/plist.h"

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/files.h"
#include "foundation/test_folder.h"

namespace vt {
namespace {

const Dict kSample{{"text", "a <b> & c"},   {"negative", -5},           {"big", std::int64_t{1} << 40},
                   {"real", 1.5},           {"flag", true},             {"data", Data{0, 1, 255}},
                   {"list", Array{"x", 2}}, {"nested", Dict{{"k", ""}}}};

TEST(Plist, XmlRoundTripKeepsEveryType) {
  auto back = parsePlist(toXmlPlist(Value(kSample)));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, Value(kSample));
}

TEST(Plist, ReadsBinaryPlists) {
  plist_t root = plist_new_dict();
  plist_dict_set_item(root, "a", plist_new_uint(1));
  plist_dict_set_item(root, "s", plist_new_string("text"));
  char* bin = nullptr;
  uint32_t len = 0;
  plist_to_bin(root, &bin, &len);
  auto v = parsePlist(std::string_view(bin, len));
  plist_to_bin_free(bin);
  plist_free(root);
  ASSERT_TRUE(v.has_value());
  ASSERT_TRUE(v->isDict());
  EXPECT_EQ(v->asDict()->integer("a"), 1);
  EXPECT_EQ(v->asDict()->text("s"), "text");
}

TEST(Plist, BrokenInputGivesNoValueAndEmptyDict) {
  TestFolder dir;
  std::string xml = toXmlPlist(Value(kSample));
  const std::string inputs[] = {"", "not a plist", xml.substr(0, xml.size() / 2), "bplist00\xff\xff",
                                "<?xml version=\"1.0\"?><plist><array><string>x</string></array></plist>"};
  for (const auto& input : inputs) {
    ASSERT_TRUE(writeFileAtomically(dir.path("f.plist"), input));
    EXPECT_TRUE(readPlistDict(dir.path("f.plist")).empty()) << input;
  }
  EXPECT_FALSE(readPlist(dir.path("missing.plist")).has_value());
  EXPECT_TRUE(readPlistDict(dir.path("missing.plist")).empty());
}

TEST(Plist, WriteReplacesALinkInsteadOfFollowingIt) {
  TestFolder dir;
  ASSERT_TRUE(writeFileAtomically(dir.path("target"), "precious"));
  ASSERT_EQ(symlink(dir.path("target").c_str(), dir.path("out.plist").c_str()), 0);
  ASSERT_TRUE(writePlistAtomically(dir.path("out.plist"), Value(Dict{{"k", 1}})));
  EXPECT_EQ(readFile(dir.path("target")), "precious");
  struct stat st;
  ASSERT_EQ(lstat(dir.path("out.plist").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(readPlistDict(dir.path("out.plist")).integer("k"), 1);
}

TEST(Plist, WriteIntoMissingFolderFails) {
  TestFolder dir;
  EXPECT_FALSE(writePlistAtomically(dir.path("no/such/folder/x.plist"), Value(Dict{})));
}

TEST(Plist, KeysOfANestedDictionaryInTheFilesOrder) {
  TestFolder folder;
  std::string path = folder.path("m.plist");
  ASSERT_TRUE(writeFileAtomically(path, R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>Models</key><dict><key>b-2</key><string/><key>C-3</key><string/><key>a-1</key><string/></dict>
  <key>Other</key><string>x</string>
</dict></plist>)"));
  EXPECT_EQ(readPlistDictKeysInFileOrder(path, "Models"), (std::vector<std::string>{"b-2", "C-3", "a-1"}));
  EXPECT_TRUE(readPlistDictKeysInFileOrder(path, "Other").empty());
  EXPECT_TRUE(readPlistDictKeysInFileOrder(path, "Missing").empty());
  EXPECT_TRUE(readPlistDictKeysInFileOrder(folder.path("none.plist"), "Models").empty());
}

}  // namespace
}  // namespace vt
