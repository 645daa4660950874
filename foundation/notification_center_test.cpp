/*
 * Checks who receives a post, what happens when handlers change the registrations during one, and
 * which thread the handlers run on. Each test uses its own center, and the addresses of local
 * variables serve as observers and senders.
 */
#include "foundation/notification_center.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vt {
namespace {

TEST(NotificationCenter, DeliversByNameAndObjectWithUserInfo) {
  NotificationCenter center;
  int a = 0, b = 0;
  int sender = 0, other = 0;
  std::string seen;
  center.addObserver(&a, "ping", [&](const Notification& n) {
    ++a;
    seen = n.userInfo.text("who");
  });
  center.addObserver(&b, "ping", [&](const Notification&) { ++b; }, &sender);
  center.post("ping", &other, Dict{{"who", "me"}});
  center.post("pong");
  center.post("ping", &sender);
  // Both "ping" posts reach a, but only the one from sender reaches b. The second post carries no
  // user information, so it overwrites "me" with an empty text.
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(seen, "");

  center.removeObserver(&a, "ping");
  center.post("ping", &sender);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
  center.removeObserver(&b);
  center.post("ping", &sender);
  EXPECT_EQ(b, 2);
}

TEST(NotificationCenter, ObserverRemovedDuringPostIsNotCalled) {
  NotificationCenter center;
  int first = 0, second = 0, calls = 0;
  center.addObserver(&first, "n", [&](const Notification&) {
    ++calls;
    // The running post has already copied the entry of second, so only its cleared active flag
    // stops the call.
    center.removeObserver(&second);
    center.addObserver(&first, "n", [&](const Notification&) { ++calls; });
  });
  center.addObserver(&second, "n", [&](const Notification&) { ADD_FAILURE() << "removed observer called"; });
  center.post("n");
  EXPECT_EQ(calls, 1);  // the observer added during the post waits for the next one
}

TEST(NotificationCenter, PostsFromWorkerThreadsArriveOnTheirThread) {
  NotificationCenter center;
  std::atomic<int> count{0};
  std::atomic<bool> sameThread{true};
  center.addObserver(&count, "work", [&](const Notification& n) {
    // The poster sends the hash of its thread id, and the handler compares it with its own.
    // Handlers run on four threads at once, hence the atomics.
    if (n.userInfo.integer("thread") != static_cast<std::int64_t>(std::hash<std::thread::id>()(std::this_thread::get_id()))) sameThread = false;
    ++count;
  });
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    workers.emplace_back([&] {
      auto id = static_cast<std::int64_t>(std::hash<std::thread::id>()(std::this_thread::get_id()));
      for (int j = 0; j < 250; ++j) center.post("work", nullptr, Dict{{"thread", id}});
    });
  }
  for (auto& w : workers) w.join();
  // Four threads post 250 times each.
  EXPECT_EQ(count, 1000);
  EXPECT_TRUE(sameThread);
}

}  // namespace
}  // namespace vt
