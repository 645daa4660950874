#pragma once
// The PJL side of a modelled machine: it takes the bytes written to its bulk OUT pipe, finds the
// PJL command lines inside the universal-exit-language frames, and queues each answer for the
// bulk IN pipe: the echoed command, the answer lines, and a form feed.

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/clock.h"

namespace vt::sim {

class PJLResponder {
 public:
  // Answer lines for a command line the built-in questions do not cover (the line is given
  // without its line end); none for no answer.
  using Handler = std::function<std::optional<std::vector<std::string>>(const std::string& line)>;

  // What the machine answers.
  std::string serialNumber = "E73100A1B2";
  // The lines of "@PJL INFO VTFIRMWARE", without line ends.
  std::vector<std::string> firmwareLines = {"MODEL=\"XJ-100\"", "SPEC=\"0401\"",
                                            "FIRMID=\"MAIN\"",  "FIRMVER=\"1.23\"",
                                            "FIRMID=\"SUB1\"",  "FIRMVER=\"0.80\""};
  Handler handler;
  // Machine dialects, asked in turn before handler; the first with an answer gives it.
  std::vector<Handler> dialects;
  // How a received line is kept in commands() (secrets hidden); the line itself when unset.
  std::function<std::string(const std::string& line)> recordForm;
  // How it answers: echo the command first, the line end after each line, whether to answer at
  // all, and how long after the request the answer becomes readable.
  bool echo = true;
  std::string lineEnd = "\r\n";
  bool silent = false;
  Duration replyDelay{0};

  void receive(std::string_view bytes);
  // Queues bytes as if the machine had sent them now (stale answers, status chatter).
  void send(std::string bytes);
  // Takes up to max bytes that are readable at the time given.
  std::string take(std::size_t max, TimePoint now);
  // When the next queued bytes become readable; none when nothing is queued.
  std::optional<TimePoint> nextReadable() const;
  // The command lines received so far, without their line ends, in their record form.
  const std::vector<std::string>& commands() const { return commands_; }

 private:
  struct Chunk {
    TimePoint readable;
    std::string bytes;
  };
  void answer(const std::string& line);

  std::string input_;
  std::deque<Chunk> output_;
  std::vector<std::string> commands_;
};

}  // namespace vt::sim
