/*
 * Checks the frame around a PJL command, the extraction of one-line answers and the line feed
 * search. Replies are put together from the same command text that is passed as the echo, so the
 * tests need no machine. The answer table covers good replies, replies that must fail and both
 * sides of the buffer limit.
 */
#include "devices/pjl/pjl_utility.h"

#include <gtest/gtest.h>

#include <vector>

namespace vt {
namespace {

// These 28 bytes include the final CR LF, so the echo spans its whole line and the answer starts
// on the next.
const std::string kSerialCommand = "@PJL DINQUIRE SERIALNUMPRN\r\n";

const std::uint8_t* bytes(const std::string& s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

TEST(PJLUtility, Frame) {
  std::string frame = VTPJLUtilityMakeFrame(bytes(kSerialCommand), kSerialCommand.size());
  // The 52 bytes are 15 of prefix, 28 of command and 9 of suffix.
  EXPECT_EQ(frame.size(), 52u);
  const std::uint8_t prefix[] = {0x1B, 0x25, 0x2D, 0x31, 0x32, 0x33, 0x34, 0x35,
                                 0x58, 0x40, 0x50, 0x4A, 0x4C, 0x0D, 0x0A};
  EXPECT_EQ(frame.substr(0, 15), std::string(prefix, prefix + 15));
  EXPECT_EQ(frame.substr(15, 28), kSerialCommand);
  EXPECT_EQ(frame.substr(43), "\x1b%-12345X");
  // The command ends at its first zero byte.
  std::string withZero("@PJL\0junk", 9);
  // Of the 9 bytes only "@PJL" is framed: 4 bytes, plus 15 and 9 for prefix and suffix.
  EXPECT_EQ(VTPJLUtilityMakeFrame(bytes(withZero), withZero.size()).size(), 4u + 24u);
}

// The byte after the echo is skipped whatever it is, hence the unquoted row that loses its "E". In
// the row with a zero byte the full echo stands only behind that zero, so it must not be found.
TEST(PJLUtility, OneLineAnswers) {
  struct Case {
    const char* name;
    std::string reply;
    std::size_t answerSize;
    std::uint32_t status;
    std::string answer;
  } cases[] = {
      {"quoted", kSerialCommand + "\"E73100A1B2\"\r\n\f", 2048, 0, "E73100A1B2"},
      {"unquoted loses its first character", kSerialCommand + "E73100A1B2\r\n\f", 2048, 0,
       "73100A1B2"},
      {"line feed only", kSerialCommand + "\"AB\n", 2048, 0, "AB"},
      {"something before the echo", "\f@PJL USTATUS\r\n" + kSerialCommand + "\"AB\"\r\n", 2048, 0,
       "AB"},
      {"no echo", "@PJL DINQUIRE\r\n\"AB\"\r\n", 2048, 1, ""},
      {"no line end", kSerialCommand + "\"AB\"", 2048, 1, ""},
      {"the echo at the very end", kSerialCommand, 2048, 1, ""},
      {"an answer that just fits", kSerialCommand + "\"ABC\"\r\n", 4, 0, "ABC"},
      {"an answer as long as the buffer", kSerialCommand + "\"ABCD\"\r\n", 4, 1, ""},
      {"a zero byte ends the reply",
       kSerialCommand.substr(0, 10) + std::string(1, '\0') + kSerialCommand + "\"AB\"\r\n", 2048, 1,
       ""},
  };
  for (const auto& c : cases) {
    // Exactly sized copies, so that a read past either buffer is caught by the sanitizers.
    std::vector<std::uint8_t> reply(c.reply.begin(), c.reply.end());
    // The filler is not zero, so the comparison below succeeds only if the function terminates the
    // text itself.
    std::vector<std::uint8_t> answer(c.answerSize, 0xEE);
    std::uint32_t status =
        VTPJLUtilityGetOneLineResponse(reply.data(), reply.size(), bytes(kSerialCommand),
                                       kSerialCommand.size(), answer.data(), answer.size());
    EXPECT_EQ(status, c.status) << c.name;
    // The answer has a meaning only with status 0; failing rows are checked by status alone.
    if (status == 0) {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(answer.data())), c.answer) << c.name;
    }
  }
}

TEST(PJLUtility, FindLine) {
  const std::string text = "ab\ncd\n";
  // Offset 2 is the first of the two line feeds.
  EXPECT_EQ(VTPJLUtilityFindLine(bytes(text), text.size()), 2u);
  // A length of 2 ends just before that line feed, which must then not be seen.
  EXPECT_EQ(VTPJLUtilityFindLine(bytes(text), 2), std::nullopt);
  EXPECT_EQ(VTPJLUtilityFindLine(bytes(text), 0), std::nullopt);
}

}  // namespace
}  // namespace vt
