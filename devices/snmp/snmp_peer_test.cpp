// The engine and the controller against a hostile peer on 127.0.0.62:161 that answers with
// crafted bytes: what a real agent never sends.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "devices/snmp/snmp_codec.h"
#include "devices/snmp/snmp_controller.h"
#include "devices/snmp/snmp_settings.h"
#include "devices/snmp/snmp_table.h"
#include "devices/snmp/snmp_transact.h"
#include "devices/snmp/testing/ber_builder.h"
#include "devices/snmp/testing/udp_responder.h"
#include "foundation/clock.h"
#include "platform/datagram.h"
#include "platform/linux/posix_datagram.h"

namespace vt {
namespace {

using namespace vt::testing;

// Given as a number because the engine refuses host names, localhost included.
constexpr const char* kPeer = "127.0.0.62";
// These two texts serve as request names and as result keys: kText is used with information type
// 2, kNumber with type 1.
const std::string kText = "1.3.6.1.4.1.2435.99.1.2.0";
const std::string kNumber = "1.3.6.1.4.1.2435.99.1.1.0";

// The request-id and the names of a request, for replies that answer it.
struct Asked {
  std::uint32_t id;
  std::vector<std::vector<std::uint16_t>> names;
  explicit Asked(const Data& request) {
    ReceivedRequest r = decodeRequest(request);
    id = r.requestId;
    names = r.names;
  }
  // Encodes the requested name again, so a crafted reply differs from a proper one just where the
  // test wants it to. An index beyond the request's names throws.
  Data name(std::size_t i) const { return berOid(names.at(i)); }
};

// Counts the exchanges that really went out, passing them on to the POSIX exchange.
class CountingExchange : public platform::DatagramExchange {
 public:
  // Installs itself for the whole process and restores the previous exchange at the end, so
  // instances must end in the reverse order of their creation. posix_ is declared before previous_
  // and is therefore ready before the installation.
  CountingExchange() : previous_(platform::setDatagramExchange(this)) {}
  ~CountingExchange() override { platform::setDatagramExchange(previous_); }
  platform::DatagramOutcome exchange(const char* host, const char* service,
                                     std::span<const std::uint8_t> request,
                                     std::span<std::uint8_t> reply, std::chrono::milliseconds wait,
                                     std::size_t& received) override {
    platform::DatagramOutcome outcome =
        posix_.exchange(host, service, request, reply, wait, received);
    // Other outcomes are not counted, so a call that the POSIX exchange turns down leaves the
    // number unchanged.
    if (outcome == platform::DatagramOutcome::Exchanged) ++sent;
    return outcome;
  }
  std::atomic<int> sent{0};

 private:
  platform::PosixDatagramExchange posix_;
  platform::DatagramExchange* previous_;
};

// A table built by the controller, with its storage.
struct Table {
  // Declared first because the sizes of the other vectors are taken from it. The column keys point
  // into these texts and the entries into arcs, so a copied Table would still depend on the
  // original.
  std::vector<std::string> oids;
  std::vector<std::array<std::uint16_t, kVTSNMPMaxArcs>> arcs;
  std::vector<VtOID> entries;
  std::vector<VtTableColumn> columns;
  VtTableDesc desc;
  Table(std::vector<std::string> objectIDs, const std::vector<int>& types)
      : oids(std::move(objectIDs)), arcs(oids.size()), entries(oids.size()), columns(oids.size()) {
    // The controller writes arcs through these pointers, so they must be set before the table is
    // made.
    for (std::size_t i = 0; i < oids.size(); ++i) entries[i].name.arcs = arcs[i].data();
    desc = VtTableDesc{entries.data(), 0, columns.data()};
    EXPECT_EQ(VTSNMPController().makeVtTableDescWithObjectIDs(oids, types, desc), 0);
  }
};

class SNMPPeer : public ::testing::Test {
 protected:
  // The community is a process-wide setting, so a test must not inherit one that an earlier test
  // chose.
  void SetUp() override { VTSNMPUseDefaultCommunity(); }

  // Answers every request with the bindings made for it.
  static UdpResponder::Craft answering(std::function<std::vector<Data>(const Asked&)> bindings) {
    // Captures the function by value, since the returned closure is called after the argument has
    // gone.
    return [bindings](const Data& request, int) {
      Asked asked(request);
      return std::vector<CraftedReply>{{berMessage(asked.id, 0, 0, bindings(asked))}};
    };
  }
};

// The names of both requests are compared because decoding writes into name records: a rejected
// reply must not leave its own OID behind for the retry.
TEST_F(SNMPPeer, AReplyToAnotherRequestIdCountsAsNoReplyAndChangesNothingOfTheRequest) {
  // The stale reply names another object of the same length; the retry still asks for ours.
  const std::vector<std::uint16_t> other{1, 3, 6, 1, 4, 1, 2435, 99, 1, 3, 0};
  UdpResponder peer(kPeer, [&](const Data& request, int) {
    Asked asked(request);
    // For the first attempt this is the very id that the second one will use, and it still must
    // not be accepted early.
    return std::vector<CraftedReply>{
        {berMessage(asked.id + 1, 0, 0, {berBinding(berOid(other), berOctets("stale"))})}};
  });
  ASSERT_TRUE(peer.bound());
  std::uint8_t flag = 0;
  EXPECT_EQ(VTSNMPController().getDeviceInformationWithObjectID(kText, 2, kPeer, flag),
            std::nullopt);
  EXPECT_EQ(flag, 1);
  std::vector<Data> requests = peer.requests();
  ASSERT_EQ(requests.size(), 2u);  // two attempts, each with a request-id of its own
  EXPECT_EQ(Asked(requests[1]).id, Asked(requests[0]).id + 1);
  const std::vector<std::uint16_t> asked{1, 3, 6, 1, 4, 1, 2435, 99, 1, 2, 0};
  EXPECT_EQ(Asked(requests[0]).names, std::vector<std::vector<std::uint16_t>>{asked});
  EXPECT_EQ(Asked(requests[1]).names, std::vector<std::vector<std::uint16_t>>{asked});
}

// The flag starts at 1 and the first reply has a wrong id, so a final 0 shows that success
// overwrites both the caller's value and the failed attempt.
TEST_F(SNMPPeer, ASecondAttemptThatSucceedsClearsTheFlag) {
  UdpResponder peer(kPeer, [](const Data& request, int index) {
    Asked asked(request);
    std::uint32_t id = index == 0 ? asked.id + 7 : asked.id;
    return std::vector<CraftedReply>{
        {berMessage(id, 0, 0, {berBinding(asked.name(0), berOctets("fresh"))})}};
  });
  ASSERT_TRUE(peer.bound());
  std::uint8_t flag = 1;
  std::optional<Value> value =
      VTSNMPController().getDeviceInformationWithObjectID(kText, 2, kPeer, flag);
  EXPECT_EQ(value, Value("fresh"));
  EXPECT_EQ(flag, 0);
}

// Each case breaks the decoder at a different point, yet all must end alike: no value, the flag at
// 1 and a second attempt, just as if no reply had come.
TEST_F(SNMPPeer, MalformedRepliesAreConnectionErrors) {
  struct Case {
    const char* what;
    std::function<Data(const Asked&)> reply;
  };
  const Case cases[] = {
      {"a Counter of five bytes",
       [](const Asked& a) {
         // Integer-like values may have 1 to 4 content bytes, so the fifth is refused although the
         // leading byte is zero.
         return berMessage(a.id, 0, 0,
                           {berBinding(a.name(0), ber(kVTSNMPTagCounter, {0x00, 1, 2, 3, 4}))});
       }},
      {"more bindings than asked",
       [](const Asked& a) {
         // The request had one binding, and the decoder stops at the second instead of writing to
         // a binding nobody prepared.
         return berMessage(
             a.id, 0, 0,
             {berBinding(a.name(0), berOctets("one")), berBinding(a.name(0), berOctets("two"))});
       }},
      {"an element running past the datagram",
       [](const Asked& a) {
         // The outermost length still counts the three missing bytes, so the very first header is
         // refused.
         Data whole = berMessage(a.id, 0, 0, {berBinding(a.name(0), berOctets("cut short"))});
         whole.resize(whole.size() - 3);
         return whole;
       }},
      {"garbage",
       [](const Asked&) {
         // DE passes as a tag, but AD is neither a short length nor 81 or 82, so decoding ends at
         // the second byte.
         return Data{0xDE, 0xAD, 0xBE, 0xEF};
       }},
  };
  for (const Case& c : cases) {
    // A new responder for each case takes the same address, which works because the previous one
    // is destroyed at the end of its round.
    UdpResponder peer(kPeer, [&c](const Data& request, int) {
      return std::vector<CraftedReply>{{c.reply(Asked(request))}};
    });
    ASSERT_TRUE(peer.bound());
    std::uint8_t flag = 0;
    EXPECT_EQ(VTSNMPController().getDeviceInformationWithObjectID(kText, 2, kPeer, flag),
              std::nullopt)
        << c.what;
    EXPECT_EQ(flag, 1) << c.what;
    EXPECT_EQ(peer.requests().size(), 2u) << c.what;
  }
}

// Both replies carry the right id and name, so the sender's address is all that can tell them
// apart. The forged one is listed first, so taking the first arrival would fail the test.
TEST_F(SNMPPeer, OnlyTheQueriedAddressIsHeard) {
  UdpResponder peer(kPeer, [](const Data& request, int) {
    Asked asked(request);
    return std::vector<CraftedReply>{
        {berMessage(asked.id, 0, 0, {berBinding(asked.name(0), berOctets("forged"))}), true},
        {berMessage(asked.id, 0, 0, {berBinding(asked.name(0), berOctets("genuine"))})}};
  });
  ASSERT_TRUE(peer.bound());
  std::uint8_t flag = 0;
  EXPECT_EQ(VTSNMPController().getDeviceInformationWithObjectID(kText, 2, kPeer, flag),
            Value("genuine"));
  EXPECT_EQ(flag, 0);
}

// A list without bindings is well formed, so the flag drops from 1 to 0 and the missing result
// alone tells the caller that nothing came back.
TEST_F(SNMPPeer, AnEmptyBindingListGivesNoResultAndNoFlag) {
  UdpResponder peer(kPeer, answering([](const Asked&) { return std::vector<Data>{}; }));
  ASSERT_TRUE(peer.bound());
  Table table({kText, kNumber}, {2, 1});
  std::uint8_t flag = 1;
  EXPECT_EQ(VTSNMPGetWithTableDesc(table.desc, kPeer, flag), std::nullopt);
  EXPECT_EQ(flag, 0);
}

// Results depend on the order of the bindings: a mismatch discards what was collected before it,
// and collecting goes on after it. With the mismatch last, even the matching text is lost and no
// result remains. The flag stays 0 throughout, because the exchange itself succeeded.
TEST_F(SNMPPeer, AValueFunctionFailureDropsTheEntriesBeforeIt) {
  struct Case {
    const char* what;
    Data first;
    Data second;
    std::optional<Dict> result;
  };
  const Case cases[] = {
      {"only the first mismatches", ber(kVTSNMPTagCounter, {0x01}), berInteger(5),
       Dict{{kNumber, Value(5)}, {"Connection", "Network"}, {"IPaddress", kPeer}}},
      {"the last mismatches", berOctets("VT-1000"), berOctets("not a number"), std::nullopt},
      {"both match", berOctets("VT-1000"), berInteger(-2),
       Dict{{kText, "VT-1000"},
            {kNumber, Value(-2)},
            {"Connection", "Network"},
            {"IPaddress", kPeer}}},
  };
  for (const Case& c : cases) {
    UdpResponder peer(
        kPeer, answering([&c](const Asked& a) {
          return std::vector<Data>{berBinding(a.name(0), c.first), berBinding(a.name(1), c.second)};
        }));
    ASSERT_TRUE(peer.bound());
    Table table({kText, kNumber}, {2, 1});
    std::uint8_t flag = 0;
    EXPECT_EQ(VTSNMPGetWithTableDesc(table.desc, kPeer, flag), c.result) << c.what;
    EXPECT_EQ(flag, 0) << c.what;
  }
}

// The two layers differ here: the table function still returns a result and reports the index,
// while the controller takes any non-zero index as a failure and gives none.
TEST_F(SNMPPeer, AnErrorIndexWithoutErrorStatusGivesNoResult) {
  UdpResponder peer(kPeer, [](const Data& request, int) {
    Asked asked(request);
    return std::vector<CraftedReply>{
        {berMessage(asked.id, 0, 1, {berBinding(asked.name(0), berOctets("x"))})}};
  });
  ASSERT_TRUE(peer.bound());
  Table table({kText}, {2});
  std::uint8_t flag = 0;
  // Starting from -1 shows that both outputs are really written, also where the status is 0.
  std::int32_t status = -1;
  std::int32_t index = -1;
  EXPECT_TRUE(VTSNMPGetWithTableDesc(table.desc, kPeer, flag, &status, &index));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(index, 1);

  EXPECT_EQ(VTSNMPController().getDeviceInformationWithObjectID(kText, 2, kPeer, flag),
            std::nullopt);
  EXPECT_EQ(flag, 0);
}

TEST_F(SNMPPeer, WritesSendTheValueAsItsType) {
  UdpResponder peer(kPeer, [](const Data& request, int) {
    // The echo keeps the request's id and its Set tag, and the writes below still succeed, so
    // acceptance does not depend on the tag of the reply.
    return std::vector<CraftedReply>{
        {Data(request.begin(), request.end())}};  // an echo, with the request's tag
  });
  ASSERT_TRUE(peer.bound());
  VTSNMPController controller;
  // Type 1 reads its value as an integer (none is 0); type 2 as a text.
  const std::pair<int, std::optional<Value>> writes[] = {
      {1, Value(1)},  {1, std::nullopt}, {1, Value("-2")},
      {2, Value("Office 3F")}, {2, Value(35)}};
  // The expected bytes show the conversions: a missing value is sent as 0, the text -2 as the
  // single byte FE, and the number 35 as a text of two characters.
  const Data sent[] = {{0x02, 0x01, 0x01}, {0x02, 0x01, 0x00}, {0x02, 0x01, 0xFE},
                       berOctets("Office 3F"), berOctets("35")};
  for (const auto& [type, value] : writes) {
    EXPECT_TRUE(controller.setDeviceInformationsWithObjectID(type == 1 ? kNumber : kText, type,
                                                             value, kPeer));
  }
  std::vector<Data> requests = peer.requests();
  ASSERT_EQ(requests.size(), std::size(sent));
  for (std::size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(decodeRequest(requests[i]).pduType, kVTSNMPSetRequest);
    // The value is the last element of a message with one binding, so comparing the final bytes is
    // enough.
    auto tail = static_cast<long>(sent[i].size());
    EXPECT_EQ(Data(requests[i].end() - tail, requests[i].end()), sent[i]);
  }
}

// The peer would echo whatever reached it and so make the call succeed; each case must therefore
// fail before sending, with the flag at 1.
TEST_F(SNMPPeer, RequestsThatCannotBeMadeSendNothing) {
  UdpResponder peer(kPeer, [](const Data& request, int) {
    return std::vector<CraftedReply>{{Data(request.begin(), request.end())}};
  });
  ASSERT_TRUE(peer.bound());
  struct Case {
    const char* what;
    std::function<std::optional<Dict>(std::uint8_t&)> run;
  };
  const Case cases[] = {
      {"a host name",
       [](std::uint8_t& flag) {
         Table table({kText}, {2});
         return VTSNMPGetWithTableDesc(table.desc, "localhost", flag);
       }},
      {"a table of 21 entries",
       [](std::uint8_t& flag) {
         // One entry more than a request can hold, each with a valid name and type, so the number
         // is the sole reason for the refusal.
         Table table(std::vector<std::string>(kVTSNMPMaxBindings + 1, kText),
                     std::vector<int>(kVTSNMPMaxBindings + 1, 2));
         return VTSNMPGetWithTableDesc(table.desc, kPeer, flag);
       }},
      {"a name of one arc",
       [](std::uint8_t& flag) {
         // The controller accepts this name, but the encoder needs two arcs to form the first byte
         // and refuses it.
         Table table({"1"}, {2});
         return VTSNMPGetWithTableDesc(table.desc, kPeer, flag);
       }},
      {"a Set without its value",
       [](std::uint8_t& flag) {
         Table table({kText}, {2});
         return VTSNMPSetWithTableDesc(table.desc, kPeer, flag, Dict{});
       }},
      {"a Set with a text for an integer",
       [](std::uint8_t& flag) {
         // The engine does not convert, unlike the controller's write, which turns the text -2
         // into an integer.
         Table table({kNumber}, {1});
         return VTSNMPSetWithTableDesc(table.desc, kPeer, flag, Dict{{kNumber, "7"}});
       }},
      {"a Set with a number for a text",
       [](std::uint8_t& flag) {
         Table table({kText}, {2});
         return VTSNMPSetWithTableDesc(table.desc, kPeer, flag, Dict{{kText, Value(7)}});
       }},
      {"a Set whose values outgrow the value area",
       [](std::uint8_t& flag) {
         Table table({kText, kText}, {2, 2});
         // Both columns have the same key, so the one entry is used twice and asks for 1600 bytes
         // of value space.
         return VTSNMPSetWithTableDesc(table.desc, kPeer, flag,
                                       Dict{{kText, Value(Data(800, 'x'))}});
       }},
      {"a Set whose message outgrows 1536 bytes",
       [](std::uint8_t& flag) {
         Table table({kText}, {2});
         // The value takes 1503 bytes with its header and the name 13, which makes 1520 for the
         // binding and 1524 for the list. Three integers of at least 3 bytes and the PDU header
         // bring this to 1537, already too much before the version and community are added.
         return VTSNMPSetWithTableDesc(table.desc, kPeer, flag,
                                       Dict{{kText, std::string(1499, 'x')}});
       }},
  };
  for (const Case& c : cases) {
    // Created anew in each round, so the count of one case cannot hide in that of another.
    CountingExchange counting;
    std::uint8_t flag = 0;
    EXPECT_EQ(c.run(flag), std::nullopt) << c.what;
    EXPECT_EQ(flag, 1) << c.what;
    EXPECT_EQ(counting.sent, 0) << c.what;
  }
  EXPECT_TRUE(peer.requests().empty());

  // The longest text that fits is sent.
  CountingExchange counting;
  Table table({kText}, {2});
  std::uint8_t flag = 0;
  std::optional<Dict> echoed =
      VTSNMPSetWithTableDesc(table.desc, kPeer, flag, Dict{{kText, std::string(1400, 'y')}});
  ASSERT_TRUE(echoed);
  EXPECT_EQ(echoed->text(kText), std::string(1400, 'y'));
  // One exchange is enough: a write that gets its answer is not repeated.
  EXPECT_EQ(counting.sent, 1);
}

TEST_F(SNMPPeer, AHostNameFailsAtOnceWithCodeOne) {
  std::array<std::uint16_t, 4> arcs{1, 3, 6, 1};
  // A valid name of four arcs in a buffer of four, so that the host is the one thing that can make
  // the calls fail.
  oidm name{4, 4, arcs.data()};
  VTSNMPPdu pdu;
  VTSNMPInitPdu(pdu, 1);
  pdu.bindings[0].name = &name;
  CountingExchange counting;
  EXPECT_EQ(VTSNMPTransact(pdu, "localhost"), kVTSNMPAddressOrSocketFailure);
  // A name that looks like a real host is refused in the same way as localhost.
  EXPECT_EQ(VTSNMPTransact(pdu, "printer.example"), kVTSNMPAddressOrSocketFailure);
  EXPECT_EQ(counting.sent, 0);
}

// Covers a missing list, a missing address, lists of different length and an unknown type, which
// are all stopped before the engine is called.
TEST_F(SNMPPeer, ControllerRefusalsSendNothing) {
  CountingExchange counting;
  VTSNMPController controller;
  std::uint8_t flag = 7;  // left alone when the request is refused before the engine
  EXPECT_EQ(
      controller.getDeviceInformationsWithObjectIDs(std::nullopt, std::vector<int>{2}, kPeer, flag),
      std::nullopt);
  EXPECT_EQ(controller.getDeviceInformationsWithObjectIDs(std::vector<std::string>{kText},
                                                          std::vector<int>{2}, std::nullopt, flag),
            std::nullopt);
  EXPECT_EQ(controller.getDeviceInformationsWithObjectIDs(std::vector<std::string>{kText, kNumber},
                                                          std::vector<int>{2}, kPeer, flag),
            std::nullopt);
  EXPECT_EQ(controller.getDeviceInformationsWithObjectIDs(std::vector<std::string>{kText},
                                                          std::vector<int>{4}, kPeer, flag),
            std::nullopt);
  EXPECT_EQ(flag, 7);
  EXPECT_EQ(controller.getDeviceInformationWithObjectID(kText, std::nullopt, kPeer, flag),
            std::nullopt);
  EXPECT_FALSE(controller.setDeviceInformationsWithObjectID(std::nullopt, 1, Value(1), kPeer));
  // With 0 tries the loop never runs, so even a valid value is not sent and the result is false.
  EXPECT_FALSE(controller.setDeviceInformationsWithObjectID(kNumber, 1, Value(1), kPeer, 0));
  EXPECT_EQ(counting.sent, 0);
}

// A value that cannot be sent is not recognised as hopeless: each try fails without traffic and is
// still followed by its wait. The fake clock records the waits, so the test does not spend them.
TEST_F(SNMPPeer, AWriteWithoutItsValueFailsEveryTryAfterAOneSecondWait) {
  CountingExchange counting;
  FakeClock clock;
  VTSNMPController controller;
  EXPECT_FALSE(controller.setDeviceInformationsWithObjectID(kText, 2, std::nullopt, kPeer));
  EXPECT_FALSE(controller.setDeviceInformationsWithObjectID(kText, 7, Value("x"), kPeer, 2));
  // The trailing space keeps this text from being read as an integer; it is not trimmed.
  EXPECT_FALSE(controller.setDeviceInformationsWithObjectID(kNumber, 1, Value("12 "), kPeer, 1));
  // Byte data is not converted to a text for type 2, whereas a number is.
  EXPECT_FALSE(controller.setDeviceInformationsWithObjectID(kText, 2, Value(Data{1}), kPeer, 1));
  // The four calls make 5, 2, 1 and 1 tries, the first by the default number, which adds up to
  // nine waits.
  EXPECT_EQ(clock.sleeps(), std::vector<Duration>(9, std::chrono::seconds(1)));
  EXPECT_EQ(counting.sent, 0);
}

}  // namespace
}  // namespace vt
