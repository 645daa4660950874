#pragma once
// DNS-SD on the simulator: a browse asks the simulator for the services of its type at once and
// then every kPollInterval, and reports what appeared and what went away; a resolve asks once.
// Events arrive on the run loop of the thread that started the browse or the resolve.

#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "foundation/clock.h"
#include "foundation/run_loop.h"
#include "platform/dnssd.h"
#include "platform/simulator/sim_channel.h"

namespace vt::platform::simulator {

class SimDnsSd : public DnsSd {
 public:
  static constexpr Duration kPollInterval = std::chrono::milliseconds(250);

  explicit SimDnsSd(SimChannel channel) : channel_(std::move(channel)) {}
  ~SimDnsSd() override;

  BrowseId startBrowse(const std::string& type, BrowseHandler handler) override;
  void stopBrowse(BrowseId browse) override;
  bool startResolve(const NetServiceRef& service, ResolveHandler handler) override;
  void cancelResolve(const NetServiceRef& service) override;

 private:
  struct Browse;
  struct Resolve;

  SimChannel channel_;
  std::mutex mutex_;
  BrowseId nextBrowse_ = 1;
  std::map<BrowseId, std::shared_ptr<Browse>> browses_;
  std::map<NetService*, std::shared_ptr<Resolve>> resolves_;
};

}  // namespace vt::platform::simulator
