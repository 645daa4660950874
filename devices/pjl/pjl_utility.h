#pragma once
// PJL over bytes: the universal-exit-language frame around a command, and the one-line answer
// that follows the machine's echo of the command in its reply.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

// ESC "%-12345X@PJL" CR LF, and ESC "%-12345X".
inline constexpr std::string_view kPJLFramePrefix = "\x1b%-12345X@PJL\r\n";
inline constexpr std::string_view kPJLFrameSuffix = "\x1b%-12345X";

// Prefix, the command up to its first zero byte, suffix.
std::string VTPJLUtilityMakeFrame(const std::uint8_t* command, std::size_t commandSize);

// The offset of the line feed among the first length bytes; none when there is none.
std::optional<std::size_t> VTPJLUtilityFindLine(const std::uint8_t* bytes, std::size_t length);

// Finds the echoed command (up to its first zero byte) in the reply (up to its first zero byte)
// and copies the answer that starts two bytes after the echo (skipping an opening quote) and ends
// at the line's first double quote, else its carriage return, else its line feed, into answer
// as zero-terminated text. 0, or 1 when there is no echo, no line end after it, or the answer
// does not fit with its terminator.
std::uint32_t VTPJLUtilityGetOneLineResponse(const std::uint8_t* reply, std::size_t replySize,
                                             const std::uint8_t* command, std::size_t commandSize,
                                             std::uint8_t* answer, std::size_t answerSize);

}  // namespace vt
