#pragma once
// The maker's analytics upload host, on 127.0.0.1 at a free port: it accepts each upload (a POST
// of log lines to the upload address) and writes it to the simulator's request log, so the
// programs' spool empties as it would against the real host.

#include <string>

#include "platform/loopback_http_server.h"
#include "sim/simulator.h"

namespace vt::sim {

inline constexpr char kAnalyticsUploadPath[] = "/v1/";

class AnalyticsServer {
 public:
  explicit AnalyticsServer(Simulator& simulator);
  // "http://127.0.0.1:PORT/v1/".
  std::string url() const { return web_.url(kAnalyticsUploadPath); }

 private:
  LoopbackHttpServer web_;
};

}  // namespace vt::sim
