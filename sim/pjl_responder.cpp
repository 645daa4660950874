/*
 * Plays the PJL side of a printer: bytes received are cut into lines, commands among them are
 * recorded and answered, and replies wait in a queue until they are due and read. Input may be
 * split anywhere, since an unfinished line stays in input_ for the next call.
 */
#include "sim/pjl_responder.h"

#include <algorithm>

namespace vt::sim {
namespace {
constexpr std::string_view kUEL = "\x1b%-12345X";
}

void PJLResponder::receive(std::string_view bytes) {
  input_.append(bytes);
  std::size_t end;
  while ((end = input_.find('\n')) != std::string::npos) {
    std::string line = input_.substr(0, end);
    input_.erase(0, end + 1);
    while (line.starts_with(kUEL)) line.erase(0, kUEL.size());
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // "@PJL" alone opens the job; a command follows the keyword.
    if (line.starts_with("@PJL ")) answer(line);
  }
  // A frame ends with the exit language and no line end.
  while (input_.starts_with(kUEL)) input_.erase(0, kUEL.size());
}

void PJLResponder::answer(const std::string& line) {
  // Recorded even when silent; recordForm alters the record only, not the line answered.
  commands_.push_back(recordForm ? recordForm(line) : line);
  if (silent) return;
  std::optional<std::vector<std::string>> lines;
  if (line == "@PJL INFO VTFIRMWARE") {
    lines = firmwareLines;
  } else if (line == "@PJL DINQUIRE SERIALNUMPRN") {
    lines = std::vector<std::string>{"\"" + serialNumber + "\""};
  } else {
    for (const Handler& dialect : dialects) {
      if ((lines = dialect(line))) break;
    }
    if (!lines && handler) lines = handler(line);
  }
  // No lines means no reply, whereas an empty list still sends the form feed.
  if (!lines) return;
  std::string reply;
  if (echo) reply += line + lineEnd;
  for (const auto& l : *lines) reply += l + lineEnd;
  reply += "\f";
  output_.push_back({clock().now() + replyDelay, std::move(reply)});
}

void PJLResponder::send(std::string bytes) {
  output_.push_back({clock().now(), std::move(bytes)});
}

std::string PJLResponder::take(std::size_t max, TimePoint now) {
  std::string taken;
  // Chunks leave in order, so one sent without delay waits behind a reply not yet due. A chunk of
  // 10 bytes read with max 4 keeps its other 6 at the front.
  while (!output_.empty() && output_.front().readable <= now && taken.size() < max) {
    Chunk& chunk = output_.front();
    std::size_t n = std::min(max - taken.size(), chunk.bytes.size());
    taken.append(chunk.bytes, 0, n);
    chunk.bytes.erase(0, n);
    if (chunk.bytes.empty()) output_.pop_front();
  }
  return taken;
}

std::optional<TimePoint> PJLResponder::nextReadable() const {
  if (output_.empty()) return std::nullopt;
  return output_.front().readable;
}

}  // namespace vt::sim
