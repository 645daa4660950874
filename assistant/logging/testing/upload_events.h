#pragma once
// For tests: the events of an analytics upload body (JSON lines), each without its "time" entry,
// so that they compare as plain texts: {"time":"...","a":"b"} gives {"a":"b"}.

#include <string>
#include <vector>

namespace vt::testing {

std::vector<std::string> eventsWithoutTime(const std::string& body);

}  // namespace vt::testing
