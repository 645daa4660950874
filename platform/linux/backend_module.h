#pragma once
// A backend kept in a module of its own beside the program in its bundle, so that the program
// loads the backend and its C libraries only when it first needs them. The module exports one
// function of C linkage that makes the backend; the module stays loaded for the process.

#include <string>

namespace vt::platform {

// The object made by the entry function of the module file in the main bundle's folder; nullptr
// (and a log line) when the module or its entry cannot be loaded.
void* loadBackendModule(const std::string& file, const char* entry);

template <typename Backend>
Backend* loadBackend(const std::string& file, const char* entry) {
  return static_cast<Backend*>(loadBackendModule(file, entry));
}

}  // namespace vt::platform
