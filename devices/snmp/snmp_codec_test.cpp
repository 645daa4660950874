/*
 * Checks the SNMP codec against exact BER bytes and by round trips. The encoder tests fill a
 * Record, encode it and compare the message or its last bytes, and three of them decode the output
 * into a second Record. The decoder tests build replies with the helpers of ber_builder.h and look
 * at the slots or the result code afterwards. A Record needs its names and values set before
 * encode, but free room in its slots before decode, because decoding turns the count of a name
 * from the room available into the arcs read.
 */
#include "devices/snmp/snmp_codec.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "devices/snmp/snmp_settings.h"
#include "devices/snmp/testing/ber_builder.h"

namespace vt {
namespace {

using testing::ber;
using testing::berBinding;
using testing::berInteger;
using testing::berMessage;
using testing::berNull;
using testing::berOctets;
using testing::berOid;

// A record whose binding slots are attached to buffers of their own, as the engine attaches them.
struct Record {
  // The slots of pdu point to names and views, which point into arcs and area of the same object.
  // A Record must therefore stay where it was built, as a copy would go on using the buffers of
  // the first one.
  VTSNMPPdu pdu;
  std::array<std::array<std::uint16_t, kVTSNMPMaxArcs>, kVTSNMPMaxBindings> arcs{};
  std::array<oidm, kVTSNMPMaxBindings> names{};
  std::array<VTSNMPOctetBuffer, kVTSNMPMaxBindings> views{};
  std::array<std::uint8_t, kVTSNMPValueAreaSize> area{};
  std::array<std::uint16_t, kVTSNMPMaxArcs> valueArcs{};
  // The constructor leaves this unattached. A test that expects an OBJECT IDENTIFIER value must
  // point the oidValue of that binding here before it decodes.
  oidm oidValue{kVTSNMPMaxArcs, 0, valueArcs.data()};

  explicit Record(int n) {
    // VTSNMPInitPdu takes the community in force when it is given none, so the default is selected
    // first. Without this a community chosen by an earlier test would show up in the bytes.
    VTSNMPUseDefaultCommunity();
    VTSNMPInitPdu(pdu, n);
    // A fixed request-id makes the encoded bytes predictable: 0 is written as 02 01 00.
    pdu.requestId = 0;
    // The loop attaches all slots, not just the first n, so a test can change bindingCount
    // afterwards. The views all start at the same area, each with its full capacity, and the
    // decoder moves them to where it puts their octets.
    for (int i = 0; i < kVTSNMPMaxBindings; ++i) {
      names[i] = oidm{kVTSNMPMaxArcs, 0, arcs[i].data()};
      views[i] = VTSNMPOctetBuffer{kVTSNMPValueAreaSize, kVTSNMPValueAreaSize, area.data()};
      pdu.bindings[i].name = &names[i];
      pdu.bindings[i].octets = &views[i];
    }
  }

  // Sets count and length to the number of arcs, which replaces the capacity the constructor
  // stored there. The name may hold at most kVTSNMPMaxArcs arcs, since the copy itself does not
  // check.
  void setName(int i, const std::vector<std::uint16_t>& name) {
    std::copy(name.begin(), name.end(), arcs[i].begin());
    names[i].count = names[i].length = static_cast<std::uint16_t>(name.size());
  }

  // Copies to the start of the shared area, so only one binding of a record can carry octets set
  // this way; a second call would overwrite the first value. The bytes must fit the area.
  void setOctets(int i, std::uint8_t type, const std::string& bytes) {
    pdu.bindings[i].type = type;
    std::memcpy(area.data(), bytes.data(), bytes.size());
    views[i] = VTSNMPOctetBuffer{static_cast<std::uint16_t>(bytes.size()), kVTSNMPValueAreaSize,
                                 area.data()};
  }

  // On success out is cut to the message length. On failure it keeps its full capacity of zeros,
  // so a test can see whether the encoder touched the buffer.
  int encode(Data& out, std::size_t capacity = kVTSNMPBufferSize) {
    out.assign(capacity, 0);
    std::uint16_t length = 0;
    int rc = VTSNMPEncodePdu(pdu, out.data(), capacity, length);
    out.resize(rc == kVTSNMPSuccess ? length : capacity);
    return rc;
  }

  int decode(const Data& bytes) { return VTSNMPDecodePdu(pdu, bytes.data(), bytes.size()); }

  // Valid after setName or a successful decode, when count is the number of arcs and no longer the
  // capacity.
  std::vector<std::uint16_t> name(int i) const {
    return {arcs[i].begin(), arcs[i].begin() + names[i].count};
  }
};

// The value of the last binding ends the message, so tests find it from the back without working
// out the headers before it. n must not exceed the size.
Data tail(const Data& bytes, std::size_t n) {
  return Data(bytes.end() - static_cast<long>(n), bytes.end());
}

TEST(SNMPEncoder, WritesTheFirstGetRequestByteForByte) {
  Record r(1);
  r.setName(0, {1, 3, 6, 1, 2, 1, 1, 1, 0});
  Data out;
  ASSERT_EQ(r.encode(out), kVTSNMPSuccess);
  // The outer length 0x28 is 40: 3 bytes of version, 10 of community and 27 of PDU. The nine arcs
  // take eight bytes because the first two share one: 1 * 40 + 3 = 43 = 0x2B.
  const Data expected = {0x30, 0x28, 0x02, 0x01, 0x00, 0x04, 0x08, 'r',  'e',  'r',  'a',
                         'r',  'i',  'z',  'a',  0xA0, 0x19, 0x02, 0x01, 0x00, 0x02, 0x01,
                         0x00, 0x02, 0x01, 0x00, 0x30, 0x0E, 0x30, 0x0C, 0x06, 0x08, 0x2B,
                         0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00, 0x05, 0x00};
  EXPECT_EQ(out, expected);
}

TEST(SNMPEncoder, SetRequestCarriesTheSelectedCommunityAndPduTag) {
  Record r(1);
  // The record is set up again while the other community is selected, and the default comes back
  // before encoding. The bytes must still show the community taken at set-up, which proves that
  // encoding does not look it up again.
  VTSNMPUseOrvoCommunity();
  VTSNMPInitPdu(r.pdu, 1);
  VTSNMPUseDefaultCommunity();
  r.pdu.pduType = kVTSNMPSetRequest;
  r.setName(0, {1, 3, 6, 1, 4, 1, 2435, 1});
  r.pdu.bindings[0].type = kVTSNMPTagInteger;
  r.pdu.bindings[0].integer = 1;
  Data out;
  ASSERT_EQ(r.encode(out), kVTSNMPSuccess);
  // The community starts at 5, after 2 bytes of outer header and 3 of version. With its own header
  // it takes 9 bytes, so the PDU tag stands at 14.
  EXPECT_EQ(Data(out.begin() + 5, out.begin() + 14),
            (Data{0x04, 0x07, 'd', 'u', 'r', 'u', 'r', 'o', 'd'}));
  EXPECT_EQ(out[14], 0xA3);
  EXPECT_EQ(tail(out, 3), (Data{0x02, 0x01, 0x01}));
}

TEST(SNMPEncoder, WritesMinimalLengthsAndReadsThemBack) {
  struct Case {
    std::size_t length;
    Data header;
  };
  // These are the edges between the length forms: 127 is the last that fits the short form, 128
  // needs one extra length byte and 256 needs two.
  const Case cases[] = {
      {127, {0x04, 0x7F}}, {128, {0x04, 0x81, 0x80}}, {256, {0x04, 0x82, 0x01, 0x00}}};
  for (const Case& c : cases) {
    Record r(1);
    r.setName(0, {1, 3, 6, 1, 4, 1, 2435, 1});
    r.setOctets(0, kVTSNMPTagOctetString, std::string(c.length, 'x'));
    Data out;
    ASSERT_EQ(r.encode(out), kVTSNMPSuccess) << c.length;
    // Cuts out just the header of the value. For 127 octets it starts 129 bytes before the end and
    // stops 127 before it.
    EXPECT_EQ(Data(out.end() - static_cast<long>(c.length + c.header.size()),
                   out.end() - static_cast<long>(c.length)),
              c.header)
        << c.length;

    Record back(1);
    ASSERT_EQ(back.decode(out), kVTSNMPSuccess) << c.length;
    EXPECT_EQ(back.views[0].length, c.length);
  }
}

TEST(SNMPEncoder, WritesShortestTwosComplementIntegers) {
  struct Case {
    std::uint8_t tag;
    std::uint64_t value;
    Data element;
  };
  // A leading byte is needed only when the top bit would give the wrong sign. 128 becomes 00 80
  // because 80 alone reads as -128, while -129 needs FF 7F because 7F alone reads as 127. Counter
  // follows the same rule.
  const Case cases[] = {
      {kVTSNMPTagInteger, 0, {0x02, 0x01, 0x00}},
      {kVTSNMPTagInteger, 127, {0x02, 0x01, 0x7F}},
      {kVTSNMPTagInteger, 128, {0x02, 0x02, 0x00, 0x80}},
      {kVTSNMPTagInteger, static_cast<std::uint32_t>(-128), {0x02, 0x01, 0x80}},
      {kVTSNMPTagInteger, static_cast<std::uint32_t>(-129), {0x02, 0x02, 0xFF, 0x7F}},
      {kVTSNMPTagInteger, 32768, {0x02, 0x03, 0x00, 0x80, 0x00}},
      {kVTSNMPTagInteger, 0x80000000u, {0x02, 0x04, 0x80, 0x00, 0x00, 0x00}},
      {kVTSNMPTagInteger, 0xFFFFFFFFu, {0x02, 0x01, 0xFF}},
      {kVTSNMPTagInteger, 0x100000005ull, {0x02, 0x01, 0x05}},  // only the low 32 bits count
      {kVTSNMPTagCounter, 128, {0x41, 0x02, 0x00, 0x80}},
      {kVTSNMPTagGauge, 0x7FFFFFFFu, {0x42, 0x04, 0x7F, 0xFF, 0xFF, 0xFF}},
      {kVTSNMPTagTimeTicks, 1, {0x43, 0x01, 0x01}},
      {kVTSNMPTagBoolean, 1, {0x01, 0x01, 0x01}},
  };
  for (const Case& c : cases) {
    Record r(1);
    r.setName(0, {1, 3, 6, 1});
    r.pdu.bindings[0].type = c.tag;
    r.pdu.bindings[0].integer = c.value;
    Data out;
    ASSERT_EQ(r.encode(out), kVTSNMPSuccess);
    EXPECT_EQ(tail(out, c.element.size()), c.element) << c.value;

    Record back(1);
    ASSERT_EQ(back.decode(out), kVTSNMPSuccess);
    EXPECT_EQ(back.pdu.bindings[0].type, c.tag);
    // Reading back gives the low 32 bits with the upper half zero. The single byte FF of -1
    // returns as 0xFFFFFFFF, and 0x100000005 returns as 5.
    EXPECT_EQ(back.pdu.bindings[0].integer, static_cast<std::uint32_t>(c.value)) << c.value;
  }
}

TEST(SNMPEncoder, WritesArcsInBase128AndReadsThemBack) {
  struct Case {
    std::uint16_t arc;
    Data bytes;
  };
  // Each byte carries 7 bits and has its top bit set except the last. 128 is 1 * 128 + 0, hence 81
  // 00, and 65535 is 3 * 16384 + 127 * 128 + 127, hence 83 FF 7F.
  const Case cases[] = {{0, {0x00}},
                        {127, {0x7F}},
                        {128, {0x81, 0x00}},
                        {16383, {0xFF, 0x7F}},
                        {16384, {0x81, 0x80, 0x00}},
                        {65535, {0x83, 0xFF, 0x7F}}};
  for (const Case& c : cases) {
    Record r(1);
    r.setName(0, {1, 3, c.arc});
    Data out;
    ASSERT_EQ(r.encode(out), kVTSNMPSuccess);
    // The expected tail is the whole name element, with 2B for the arcs 1 and 3, followed by the
    // two bytes of the NULL value.
    Data name = {0x06, static_cast<std::uint8_t>(1 + c.bytes.size()), 0x2B};
    name.insert(name.end(), c.bytes.begin(), c.bytes.end());
    name.insert(name.end(), {0x05, 0x00});
    EXPECT_EQ(tail(out, name.size()), name) << c.arc;

    Record back(1);
    ASSERT_EQ(back.decode(out), kVTSNMPSuccess);
    EXPECT_EQ(back.name(0), (std::vector<std::uint16_t>{1, 3, c.arc}));
  }
}

TEST(SNMPEncoder, RefusesWhatItCannotEncodeAndWritesNothing) {
  struct Case {
    const char* what;
    void (*prepare)(Record&);
    std::size_t capacity;
  };
  const Case cases[] = {
      {"a name of one arc", [](Record& r) { r.setName(0, {1}); }, kVTSNMPBufferSize},
      {"a name of no arcs", [](Record& r) { r.setName(0, {}); }, kVTSNMPBufferSize},
      {"first arcs that do not fit one byte",
       [](Record& r) {
         // 2 * 40 + 48 is 128, one more than a single base-128 byte can hold.
         r.setName(0, {2, 48, 1});
       },
       kVTSNMPBufferSize},
      {"a type that cannot be sent",
       [](Record& r) {
         r.setName(0, {1, 3});
         r.pdu.bindings[0].type = kVTSNMPTagSequence;
       },
       kVTSNMPBufferSize},
      {"an OBJECT IDENTIFIER value without its buffer",
       [](Record& r) {
         r.setName(0, {1, 3});
         // Setting the type is enough here, as the record attaches no oidValue. The octets case
         // below has to remove its buffer first.
         r.pdu.bindings[0].type = kVTSNMPTagObjectIdentifier;
       },
       kVTSNMPBufferSize},
      {"octets without their buffer",
       [](Record& r) {
         r.setName(0, {1, 3});
         r.pdu.bindings[0].type = kVTSNMPTagOctetString;
         r.pdu.bindings[0].octets = nullptr;
       },
       kVTSNMPBufferSize},
      {"more than 20 bindings",
       [](Record& r) {
         r.setName(0, {1, 3});
         // Only the count is raised, to one more than there are slots, so the encoder has to
         // refuse it before it reads a slot that does not exist.
         r.pdu.bindingCount = kVTSNMPMaxBindings + 1;
       },
       kVTSNMPBufferSize},
      {"a message longer than the buffer",
       [](Record& r) {
         r.setName(0, {1, 3});
         r.setOctets(0, kVTSNMPTagOctetString, std::string(1500, 'x'));
       },
       kVTSNMPBufferSize},
      {"a message one byte longer than the buffer",
       [](Record& r) {
         // This is the name of the first test, whose message takes 42 bytes, so a capacity of 41
         // is short by one.
         r.setName(0, {1, 3, 6, 1, 2, 1, 1, 1, 0});
       },
       41},
  };
  for (const Case& c : cases) {
    Record r(1);
    c.prepare(r);
    Data out;
    EXPECT_EQ(r.encode(out, c.capacity), kVTSNMPEncodingOrReplyFailure) << c.what;
    // The zeros must be untouched: a refusal has to come from the measuring pass, before the first
    // byte is written.
    EXPECT_EQ(out, Data(c.capacity, 0)) << c.what;
  }
}

TEST(SNMPDecoder, ReadsEveryValueKind) {
  Data reply = berMessage(
      0x01020304, 0, 0,
      {berBinding(berOid({1, 3, 6, 1, 1}), berInteger(-1)),
       berBinding(berOid({1, 3, 6, 1, 2}), berOctets("abc")),
       berBinding(berOid({1, 3, 6, 1, 3}), ber(kVTSNMPTagCounter, {0xFF, 0xFF, 0xFF, 0xFF})),
       berBinding(berOid({1, 3, 6, 1, 4}), berOctets(std::string("d\0fg", 4), kVTSNMPTagIpAddress)),
       berBinding(berOid({1, 3, 6, 1, 5}), berNull()),
       berBinding(berOid({1, 3, 6, 1, 6}), ber(0x80, {})),
       berBinding(berOid({1, 3, 6, 1, 7}), berOid({1, 3, 6, 1, 4, 1, 2435})),
       berBinding(berOid({1, 3, 6, 1, 8}), ber(0x30, {0x02, 0x01, 0x05}))},
      0xA2, "another");
  Record r(8);
  // Binding 6 carries an OBJECT IDENTIFIER, which is refused when no buffer is attached for it.
  r.pdu.bindings[6].oidValue = &r.oidValue;
  ASSERT_EQ(r.decode(reply), kVTSNMPSuccess);

  EXPECT_EQ(r.pdu.requestId, 0x01020304u);
  EXPECT_EQ(r.pdu.pduType, kVTSNMPGetResponse);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.pdu.community), r.pdu.communityLength),
            "another");
  ASSERT_EQ(r.pdu.bindingCount, 8u);
  for (std::uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(r.pdu.bindings[i].index, i);
    EXPECT_EQ(r.name(static_cast<int>(i)),
              (std::vector<std::uint16_t>{1, 3, 6, 1, static_cast<std::uint16_t>(i + 1)}));
  }
  EXPECT_EQ(r.pdu.bindings[0].integer, 0xFFFFFFFFu);  // 0xFF is -1, kept zero-extended
  EXPECT_EQ(r.views[0].data, nullptr);                // integers clear their octet buffer
  EXPECT_EQ(r.pdu.bindings[2].type, kVTSNMPTagCounter);
  EXPECT_EQ(r.pdu.bindings[2].integer, 0xFFFFFFFFu);
  // Octet values are packed one after another in the value area.
  EXPECT_EQ(r.views[1].data, r.area.data());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.views[1].data), r.views[1].length), "abc");
  // The three bytes of "abc" in binding 1 come first. Binding 2 is a Counter and takes no room, so
  // the next octets begin at offset 3.
  EXPECT_EQ(r.views[3].data, r.area.data() + 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.views[3].data), r.views[3].length),
            std::string("d\0fg", 4));
  EXPECT_EQ(r.pdu.bindings[4].type, kVTSNMPTagNull);
  EXPECT_EQ(r.pdu.bindings[5].type, 0x80u);
  // The count was the capacity before the call and is now the number of arcs read, 7.
  EXPECT_EQ(std::vector<std::uint16_t>(r.valueArcs.begin(), r.valueArcs.begin() + r.oidValue.count),
            (std::vector<std::uint16_t>{1, 3, 6, 1, 4, 1, 2435}));
  EXPECT_EQ(r.pdu.bindings[7].type, 0x30u);  // stepped over
}

TEST(SNMPDecoder, AcceptsAnEmptyBindingList) {
  Record r(2);
  // A reply may hold fewer bindings than the two requested. The count drops to 0 and the slots
  // keep the NULL type they were set up with.
  ASSERT_EQ(r.decode(berMessage(7, 0, 0, {})), kVTSNMPSuccess);
  EXPECT_EQ(r.pdu.bindingCount, 0u);
  EXPECT_EQ(r.pdu.bindings[0].type, kVTSNMPTagNull);
}

TEST(SNMPDecoder, RefusesMalformedReplies) {
  const Data name = berOid({1, 3, 6, 1});
  struct Case {
    const char* what;
    Data bytes;
    // The defaults describe one requested binding with full buffers; the cases about limits shrink
    // a buffer or raise this number.
    int requested = 1;
    std::uint16_t nameCapacity = kVTSNMPMaxArcs;
    std::uint16_t areaCapacity = kVTSNMPValueAreaSize;
  };
  const std::vector<Case> cases = {
      {"no bytes", {}},
      {"a message tag other than SEQUENCE", {0x31, 0x00}},
      {"the indefinite length form", {0x30, 0x80, 0x02, 0x01, 0x00, 0x00, 0x00}},
      {"a length of three bytes", {0x30, 0x83, 0x00, 0x00, 0x03, 0x02, 0x01, 0x00}},
      {"a high tag number in the PDU",
       {0x30, 0x08, 0x02, 0x01, 0x00, 0x04, 0x00, 0xBF, 0x01, 0x00}},
      {"a high tag number in a value", berMessage(1, 0, 0, {berBinding(name, {0x1F, 0x00})})},
      {"an integer of no bytes", berMessage(1, 0, 0, {berBinding(name, {0x02, 0x00})})},
      {"a Counter of five bytes",
       berMessage(1, 0, 0,
                  {berBinding(name, ber(kVTSNMPTagCounter, {0x00, 0xFF, 0xFF, 0xFF, 0xFF}))})},
      {"a request-id of five bytes",
       ber(0x30, testing::joined(
                     {berInteger(0), berOctets("c"),
                      ber(0xA2, testing::joined({ber(0x02, {0x01, 0x00, 0x00, 0x00, 0x00}),
                                                 berInteger(0), berInteger(0), ber(0x30, {})}))}))},
      {"an arc that needs four bytes",
       berMessage(1, 0, 0, {berBinding(ber(0x06, {0x2B, 0x81, 0x80, 0x80, 0x00}), berNull())})},
      {"an arc above 65535",
       berMessage(1, 0, 0, {berBinding(ber(0x06, {0x2B, 0x84, 0x80, 0x00}), berNull())})},
      {"an arc without its last byte",
       berMessage(1, 0, 0, {berBinding(ber(0x06, {0x2B, 0x81}), berNull())})},
      {"more arcs than the name buffer holds", berMessage(1, 0, 0, {berBinding(name, berNull())}),
       1, 3},
      {"an OBJECT IDENTIFIER value with no buffer",
       berMessage(1, 0, 0, {berBinding(name, berOid({1, 3, 6}))})},
      {"a name that is not an OBJECT IDENTIFIER",
       berMessage(1, 0, 0, {berBinding(berOctets("x"), berNull())})},
      {"a length past the end of the bytes",
       berMessage(1, 0, 0, {berBinding(name, {0x04, 0x0A, 'a', 'b', 'c'})})},
      {"more bindings than requested",
       berMessage(1, 0, 0, {berBinding(name, berNull()), berBinding(name, berNull())}), 1},
      {"more than 20 bindings",
       berMessage(1, 0, 0, std::vector<Data>(kVTSNMPMaxBindings + 1, berBinding(name, berNull()))),
       25},
      {"octets beyond the value area", berMessage(1, 0, 0, {berBinding(name, berOctets("abcde"))}),
       1, kVTSNMPMaxArcs, 4},
  };
  for (const Case& c : cases) {
    Record r(c.requested);
    // VTSNMPInitPdu clamps the count, so it is set again here. With 25 requested, the reply of 21
    // bindings passes the check against the request and can only fail on the number of slots.
    r.pdu.bindingCount = static_cast<std::uint64_t>(c.requested);
    // Before decoding, count is the room for arcs. With 3, the four arcs of the name no longer
    // fit.
    r.names[0].count = c.nameCapacity;
    r.views[0].capacity = c.areaCapacity;
    EXPECT_EQ(r.decode(c.bytes), kVTSNMPEncodingOrReplyFailure) << c.what;
  }
}

TEST(SNMPDecoder, RefusesEveryCutOfAValidReply) {
  Data reply =
      berMessage(9, 0, 0,
                 {berBinding(berOid({1, 3, 6, 1, 4, 1, 2435, 2}), berOctets("MODEL=\"VT-1000\"")),
                  berBinding(berOid({1, 3, 6, 1, 4, 1, 2435, 3}), berInteger(70000))});
  {
    // The uncut reply must decode first, otherwise the refusals below would prove nothing about
    // the cuts.
    Record whole(2);
    ASSERT_EQ(whole.decode(reply), kVTSNMPSuccess);
  }
  for (std::size_t n = 0; n < reply.size(); ++n) {
    // A new record is needed for each cut, since decoding changes the counts that serve as
    // capacities. The cuts run from no bytes to all but the last.
    Record r(2);
    EXPECT_EQ(r.decode(Data(reply.begin(), reply.begin() + static_cast<long>(n))),
              kVTSNMPEncodingOrReplyFailure)
        << "cut at " << n;
  }
}

}  // namespace
}  // namespace vt
