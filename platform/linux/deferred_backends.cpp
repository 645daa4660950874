// The Linux backends of HTTP and print queues for a program that loads them only when it first
// sends a request: each is a stand-in that loads its module (backend_module.h) on its first call
// and hands every call on to it. A module that cannot be loaded fails each request.
// Linking this file replaces the direct defaults of the platform libraries (linux_defaults.h).

#include <memory>
#include <mutex>

#include "platform/http.h"
#include "platform/linux/backend_module.h"
#include "platform/linux_defaults.h"
#include "platform/print_queue.h"

namespace vt::platform {
namespace {

// The backend of one module, loaded once on first use by whichever thread asks first; the module
// stays loaded, the backend goes with its stand-in.
template <typename Backend>
class ModuleBackend {
 public:
  ModuleBackend(const char* file, const char* entry) : file_(file), entry_(entry) {}
  Backend* get() {
    std::call_once(once_, [this] { backend_.reset(loadBackend<Backend>(file_, entry_)); });
    return backend_.get();
  }

 private:
  const char* file_;
  const char* entry_;
  std::once_flag once_;
  std::unique_ptr<Backend> backend_;
};

class DeferredHttp : public Http {
 public:
  HttpResponse perform(const HttpRequest& request, HttpTransfer& transfer) override {
    if (Http* curl = module_.get()) return curl->perform(request, transfer);
    HttpResponse failed;
    failed.error = "the HTTP backend cannot be loaded";
    return failed;
  }

 private:
  ModuleBackend<Http> module_{"vt_curl_http.so", "vtMakeCurlHttp"};
};

class DeferredPrintQueues : public PrintQueues {
 public:
  std::optional<std::vector<PrintQueue>> queues(PrintQueueOutcome& outcome) override {
    if (PrintQueues* cups = module_.get()) return cups->queues(outcome);
    outcome = unavailable();
    return std::nullopt;
  }
  PrintQueueOutcome addQueue(const NewPrintQueue& queue) override {
    if (PrintQueues* cups = module_.get()) return cups->addQueue(queue);
    return unavailable();
  }

 private:
  static PrintQueueOutcome unavailable() {
    return {PrintQueueStatus::SchedulerDown, "the print scheduler's backend cannot be loaded"};
  }
  ModuleBackend<PrintQueues> module_{"vt_cups_print_queues.so", "vtMakeCupsPrintQueues"};
};

}  // namespace

Http* makeLinuxHttp() { return new DeferredHttp(); }
PrintQueues* makeLinuxPrintQueues() { return new DeferredPrintQueues(); }

}  // namespace vt::platform
