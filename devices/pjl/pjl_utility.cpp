/*
 * Wraps PJL commands for sending and picks a one-line answer out of a reply. Commands and replies
 * come as a pointer and a size and are cut at their first zero byte by zeroTerminated. The answer
 * is found by searching for the echoed command and then, through VTPJLUtilityFindLine, for the end
 * of the line after it.
 */
#include "devices/pjl/pjl_utility.h"

#include <algorithm>
#include <cstring>

namespace vt {
namespace {

// Looks at no more than size bytes, so the buffer need not hold a zero. The view points into the
// caller's bytes and lives only as long as they do.
std::string_view zeroTerminated(const std::uint8_t* bytes, std::size_t size) {
  if (!bytes) return {};
  auto text = reinterpret_cast<const char*>(bytes);
  return {text, static_cast<std::size_t>(std::find(text, text + size, '\0') - text)};
}

}  // namespace

std::string VTPJLUtilityMakeFrame(const std::uint8_t* command, std::size_t commandSize) {
  std::string frame(kPJLFramePrefix);
  frame += zeroTerminated(command, commandSize);
  frame += kPJLFrameSuffix;
  return frame;
}

std::optional<std::size_t> VTPJLUtilityFindLine(const std::uint8_t* bytes, std::size_t length) {
  // An empty range skips memchr, which must not be given a null pointer even for zero bytes.
  const void* lf = length ? std::memchr(bytes, '\n', length) : nullptr;
  if (!lf) return std::nullopt;
  return static_cast<std::size_t>(static_cast<const std::uint8_t*>(lf) - bytes);
}

std::uint32_t VTPJLUtilityGetOneLineResponse(const std::uint8_t* reply, std::size_t replySize,
                                             const std::uint8_t* command, std::size_t commandSize,
                                             std::uint8_t* answer, std::size_t answerSize) {
  std::string_view text = zeroTerminated(reply, replySize);
  std::string_view echo = zeroTerminated(command, commandSize);
  // An empty echo would be found at offset 0 of any reply, so it is refused first.
  if (echo.empty()) return 1;
  std::size_t at = text.find(echo);
  if (at == std::string_view::npos) return 1;

  // The answer begins one byte past the echo, which skips the opening quote of a quoted answer.
  std::size_t start = at + commandSize + 1;
  // Past this check the subtraction below cannot wrap. A start equal to the text size leaves an
  // empty window, which then fails for want of a line feed.
  if (start > text.size()) return 1;
  std::size_t window = replySize + 1 > commandSize ? replySize + 1 - commandSize : 0;
  window = std::min(window, text.size() - start);
  auto line = reinterpret_cast<const std::uint8_t*>(text.data()) + start;
  std::optional<std::size_t> lineFeed = VTPJLUtilityFindLine(line, window);
  if (!lineFeed) return 1;

  std::string_view answerLine(reinterpret_cast<const char*>(line), *lineFeed);
  // The search stays before the line feed, so a quote on a later line cannot end this answer.
  std::size_t end = answerLine.find('"');
  if (end == std::string_view::npos) end = answerLine.find('\r');
  if (end == std::string_view::npos) end = answerLine.size();
  // The end must be below the buffer size to leave room for the terminator: 3 characters fit into
  // 4 bytes, 4 do not. A failing call returns before it has written to answer.
  if (!answer || end >= answerSize) return 1;
  // The zero fill also supplies the terminator, as end is less than answerSize.
  std::memset(answer, 0, answerSize);
  std::memcpy(answer, line, end);
  return 0;
}

}  // namespace vt
