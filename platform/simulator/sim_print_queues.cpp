/*
 * Lists and adds print queues with one simulator request each and turns the replies into queues
 * and outcomes. A missing reply gets a message naming the socket, while a refusal passes on the
 * simulator's own text. Failures and added queues are logged here, so callers need not do it.
 */
#include "platform/simulator/sim_print_queues.h"

#include "foundation/log.h"
#include "platform/simulator/sim_requests.h"

namespace vt::platform::simulator {

std::optional<std::vector<PrintQueue>> SimPrintQueues::queues(PrintQueueOutcome& outcome) {
  std::optional<wire::PrintQueues::Reply> reply = call<wire::PrintQueues>(channel_);
  // A listing reports both cases as SchedulerDown; addQueue tells them apart.
  if (!reply || reply->error) {
    outcome = {PrintQueueStatus::SchedulerDown,
               reply ? *reply->error : "no simulator answers at " + channel_.socketPath()};
    logFormat("! the print queues cannot be listed: %s", outcome.message.c_str());
    return std::nullopt;
  }
  // Clears what an earlier call left in the caller's outcome.
  outcome = {};
  std::vector<PrintQueue> queues;
  for (const wire::PrintQueueDescription& q : reply->queues)
    queues.push_back({q.name, q.deviceURI});
  // An empty list means that there are no queues, unlike none, which means that they are unknown.
  return queues;
}

PrintQueueOutcome SimPrintQueues::addQueue(const NewPrintQueue& queue) {
  std::optional<wire::AddPrintQueue::Reply> reply =
      call<wire::AddPrintQueue>(channel_, {.name = queue.name,
                                           .description = queue.description,
                                           .location = queue.location,
                                           .deviceURI = queue.deviceURI,
                                           .ppdPath = queue.ppdPath});
  // Left untouched on success, so its default has to mean Done.
  PrintQueueOutcome outcome;
  if (!reply) {
    outcome = {PrintQueueStatus::SchedulerDown, "no simulator answers at " + channel_.socketPath()};
  } else if (reply->error) {
    outcome = {PrintQueueStatus::Refused, "the print scheduler refused: " + *reply->error};
  } else {
    logFormat("print queue %s added for %s", queue.name.c_str(), queue.deviceURI.c_str());
    return outcome;
  }
  // Only the two failures get here, each with its message set.
  logFormat("! print queue %s not added: %s", queue.name.c_str(), outcome.message.c_str());
  return outcome;
}

}  // namespace vt::platform::simulator
