#pragma once
// For tests that run a shipped scenario with a change: the first machine of one of a scenario's
// lists ("USBPrinters", "NetworkMachines"), changed in place. The scenario must have that list
// with a machine in it.

#include <string_view>

#include "foundation/value.h"

namespace vt::sim {

inline Dict& firstMachine(Dict& scenario, std::string_view list) {
  return *scenario.find(list)->asArray()->front().asDict();
}

}  // namespace vt::sim
