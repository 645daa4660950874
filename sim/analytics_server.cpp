/*
 * The upload handler keeps a reference to the simulator, which must therefore outlive this server.
 */
#include "sim/analytics_server.h"

#include <algorithm>

namespace vt::sim {

AnalyticsServer::AnalyticsServer(Simulator& simulator) {
  web_.server().Post(
      kAnalyticsUploadPath, [&simulator](const httplib::Request& request, httplib::Response&) {
        // Counts newlines, so an unterminated last line is left out.
        auto lines = std::count(request.body.begin(), request.body.end(), '\n');
        simulator.note("analytics POST " + request.path + " " + std::to_string(lines) + " lines");
      });
}

}  // namespace vt::sim
