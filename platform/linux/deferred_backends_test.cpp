// The HTTP, print-queue, DNS-SD and USB stand-ins of a program that loads its backends from the
// modules in its bundle: the real modules carry the requests (DNS-SD against avahi-daemon on a
// loopback of its own); without them every request fails and says why.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <libusb.h>
#include <stdlib.h>

#include <chrono>
#include <memory>

#include "foundation/bundle.h"
#include "foundation/clock.h"
#include "foundation/run_loop.h"
#include "foundation/test_folder.h"
#include "platform/cupsd_test_scheduler.h"
#include "platform/dnssd.h"
#include "platform/linux/avahi_test_daemons.h"
#include "platform/http.h"
#include "platform/linux_defaults.h"
#include "platform/loopback_http_server.h"
#include "platform/print_queue.h"
#include "platform/usb.h"

namespace vt::platform {
namespace {

// Keeps the status and joins the pieces of the body. It refuses nothing and never cancels, so the
// outcome depends on the backend alone.
class Collected : public HttpTransfer {
 public:
  void response(const HttpResponseHead& head) override { status = head.status; }
  bool data(std::string_view piece) override {
    body.append(piece);
    return true;
  }
  bool cancelled() const override { return false; }
  // Stays 0 until a head arrives.
  int status = 0;
  std::string body;
};

using namespace std::chrono_literals;

// Runs this thread's loop until ready() holds or the limit passes.
template <typename Ready>
bool runUntil(Ready ready, Duration limit = 20s) {
  // The loop runs in slices of 50 ms, so the condition is looked at between slices and the limit
  // may be passed by about one slice.
  TimePoint deadline = clock().now() + limit;
  while (!ready() && clock().now() < deadline) RunLoop::current().runFor(50ms);
  // Asked once more, so a condition met during the last slice still counts.
  return ready();
}

class DeferredBackendsTest : public testing::Test {
 protected:
  // The main path is shared by the whole process, so it is reset to keep one test's folder out of
  // the next.
  void TearDown() override { Bundle::setMainPath(""); }
};

TEST_F(DeferredBackendsTest, TheModulesInTheBundleCarryTheRequests) {
  Bundle::setMainPath(BACKEND_MODULE_FOLDER);
  LoopbackHttpServer server;
  server.server().Get("/notice", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("notice", "text/plain");
  });
  std::unique_ptr<Http> http(makeLinuxHttp());
  HttpRequest request;
  request.url = server.url("/notice");
  Collected transfer;
  HttpResponse response = http->perform(request, transfer);
  EXPECT_TRUE(response.completed) << response.error;
  EXPECT_EQ(transfer.status, 200);
  EXPECT_EQ(transfer.body, "notice");

  CupsdTestScheduler scheduler;
  ASSERT_TRUE(scheduler.ok()) << scheduler.error();
  // Points the CUPS library at the test scheduler; it is taken back after the call so that later
  // code does not look for a scheduler that has ended.
  setenv("CUPS_SERVER", scheduler.socketPath().c_str(), 1);
  std::unique_ptr<PrintQueues> queues(makeLinuxPrintQueues());
  PrintQueueOutcome outcome;
  std::optional<std::vector<PrintQueue>> listed = queues->queues(outcome);
  unsetenv("CUPS_SERVER");
  ASSERT_TRUE(listed) << outcome.message;
  // An empty list is a successful answer here, unlike the missing list given when the module
  // cannot be loaded.
  EXPECT_TRUE(listed->empty());
  EXPECT_EQ(outcome.status, PrintQueueStatus::Done);
}

TEST_F(DeferredBackendsTest, WithoutTheModulesEveryRequestFailsAndSaysWhy) {
  TestFolder empty;
  // A folder without modules makes every load fail.
  Bundle::setMainPath(empty.root());
  std::unique_ptr<Http> http(makeLinuxHttp());
  HttpRequest request;
  // Nothing is sent to this address, since the request already fails at loading.
  request.url = "http://127.0.0.1:9/";
  Collected transfer;
  HttpResponse response = http->perform(request, transfer);
  EXPECT_FALSE(response.completed);
  EXPECT_EQ(response.error, "the HTTP backend cannot be loaded");

  std::unique_ptr<PrintQueues> queues(makeLinuxPrintQueues());
  PrintQueueOutcome outcome;
  EXPECT_FALSE(queues->queues(outcome));
  EXPECT_EQ(outcome.status, PrintQueueStatus::SchedulerDown);
  EXPECT_EQ(queues->addQueue(NewPrintQueue{}).status, PrintQueueStatus::SchedulerDown);
}

TEST_F(DeferredBackendsTest, TheDnsSdModuleBrowsesAndResolvesThroughAvahi) {
  AvahiTestDaemons daemons;
  // A machine that cannot run the daemons skips the test, while daemons that should run but do not
  // start fail it.
  if (daemons.unavailable()) GTEST_SKIP() << *daemons.unavailable();
  ASSERT_TRUE(daemons.ok()) << daemons.error();
  ASSERT_TRUE(daemons.publish("Front Desk", "_pdl-datastream._tcp", 9100, {"usb_MFG=Acme"}));
  Bundle::setMainPath(BACKEND_MODULE_FOLDER);
  std::unique_ptr<DnsSd> dnssd(makeLinuxDnsSd());
  NetServiceRef found;
  // Events with an error or for other services are passed over, so found stays null until the
  // published name appears.
  DnsSd::BrowseId browse = dnssd->startBrowse("_pdl-datastream._tcp.", [&](const BrowseEvent& e) {
    if (!e.error && e.service && e.service->name == "Front Desk") found = e.service;
  });
  // Zero is the id of a browse that did not start.
  ASSERT_NE(browse, 0u);
  ASSERT_TRUE(runUntil([&] { return found != nullptr; }));
  // Empty means no answer yet, which a plain bool could not tell from an answer without error.
  std::optional<bool> resolveError;
  ASSERT_TRUE(dnssd->startResolve(found, [&](const NetServiceRef&, bool error) {
    resolveError = error;
  }));
  ASSERT_TRUE(runUntil([&] { return resolveError.has_value(); }));
  EXPECT_FALSE(*resolveError);
  // The addresses are expected in the same service object that the browse delivered.
  EXPECT_FALSE(found->addresses.empty());
  // The browse handler refers to found, which is destroyed before dnssd, so the browse is stopped
  // while both exist.
  dnssd->stopBrowse(browse);
}

// What libusb itself lists. The test asks libusb directly rather than through a backend of its
// own, so that the module's backend is the only one in the process.
std::size_t libusbDeviceCount() {
  libusb_context* context = nullptr;
  if (libusb_init(&context) != 0) return 0;
  libusb_device** list = nullptr;
  ssize_t count = libusb_get_device_list(context, &list);
  if (list) libusb_free_device_list(list, 1);
  libusb_exit(context);
  return count > 0 ? static_cast<std::size_t>(count) : 0;
}

// These machines have no USB bus, so what shows the module at work is that it is loaded, on
// the first call and not before, and lists what libusb lists.
TEST_F(DeferredBackendsTest, TheUSBStandInLoadsItsModuleOnFirstUseAndWithoutModulesNothingStarts) {
  Bundle::setMainPath(BACKEND_MODULE_FOLDER);
  const std::string module = std::string(BACKEND_MODULE_FOLDER) + "/vt_libusb_usb.so";
  auto loaded = [&module] {
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
  };
  // The program's own way to USB, whose backend is the stand-in.
  USB& withModule = usb();
  EXPECT_FALSE(loaded());
  EXPECT_EQ(withModule.devices().size(), libusbDeviceCount());
  EXPECT_TRUE(loaded());

  TestFolder empty;
  Bundle::setMainPath(empty.root());
  std::unique_ptr<USB> without(makeLinuxUSB());
  EXPECT_TRUE(without->devices().empty());
  EXPECT_EQ(without->addMatchingNotification(RunLoop::current(), [](const auto&) {}), nullptr);
  std::unique_ptr<DnsSd> noDnsSd(makeLinuxDnsSd());
  EXPECT_EQ(noDnsSd->startBrowse("_pdl-datastream._tcp.", [](const BrowseEvent&) {}), 0u);
  EXPECT_FALSE(noDnsSd->startResolve(std::make_shared<NetService>(),
                                     [](const NetServiceRef&, bool) {}));
}

}  // namespace
}  // namespace vt::platform
