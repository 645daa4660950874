/*
 * Tests reading and writing of property lists on XML text, hand-built binary lists and files in a
 * TestFolder. The helpers make inputs of an exact nesting depth or with chosen references, which
 * libplist's own writer could not be asked for. Limits are tried on both sides, at the last
 * accepted depth and one beyond it. LogCapture counts the lines logged while it lives, so the
 * tests also check that a refusal is reported once and a missing file not at all.
 */
#include "foundation/plist.h"

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/test_folder.h"
#include "foundation/utf8.h"

namespace vt {
namespace {

// A binary property list of the given objects (object 0 is the root), with 4-byte offsets and
// 4-byte references, written by hand: libplist's own writer recurses.
std::string binaryPlist(const std::vector<std::string>& objects) {
  // Big-endian, as the binary format stores its numbers. The casts keep the low byte of each
  // shift, so be64 can hand over the whole number for its lower half.
  auto be32 = [](std::uint64_t n) {
    return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                       static_cast<char>(n)};
  };
  auto be64 = [&](std::uint64_t n) { return be32(n >> 32) + be32(n); };
  std::string out = "bplist00";
  std::string table;
  for (const std::string& object : objects) {
    // Noted before the object is appended, so the table holds where each object starts; the first
    // is at 8, just after "bplist00".
    table += be32(out.size());
    out += object;
  }
  std::uint64_t tableOffset = out.size();
  out += table;
  // The 32-byte trailer: six unused bytes, the two widths of 4, then the object count, the root's
  // index 0 and the table's position (6 + 2 + 3 * 8).
  out += std::string(6, '\0') + "\x04\x04" + be64(objects.size()) + be64(0) + be64(tableOffset);
  return out;
}

// Must stay 4 bytes wide, the reference width binaryPlist writes in its trailer.
std::string ref(std::uint32_t n) {
  return {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n)};
}

// Arrays of one element nested `depth` deep around an empty array.
std::string binaryChain(std::uint32_t depth) {
  std::vector<std::string> objects;
  // 0xA1 marks an array of one item. A depth of 3 gives two of these and the closing 0xA0, three
  // arrays in all; k + 1 < depth avoids the wrap that depth - 1 would have at 0.
  for (std::uint32_t k = 0; k + 1 < depth; ++k) objects.push_back("\xA1" + ref(k + 1));
  objects.push_back("\xA0");
  return binaryPlist(objects);
}

// The string sits inside `depth` arrays, so with the plist element depth + 2 elements are open at
// once. At a limit of 64 that is 66, the most the XML check accepts.
std::string xmlChain(std::size_t depth) {
  std::string out = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
  for (std::size_t k = 0; k < depth; ++k) out += "<array>";
  out += "<string>x</string>";
  for (std::size_t k = 0; k < depth; ++k) out += "</array>";
  return out + "</plist>";
}

// One value of each type toNode handles, with the awkward ones among them: a negative number, one
// beyond 32 bits, markup characters and an empty string. Text with a CR would not fit here, as it
// reads back as data.
const Dict kSample{{"text", "a <b> & c"},   {"negative", -5},           {"big", std::int64_t{1} << 40},
                   {"real", 1.5},           {"flag", true},             {"data", Data{0, 1, 255}},
                   {"list", Array{"x", 2}}, {"nested", Dict{{"k", ""}}}};

TEST(Plist, XmlRoundTripKeepsEveryType) {
  auto back = parsePlist(toXmlPlist(Value(kSample)));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, Value(kSample));
}

// Whether a document holds only what XML 1.0 lets a document hold: UTF-8 of allowed characters,
// and no CR, which a parser would read back as LF.
bool wellFormedCharacters(const std::string& xml) {
  if (!isValidUTF8(xml)) return false;
  // The unsigned type matters: as a signed char, the bytes of a multi-byte character would be
  // negative and fail the test. CR is caught here too.
  for (unsigned char b : xml)
    if (b < 0x20 && b != '\t' && b != '\n') return false;
  // U+FFFE and U+FFFF are valid UTF-8 but not allowed in XML, so the check above lets them
  // through.
  return xml.find("\xEF\xBF\xBE") == std::string::npos &&
         xml.find("\xEF\xBF\xBF") == std::string::npos;
}

TEST(Plist, TextXmlCannotCarryIsWrittenAsDataAndKeepsItsBytes) {
  // Explicit lengths keep the text after a NUL, which a plain literal would lose: "cut\0short" is
  // 3 + 1 + 5 = 9 bytes.
  for (const std::string& text :
       {std::string("a\x01b"), std::string("cut\0short", 9), std::string("\xff\xfeSSID"),
        std::string("line\r\nend"), std::string("\x1b[0m"), std::string("\xef\xbf\xbf"),
        std::string("\xc3"), std::string(1, '\0')}) {
    std::string xml = toXmlPlist(Value(Dict{{"SSID", text}}));
    EXPECT_TRUE(wellFormedCharacters(xml)) << xml;
    std::optional<Value> back = parsePlist(xml);
    ASSERT_TRUE(back && back->asDict()) << xml;
    // A pointer here shows that the entry came back as data and not as text.
    const Data* bytes = back->asDict()->data("SSID");
    ASSERT_TRUE(bytes) << xml;
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), text);
  }
  // Text XML carries stays text, tabs, line feeds and markup characters included.
  for (const std::string& text : {std::string("a <b> & \"c\"\tand\nmore"), std::string("Z\xc3\xbcrich")}) {
    std::optional<Value> back = parsePlist(toXmlPlist(Value(text)));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, Value(text));
  }
}

TEST(Plist, AKeyXmlCannotCarryIsWrittenReadably) {
  std::string xml = toXmlPlist(Value(Dict{{std::string("ab\x01\xff", 4), 1}}));
  EXPECT_TRUE(wellFormedCharacters(xml)) << xml;
  std::optional<Value> back = parsePlist(xml);
  ASSERT_TRUE(back && back->asDict());
  // Each of the two bytes XML cannot carry became U+FFFD (EF BF BD), while "ab" stayed.
  EXPECT_EQ(back->asDict()->integer("ab\xEF\xBF\xBD\xEF\xBF\xBD"), 1);
}

TEST(Plist, ReadsBinaryPlists) {
  plist_t root = plist_new_dict();
  plist_dict_set_item(root, "a", plist_new_uint(1));
  plist_dict_set_item(root, "s", plist_new_string("text"));
  char* bin = nullptr;
  uint32_t len = 0;
  plist_to_bin(root, &bin, &len);
  auto v = parsePlist(std::string_view(bin, len));
  // The parser saw only a view of this buffer. The value is used after both frees, so it must hold
  // copies of its own.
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
  // The last input is a sound list whose root is an array: it has a value, but readPlistDict must
  // still give an empty dictionary. "bplist00" with two more bytes is shorter than the 40 bytes of
  // header and trailer.
  const std::string inputs[] = {"", "not a plist", xml.substr(0, xml.size() / 2), "bplist00\xff\xff",
                                "<?xml version=\"1.0\"?><plist><array><string>x</string></array></plist>"};
  for (const auto& input : inputs) {
    ASSERT_TRUE(writeFileAtomically(dir.path("f.plist"), input));
    EXPECT_TRUE(readPlistDict(dir.path("f.plist")).empty()) << input;
  }
  EXPECT_FALSE(readPlist(dir.path("missing.plist")).has_value());
  EXPECT_TRUE(readPlistDict(dir.path("missing.plist")).empty());
}

TEST(Plist, NestingIsBoundedBeforeTheListIsBuilt) {
  const std::size_t limit = kPlistShapeLimits.maxNesting;
  struct Case {
    const char* name;
    std::string bytes;
    bool read;
  };
  // The very deep lists stay below the 8 MiB size limit (200000 * 15 bytes is about 3 MB, 100000 *
  // 9 about 900 kB), so it is the shape check that refuses them.
  const Case cases[] = {
      {"xml at the limit", xmlChain(limit), true},
      {"xml one deeper", xmlChain(limit + 1), false},
      {"xml 200000 deep", xmlChain(200000), false},
      {"binary at the limit", binaryChain(limit), true},
      {"binary one deeper", binaryChain(limit + 1), false},
      {"binary 100000 deep", binaryChain(100000), false},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case, so the count starts at zero.
    LogCapture log;
    std::optional<Value> value = parsePlist(c.bytes);
    EXPECT_EQ(value.has_value(), c.read) << c.name;
    EXPECT_EQ(log.lines().size(), c.read ? 0u : 1u) << c.name;
  }
  // The value at the limit is whole: the innermost item is still there.
  std::optional<Value> whole = parsePlist(xmlChain(limit));
  ASSERT_TRUE(whole);
  const Value* item = &*whole;
  for (std::size_t k = 0; k < limit; ++k) {
    // Asserted before the step down, since front() on an empty array or a null pointer would crash
    // the test.
    ASSERT_TRUE(item->asArray() && item->asArray()->size() == 1) << k;
    item = &item->asArray()->front();
  }
  ASSERT_NE(item->asText(), nullptr);
  EXPECT_EQ(*item->asText(), "x");
}

// In the lists below, 0xD1 and 0xD2 mark dictionaries of one and two entries, 0x5n ASCII text of n
// bytes, and 0x09 the value true. A marker is split from its text because a hex escape would take
// a following "a" or "b" as another digit.
TEST(Plist, BinaryReferencesThatUnfoldWithoutBoundOrLoopAreRefused) {
  // Each array holds the next one twice: 40 levels unfold into 2^40 values.
  std::vector<std::string> doubling;
  // Forty levels are within the nesting limit, so only the node count can refuse this. An array of
  // height 19 counts 2^20 - 1 values and passes; the next one up goes over 2^20.
  for (std::uint32_t k = 0; k < 40; ++k) doubling.push_back("\xA2" + ref(k + 1) + ref(k + 1));
  doubling.push_back("\x09");
  // Object 0 is an array that holds itself.
  const std::string cycle = binaryPlist({"\xA1" + ref(0)});
  const std::string outOfRange = binaryPlist({"\xA1" + ref(7)});
  // Keys libplist cannot take (it asserts): one holding NUL, a lone surrogate, a number.
  const std::string nulKey = binaryPlist({"\xD1" + ref(1) + ref(2), std::string("\x53" "a\0b", 4), "\x09"});
  // One UTF-16 unit, the high surrogate D800, with no low one after it.
  const std::string surrogateKey = binaryPlist({"\xD1" + ref(1) + ref(2), std::string("\x61\xD8\x00", 3), "\x09"});
  const std::string numberKey = binaryPlist({"\xD1" + ref(1) + ref(2), std::string("\x10\x01", 2), "\x09"});
  // The last text needs its length of 49, or the string would end at the NUL inside the key.
  for (const std::string& bytes : {binaryPlist(doubling), cycle, outOfRange, nulKey, surrogateKey, numberKey,
                                   std::string("<plist><dict><key>a&#0;b</key><true/></dict></plist>"),
                                   std::string("<plist><dict><key>a\0b</key><true/></dict></plist>", 49)}) {
    EXPECT_FALSE(parsePlist(bytes).has_value());
  }
  // Shared references within the limits are fine: a dictionary whose two keys share a value.
  auto shared = parsePlist(binaryPlist({"\xD2" + ref(1) + ref(2) + ref(3) + ref(3), "\x51" "a", "\x51" "b", "\x52" "vv"}));
  // The references list both keys first and then both values, so 3 appears twice and the text is
  // built once for each key.
  ASSERT_TRUE(shared && shared->asDict());
  EXPECT_EQ(shared->asDict()->text("a"), "vv");
  EXPECT_EQ(shared->asDict()->text("b"), "vv");
}

TEST(Plist, OnlyRegularFilesOfBoundedSizeAreRead) {
  TestFolder dir;
  ASSERT_TRUE(writePlistAtomically(dir.path("real.plist"), Value(Dict{{"k", 1}})));
  ASSERT_EQ(symlink(dir.path("real.plist").c_str(), dir.path("link.plist").c_str()), 0);
  // Without the file type check, reading this would never reach an end, and opening the pipe below
  // would wait for a writer.
  ASSERT_EQ(symlink("/dev/zero", dir.path("zero.plist").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.path("fifo.plist").c_str(), 0600), 0);
  // The text alone fills the limit and the markup goes over it, so this regular file is refused
  // for its size.
  std::string big = toXmlPlist(Value(Dict{{"k", std::string(kPlistMaxBytes, 'x')}}));
  ASSERT_TRUE(writeFileAtomically(dir.path("big.plist"), big));

  EXPECT_EQ(readPlistDict(dir.path("link.plist")).integer("k"), 1) << "a link to a regular file is followed";
  for (const char* name : {"zero.plist", "fifo.plist", "big.plist"}) {
    LogCapture log;
    EXPECT_FALSE(readPlist(dir.path(name)).has_value()) << name;
    EXPECT_TRUE(readPlistDict(dir.path(name)).empty()) << name;
    // One line from each of the two readers above.
    EXPECT_EQ(log.lines().size(), 2u) << name;
  }
  LogCapture quiet;
  EXPECT_TRUE(readPlistDict(dir.path("missing.plist")).empty());
  EXPECT_TRUE(quiet.lines().empty()) << "a missing file is no fault";
}

TEST(Plist, WriteReplacesALinkInsteadOfFollowingIt) {
  TestFolder dir;
  ASSERT_TRUE(writeFileAtomically(dir.path("target"), "precious"));
  ASSERT_EQ(symlink(dir.path("target").c_str(), dir.path("out.plist").c_str()), 0);
  ASSERT_TRUE(writePlistAtomically(dir.path("out.plist"), Value(Dict{{"k", 1}})));
  EXPECT_EQ(readFile(dir.path("target")), "precious");
  // lstat looks at the entry itself. stat would follow a link that was still there and report the
  // regular target, so the test could not fail.
  struct stat st;
  ASSERT_EQ(lstat(dir.path("out.plist").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(readPlistDict(dir.path("out.plist")).integer("k"), 1);
}

TEST(Plist, WriteIntoMissingFolderFails) {
  TestFolder dir;
  // The temporary file goes beside the target, so it needs the folder to exist.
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
  // The order b, C, a differs from sorting by bytes (C, a, b) and from sorting without case (a, b,
  // C), so a sorted result cannot pass.
  EXPECT_EQ(readPlistDictKeysInFileOrder(path, "Models"), (std::vector<std::string>{"b-2", "C-3", "a-1"}));
  // The key exists but holds a string, which counts like a missing one.
  EXPECT_TRUE(readPlistDictKeysInFileOrder(path, "Other").empty());
  EXPECT_TRUE(readPlistDictKeysInFileOrder(path, "Missing").empty());
  EXPECT_TRUE(readPlistDictKeysInFileOrder(folder.path("none.plist"), "Models").empty());
}

}  // namespace
}  // namespace vt
