/*
 * Opens a module in the main bundle's folder and returns what its entry function makes.
 */
#include "platform/linux/backend_module.h"

#include <dlfcn.h>

#include "foundation/bundle.h"
#include "foundation/log.h"
#include "foundation/path.h"

namespace vt::platform {

void* loadBackendModule(const std::string& file, const char* entry) {
  std::string path = pathAppendComponent(Bundle::main().path(), file);
  // RTLD_NOW resolves the module's functions here, so a missing one fails the load with a log line
  // instead of a later call.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    logFormat("backend module %s cannot be loaded: %s", path.c_str(), dlerror());
    return nullptr;
  }
  auto make = reinterpret_cast<void* (*)()>(dlsym(module, entry));
  if (!make) {
    logFormat("backend module %s has no %s", path.c_str(), entry);
    return nullptr;
  }
  return make();
}

}  // namespace vt::platform
