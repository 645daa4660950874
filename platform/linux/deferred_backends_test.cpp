// The HTTP and print-queue stand-ins of a program that loads its backends from the modules in
// its bundle: the real modules carry the requests; without them every request fails and says why.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "foundation/bundle.h"
#include "foundation/test_folder.h"
#include "platform/cupsd_test_scheduler.h"
#include "platform/http.h"
#include "platform/linux_defaults.h"
#include "platform/loopback_http_server.h"
#include "platform/print_queue.h"

namespace vt::platform {
namespace {

class Collected : public HttpTransfer {
 public:
  void response(const HttpResponseHead& head) override { status = head.status; }
  bool data(std::string_view piece) override {
    body.append(piece);
    return true;
  }
  bool cancelled() const override { return false; }
  int status = 0;
  std::string body;
};

class DeferredBackendsTest : public testing::Test {
 protected:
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
  setenv("CUPS_SERVER", scheduler.socketPath().c_str(), 1);
  std::unique_ptr<PrintQueues> queues(makeLinuxPrintQueues());
  PrintQueueOutcome outcome;
  std::optional<std::vector<PrintQueue>> listed = queues->queues(outcome);
  unsetenv("CUPS_SERVER");
  ASSERT_TRUE(listed) << outcome.message;
  EXPECT_TRUE(listed->empty());
  EXPECT_EQ(outcome.status, PrintQueueStatus::Done);
}

TEST_F(DeferredBackendsTest, WithoutTheModulesEveryRequestFailsAndSaysWhy) {
  TestFolder empty;
  Bundle::setMainPath(empty.root());
  std::unique_ptr<Http> http(makeLinuxHttp());
  HttpRequest request;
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

}  // namespace
}  // namespace vt::platform
