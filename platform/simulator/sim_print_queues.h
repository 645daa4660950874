#pragma once
// The print scheduler on the simulator: the queues are the simulator's, and every queue added is
// in its request log, so the machine's own printers are never touched.

#include "platform/print_queue.h"
#include "platform/simulator/sim_channel.h"

namespace vt::platform::simulator {

class SimPrintQueues : public PrintQueues {
 public:
  explicit SimPrintQueues(SimChannel channel) : channel_(std::move(channel)) {}

  std::optional<std::vector<PrintQueue>> queues(PrintQueueOutcome& outcome) override;
  PrintQueueOutcome addQueue(const NewPrintQueue& queue) override;

 private:
  SimChannel channel_;
};

}  // namespace vt::platform::simulator
