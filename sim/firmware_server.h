#pragma once
// The maker's firmware server for the machines of a scenario, on 127.0.0.1 at a free port. A GET
// of the notice address is answered with a short page; a POST of a request document (root
// "RequestInfo", its "ModelInfo" naming the model and its firmware parts) is answered with a
// response document ("ResponseInfo") that offers the update tool of the first network machine of
// that model whose "FirmwareOffer" part the request carries at another version, and is empty
// otherwise. Each request is written to the simulator's request log.

#include <string>

#include "platform/loopback_http_server.h"
#include "sim/simulator.h"

namespace vt::sim {

inline constexpr char kFirmwareNoticePath[] = "/ZOR_NOTICE/version.asmx/notice";

class FirmwareServer {
 public:
  explicit FirmwareServer(Simulator& simulator);
  // "http://127.0.0.1:PORT/ZOR_NOTICE/version.asmx/notice".
  std::string url() const { return web_.url(kFirmwareNoticePath); }

 private:
  LoopbackHttpServer web_;
};

// The response document for a request document, and what it offered ("ZX-350 MAIN 0.90 -> 1.30
// JUMP", "ZX-350 -> none"); none when the request document cannot be read.
struct FirmwareAnswer {
  std::string document;
  std::string summary;
};
std::optional<FirmwareAnswer> answerFirmwareRequest(
    const std::vector<std::shared_ptr<NetworkMachine>>& machines, const std::string& request);

}  // namespace vt::sim
