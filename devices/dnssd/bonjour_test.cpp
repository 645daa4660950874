/*
 * Drives a VTBonjour through a fake DNS-SD backend and checks its table, its observers and the
 * resolves left running. The fixture starts browsing before each test; a test then announces,
 * withdraws, completes or fails services and looks at the entry through office(). A recording
 * observer keeps the order of the calls and the service passed with each. The number of running
 * resolves matters as much as the table, because a failed resolve restarts itself and one left
 * behind would never end.
 */
#include "devices/dnssd/bonjour.h"

#include <gtest/gtest.h>

#include <thread>

#include "foundation/run_loop.h"
#include "platform/fake/fake_dnssd.h"

namespace vt {
namespace {

using platform::FakeDnsSd;
using platform::txtRecord;

const std::string kPdl = "_pdl-datastream._tcp.";
const std::string kScanner = "_scanner._tcp.";
const std::string kOfficeKey = "Office._pdl-datastream._tcp.local.";

// Records each observer call as "add Office", "remove -", "resolved Office".
class RecordingObserver : public VTBonjourObserver {
 public:
  std::vector<std::string> events;
  std::vector<NetServiceRef> services;
  void addBonjourService(const NetServiceRef& s) override { record("add", s); }
  void removeBonjourService(const NetServiceRef& s) override { record("remove", s); }
  void resolvedBonjourService(const NetServiceRef& s) override { record("resolved", s); }

 private:
  // A null service is written "-" and one without a name "?", so the two cases stay apart in the
  // log. Both lists grow together, one element per call.
  void record(const char* what, const NetServiceRef& s) {
    events.push_back(std::string(what) + " " + (s ? s->name.value_or("?") : "-"));
    services.push_back(s);
  }
};

class VTBonjourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bonjour.addVTBonjourObserver(&observer);
    bonjour.startBrowsing();
  }
  // Each call copies the entry afresh, so the tests see its present state. value() throws when
  // there is no entry, which fails the test.
  VTBonjourServiceRecord office() const { return bonjour.serviceRecord(kOfficeKey).value(); }

  // The fake is declared before bonjour so that it is destroyed after it: the destructor of
  // bonjour still stops its browse through the backend.
  FakeDnsSd dnssd;
  VTBonjour bonjour{kPdl};
  RecordingObserver observer;
};

TEST_F(VTBonjourTest, KeyJoinsNameTypeAndDomain) {
  EXPECT_EQ(VTBonjour::keyForService("Office", "_ipp._tcp.", "local."), "Office._ipp._tcp.local.");
  EXPECT_EQ(dnssd.browsedTypes(), std::vector<std::string>{kPdl});
}

// The count goes 1, 2, 1 and then the entry is gone. The second announcement takes the place of
// the first and ends its resolve, and the first withdrawal keeps the entry but resolves the stored
// service anew.
TEST_F(VTBonjourTest, TwoAnnouncementsWithdrawnOneByOne) {
  NetServiceRef first = dnssd.announce("Office", kPdl);
  EXPECT_TRUE(dnssd.isResolving(first));
  NetServiceRef second = dnssd.announce("Office", kPdl);
  EXPECT_FALSE(dnssd.isResolving(first));  // superseded
  EXPECT_TRUE(dnssd.isResolving(second));
  EXPECT_EQ(office().service, second);
  EXPECT_EQ(office().referenceCount, 2);
  EXPECT_TRUE(office().isValid);
  EXPECT_FALSE(bonjour.didServiceResolved("Office", kPdl, "local."));

  ASSERT_TRUE(dnssd.completeResolve(second, txtRecord({"usb_MFG=Acme"})));
  EXPECT_TRUE(bonjour.didServiceResolved("Office", kPdl, "local."));
  EXPECT_EQ(office().referenceCount, 2);

  dnssd.withdraw("Office", kPdl);
  EXPECT_EQ(office().referenceCount, 1);
  // The entry is not valid from the withdrawal until the restarted resolve completes below.
  EXPECT_FALSE(office().isValid);
  EXPECT_EQ(office().service, second);
  EXPECT_EQ(dnssd.resolveStarts(second), 2);  // resolved again
  ASSERT_TRUE(dnssd.completeResolve(second, txtRecord({"usb_MFG=Acme"})));
  EXPECT_TRUE(office().isValid);
  EXPECT_TRUE(office().didResolved);

  dnssd.withdraw("Office", kPdl);
  EXPECT_FALSE(bonjour.isServiceContained("Office", kPdl, "local."));
  EXPECT_EQ(observer.events,
            (std::vector<std::string>{"add Office", "add Office", "resolved Office",
                                      "remove Office", "resolved Office", "remove Office"}));
  EXPECT_EQ(observer.services[3], second);  // removals name the stored service object
  EXPECT_EQ(observer.services[5], second);
}

TEST_F(VTBonjourTest, AWithdrawnAnnouncementIsNotResolvedAgain) {
  // One machine seen over IPv4 and IPv6 of one interface; the later announcement is stored.
  auto announcement = [](int protocol) {
    NetServiceRef s = FakeDnsSd::makeService("Office", kPdl);
    // An index of 0 or more lets the withdrawn announcement be matched by interface and protocol.
    // The lost() calls below pass new objects, so a match by pointer would find nothing.
    s->interfaceIndex = 2;
    s->protocol = protocol;
    return s;
  };
  NetServiceRef ipv4 = announcement(0);
  NetServiceRef ipv6 = announcement(1);
  dnssd.found(ipv4);
  dnssd.found(ipv6);
  ASSERT_TRUE(dnssd.completeResolve(ipv6, txtRecord({"usb_MFG=Acme"})));
  ASSERT_EQ(office().service, ipv6);

  // The stored one goes: the one still there is stored and resolved instead.
  dnssd.lost(announcement(1));
  EXPECT_EQ(office().service, ipv4);
  EXPECT_EQ(office().referenceCount, 1);
  EXPECT_FALSE(dnssd.isResolving(ipv6));
  EXPECT_TRUE(dnssd.isResolving(ipv4));
  ASSERT_TRUE(dnssd.completeResolve(ipv4, txtRecord({"usb_MFG=Acme"})));
  EXPECT_TRUE(office().isValid);

  // Another that is not the stored one goes: the stored one is resolved again.
  NetServiceRef again = announcement(1);
  dnssd.found(again);
  // The list holds ipv4 and again, with again stored. Losing the IPv4 one leaves the stored
  // service in place, but it is resolved once more.
  dnssd.lost(announcement(0));
  EXPECT_EQ(office().service, again);
  EXPECT_TRUE(dnssd.isResolving(again));
  EXPECT_FALSE(dnssd.isResolving(ipv4));
  dnssd.lost(announcement(1));
  EXPECT_FALSE(bonjour.isServiceContained("Office", kPdl, "local."));
  EXPECT_EQ(dnssd.runningResolves(), 0u);
}

// With three announcements the count reads 2 and then 1 before the last withdrawal removes the
// entry. All passes share one table, so anything left by one pass would show as a wrong count in
// the next.
TEST_F(VTBonjourTest, EveryAnnouncementWithdrawnLeavesNoEntryAndNoResolve) {
  for (int announcements = 1; announcements <= 3; ++announcements) {
    SCOPED_TRACE(announcements);
    for (int i = 0; i < announcements; ++i) dnssd.announce("Office", kPdl);
    for (int left = announcements - 1; left > 0; --left) {
      dnssd.withdraw("Office", kPdl);
      EXPECT_EQ(office().referenceCount, left);
    }
    dnssd.withdraw("Office", kPdl);
    EXPECT_FALSE(bonjour.isServiceContained("Office", kPdl, "local."));
    // The resolve restarted by the earlier withdrawals ends with the entry.
    EXPECT_EQ(dnssd.runningResolves(), 0u);
  }
}

TEST_F(VTBonjourTest, FailedResolveStartsAgainAtOnce) {
  NetServiceRef service = dnssd.announce("Office", kPdl);
  ASSERT_TRUE(dnssd.failResolve(service));
  ASSERT_TRUE(dnssd.failResolve(service));
  // One start comes from the announcement and one from each of the two failures. The observers
  // hear nothing of the failures, as the event list at the end shows.
  EXPECT_EQ(dnssd.resolveStarts(service), 3);
  EXPECT_TRUE(dnssd.isResolving(service));
  EXPECT_FALSE(office().didResolved);
  ASSERT_TRUE(dnssd.completeResolve(service, std::nullopt));
  EXPECT_TRUE(office().didResolved);
  EXPECT_TRUE(office().isValid);
  EXPECT_FALSE(dnssd.isResolving(service));
  EXPECT_EQ(observer.events, (std::vector<std::string>{"add Office", "resolved Office"}));
}

// Each row lacks one of name, type and domain, so no key can be made: nothing is stored or
// resolved, and the withdrawal reaches the observers without a service.
TEST_F(VTBonjourTest, ServicesWithoutIdentityAreToldButNeverStored) {
  const std::tuple<std::optional<std::string>, std::optional<std::string>,
                   std::optional<std::string>>
      cases[] = {{std::nullopt, kPdl, "local."},
                 {"Office", std::nullopt, "local."},
                 {"Office", kPdl, std::nullopt}};
  for (const auto& [name, type, domain] : cases) {
    observer.events.clear();
    NetServiceRef service = dnssd.announce(name, type, domain);
    EXPECT_FALSE(dnssd.isResolving(service));
    dnssd.withdraw(name, type, domain);
    ASSERT_EQ(observer.events.size(), 2u);
    // Only events is cleared for each row while services keeps growing, so the service of the add
    // is counted from the end.
    EXPECT_EQ(observer.services[observer.services.size() - 2], service);
    EXPECT_EQ(observer.events[1], "remove -");
  }
  EXPECT_FALSE(bonjour.isServiceContained("Office", kPdl, "local."));
  EXPECT_FALSE(bonjour.isServiceContained(std::nullopt, kPdl, "local."));
}

// Both objects hear each event of the other's browse. For the scanner's withdrawal the printer
// side has no entry and reports "remove -", while the scanner side names the stored service.
TEST_F(VTBonjourTest, OtherTypesReachTheObserversThroughTheSharedNotifications) {
  VTBonjour scanners(kScanner);
  RecordingObserver scannerObserver;
  scanners.addVTBonjourObserver(&scannerObserver);
  scanners.startBrowsing();

  NetServiceRef scanner = dnssd.announce("Lab", kScanner);
  ASSERT_TRUE(dnssd.completeResolve(scanner, std::nullopt));
  dnssd.withdraw("Lab", kScanner);
  EXPECT_EQ(observer.events, (std::vector<std::string>{"add Lab", "resolved Lab", "remove -"}));
  EXPECT_EQ(scannerObserver.events,
            (std::vector<std::string>{"add Lab", "resolved Lab", "remove Lab"}));
  EXPECT_FALSE(bonjour.isServiceContained("Lab", kScanner, "local."));
  EXPECT_EQ(bonjour.serviceWithName("Lab._scanner._tcp.local."), nullptr);
}

TEST_F(VTBonjourTest, StopForgetsEverythingAndEndsEveryResolve) {
  dnssd.announce("Office", kPdl);
  NetServiceRef latest = dnssd.announce("Office", kPdl);
  ASSERT_TRUE(dnssd.completeResolve(latest, std::nullopt));
  dnssd.withdraw("Office", kPdl);  // resolving the stored service again
  dnssd.announce("Hall", kPdl);
  // One resolve is that of Hall, the other was restarted for Office by the withdrawal. Stopping
  // has to end the second although its entry is not valid at that moment.
  ASSERT_EQ(dnssd.runningResolves(), 2u);

  bonjour.stopBrowsing();
  EXPECT_FALSE(bonjour.isBrowsing());
  EXPECT_EQ(dnssd.runningResolves(), 0u);
  EXPECT_TRUE(dnssd.browsedTypes().empty());
  EXPECT_EQ(bonjour.serviceWithName(kOfficeKey), nullptr);
  // The number of events is noted after the stop, so that a later announcement can be shown to add
  // none.
  std::size_t told = observer.events.size();
  dnssd.announce("Office", kPdl);
  EXPECT_EQ(observer.events.size(), told);

  bonjour.startBrowsing();  // starts afresh
  dnssd.announce("Office", kPdl);
  // A count of 1 shows that nothing was carried over from before the stop.
  EXPECT_EQ(office().referenceCount, 1);
}

TEST_F(VTBonjourTest, BrowseErrorsAndBrowsesThatCannotStartDeliverNothing) {
  dnssd.failBrowse(kPdl);
  EXPECT_TRUE(observer.events.empty());
  dnssd.browseFails = true;
  bonjour.startBrowsing();
  // The table is created before the browse is tried, so the object counts as browsing even when
  // the backend refuses.
  EXPECT_TRUE(bonjour.isBrowsing());
  dnssd.announce("Office", kPdl);
  EXPECT_TRUE(observer.events.empty());
  EXPECT_FALSE(bonjour.isServiceContained("Office", kPdl, "local."));
}

TEST(VTBonjour, WithoutATypeNothingIsBrowsed) {
  FakeDnsSd dnssd;
  VTBonjour bonjour(std::nullopt);
  bonjour.startBrowsing();
  EXPECT_FALSE(bonjour.isBrowsing());
  EXPECT_TRUE(dnssd.browsedTypes().empty());
}

// The announcement is made on another thread while this one runs its loop. The observer notes the
// thread it is called on and stops the loop, so the ten seconds are only an upper limit.
TEST_F(VTBonjourTest, EventsFromAnotherThreadArriveOnTheBrowsingThread) {
  std::thread::id calledOn;
  struct StopOnAdd : VTBonjourObserver {
    std::thread::id* calledOn;
    void addBonjourService(const NetServiceRef&) override {
      *calledOn = std::this_thread::get_id();
      RunLoop::current().stop();
    }
    void removeBonjourService(const NetServiceRef&) override {}
    void resolvedBonjourService(const NetServiceRef&) override {}
  } stopper;
  stopper.calledOn = &calledOn;
  bonjour.addVTBonjourObserver(&stopper);
  std::thread daemon([&] { dnssd.announce("Office", kPdl); });
  RunLoop::current().runFor(std::chrono::seconds(10));
  daemon.join();
  EXPECT_EQ(calledOn, std::this_thread::get_id());
  EXPECT_TRUE(bonjour.isServiceContained("Office", kPdl, "local."));
  // The observer is a local that goes before the fixture's bonjour, which holds a plain pointer to
  // it, so it has to be taken off the list here.
  bonjour.removeVTBonjourObserver(&stopper);
}

}  // namespace
}  // namespace vt
