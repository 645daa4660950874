#pragma once
// The usage-analytics logger component as the assistant uses it: created with a configuration,
// then given a permission, events and upload requests. Nothing is read back from it.

#include <functional>
#include <memory>

#include "foundation/value.h"

namespace vt {

class OmLogger {
 public:
  virtual ~OmLogger() = default;

  // The component's own logger (a local spool uploaded by HTTP POST) for the configuration:
  // "rotateLines", "remainHours", "vtanalytics.baseUrl" and the usage values recorded so far.
  static std::unique_ptr<OmLogger> initWithConfiguration(const Dict& configuration);

  virtual void setPermission(bool allowed) = 0;
  // An event: a dictionary of key/value texts.
  virtual void writeLog(const Dict& event) = 0;
  virtual void forceUpload() = 0;
};

// Makes a logger for a configuration; OmLogger::initWithConfiguration unless a test sets another.
using OmLoggerFactory = std::function<std::unique_ptr<OmLogger>(const Dict& configuration)>;

}  // namespace vt
