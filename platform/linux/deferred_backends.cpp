// The Linux backends of HTTP, print queues, DNS-SD and USB for a program that loads them only
// when it first uses them: each is a stand-in that loads its module (backend_module.h) on its
// first call and hands every call on to it. A module that cannot be loaded fails each request
// (a DNS-SD browse or resolve does not start, no USB device is attached).
// Linking this file replaces the direct defaults of the platform libraries (linux_defaults.h).

#include <memory>
#include <mutex>

#include "platform/dnssd.h"
#include "platform/http.h"
#include "platform/linux/backend_module.h"
#include "platform/linux_defaults.h"
#include "platform/print_queue.h"
#include "platform/usb.h"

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

class DeferredDnsSd : public DnsSd {
 public:
  BrowseId startBrowse(const std::string& type, BrowseHandler handler) override {
    DnsSd* avahi = module_.get();
    return avahi ? avahi->startBrowse(type, std::move(handler)) : 0;
  }
  void stopBrowse(BrowseId browse) override {
    if (DnsSd* avahi = module_.get()) avahi->stopBrowse(browse);
  }
  bool startResolve(const NetServiceRef& service, ResolveHandler handler) override {
    DnsSd* avahi = module_.get();
    return avahi && avahi->startResolve(service, std::move(handler));
  }
  void cancelResolve(const NetServiceRef& service) override {
    if (DnsSd* avahi = module_.get()) avahi->cancelResolve(service);
  }

 private:
  ModuleBackend<DnsSd> module_{"vt_avahi_dnssd.so", "vtMakeAvahiDnsSd"};
};

class DeferredUSB : public USB {
 public:
  std::vector<std::shared_ptr<USBDevice>> devices() override {
    USB* libusb = module_.get();
    return libusb ? libusb->devices() : std::vector<std::shared_ptr<USBDevice>>{};
  }
  std::unique_ptr<USBNotification> addMatchingNotification(RunLoop& loop,
                                                           ArrivalHandler handler) override {
    USB* libusb = module_.get();
    return libusb ? libusb->addMatchingNotification(loop, std::move(handler)) : nullptr;
  }

 private:
  ModuleBackend<USB> module_{"vt_libusb_usb.so", "vtMakeLibusbUSB"};
};

}  // namespace

DnsSd* makeLinuxDnsSd() { return new DeferredDnsSd(); }
Http* makeLinuxHttp() { return new DeferredHttp(); }
PrintQueues* makeLinuxPrintQueues() { return new DeferredPrintQueues(); }
USB* makeLinuxUSB() { return new DeferredUSB(); }

}  // namespace vt::platform
