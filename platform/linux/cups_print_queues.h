#pragma once
// The PrintQueues backend on the CUPS client library: CUPS-Get-Printers and
// CUPS-Add-Modify-Printer to the local scheduler. When the scheduler will not let this user add
// a queue, lpadmin runs with administrator rights (pkexec), by argument vector.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "foundation/process.h"
#include "platform/print_queue.h"

namespace vt::platform {

class CupsPrintQueues : public PrintQueues {
 public:
  // Runs a program with administrator rights and waits for it.
  using ElevatedRunner = std::function<ProcessResult(const std::string& program,
                                                     const std::vector<std::string>& arguments)>;
  static ProcessResult runWithPkexec(const std::string& program,
                                     const std::vector<std::string>& arguments);

  // server: the scheduler's socket path or "host:port"; empty: the desktop's own scheduler.
  // limit: how long the connection and each silence of the scheduler may last.
  explicit CupsPrintQueues(std::string server = {}, ElevatedRunner elevated = runWithPkexec,
                           std::chrono::duration<double> limit = std::chrono::seconds(30))
      : server_(std::move(server)), elevated_(std::move(elevated)), limit_(limit) {}

  std::optional<std::vector<PrintQueue>> queues(PrintQueueOutcome& outcome) override;
  PrintQueueOutcome addQueue(const NewPrintQueue& queue) override;

 private:
  PrintQueueOutcome addQueueAsAdministrator(const NewPrintQueue& queue);
  std::string serverText() const;

  std::string server_;
  ElevatedRunner elevated_;
  std::chrono::duration<double> limit_;
};

inline constexpr char kLpadminPath[] = "/usr/sbin/lpadmin";

// lpadmin's arguments for the queue, enabled and accepting jobs; "-h server" unless empty.
std::vector<std::string> lpadminArguments(const NewPrintQueue& queue, const std::string& server);

}  // namespace vt::platform
