/*
 * Splits an upload body at its newlines and cuts the leading time entry from each line, leaving
 * lines of another shape untouched.
 */
#include "assistant/logging/testing/upload_events.h"

namespace vt::testing {

std::vector<std::string> eventsWithoutTime(const std::string& body) {
  std::vector<std::string> events;
  std::size_t start = 0;
  while (start < body.size()) {
    std::size_t end = body.find('\n', start);
    std::string line =
        body.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The time comes first: {"time":"2027-01-01T00:00:00Z" then "," and the entries, or "}".
    std::size_t afterTime = line.find("Z\"");
    if (afterTime != std::string::npos && line.compare(0, 9, "{\"time\":\"") == 0) {
      std::string rest = line.substr(afterTime + 2);
      // The rest starts with the comma after the time, which is dropped: ,"a":"b"} becomes
      // {"a":"b"}.
      line = rest == "}" ? "{}" : "{" + rest.substr(1);
    }
    events.push_back(line);
    // A final newline ends the loop without adding an empty event.
    start = end == std::string::npos ? body.size() : end + 1;
  }
  return events;
}

}  // namespace vt::testing
