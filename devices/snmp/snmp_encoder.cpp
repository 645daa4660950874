/*
 * Turns a request record into the BER bytes of an SNMP message, and prepares such a record with
 * its defaults. Encoding takes two passes: the first measures the elements from the inside out and
 * refuses what cannot be sent, the second writes front to back with the lengths already known. The
 * writer has no bounds checks, so the measuring and the writing functions must agree byte for
 * byte. A size of kCannotEncode is carried up through the sums and ends in a refusal before the
 * first byte is written.
 */
#include <bit>
#include <cstring>

#include "devices/snmp/snmp_codec.h"
#include "devices/snmp/snmp_settings.h"

namespace vt {
namespace {

// The largest length that fits the two length bytes after 0x82, the longest form written here.
constexpr std::size_t kMaxElementContent = 65535;
// Lies above kMaxElementContent, so one comparison catches both an oversized content and one that
// could not be measured.
constexpr std::size_t kCannotEncode = SIZE_MAX;

enum class Kind { Integer, Octets, Null, ObjectIdentifier, Unsendable };

// Compares all 64 bits of the type, so 0x102 is not taken for the INTEGER tag 0x02 before the
// writer narrows it to one byte.
Kind kindOf(std::uint64_t type) {
  switch (type) {
    case kVTSNMPTagNull:
      return Kind::Null;
    case kVTSNMPTagBoolean:
    case kVTSNMPTagInteger:
    case kVTSNMPTagCounter:
    case kVTSNMPTagGauge:
    case kVTSNMPTagTimeTicks:
      return Kind::Integer;
    case kVTSNMPTagOctetString:
    case kVTSNMPTagIpAddress:
    case kVTSNMPTagOpaque:
      return Kind::Octets;
    case kVTSNMPTagObjectIdentifier:
      return Kind::ObjectIdentifier;
    default:
      return Kind::Unsendable;
  }
}

// A length of 127 takes one byte, 128 takes two (81 80) and 300 takes three (82 01 2C).
std::size_t lengthOfLength(std::size_t n) {
  return n < 0x80 ? 1 : n < 0x100 ? 2 : 3;
}

// Tag, length and content; kCannotEncode stays kCannotEncode.
std::size_t elementSize(std::size_t content) {
  if (content > kMaxElementContent) return kCannotEncode;
  return 1 + lengthOfLength(content) + content;
}

// The low 32 bits as a signed number, in the shortest two's-complement form.
std::size_t integerContentLength(std::uint64_t value) {
  auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  // 127 fits one byte, while 128 needs two (00 80) because its top bit would read as a sign; -128
  // becomes 127 here and fits one byte (80).
  auto magnitude = static_cast<std::uint32_t>(v < 0 ? ~v : v);  // what the sign bits must cover
  return magnitude < 0x80 ? 1 : magnitude < 0x8000 ? 2 : magnitude < 0x800000 ? 3 : 4;
}

// Each byte carries 7 bits of the arc, so three bytes are enough for its 16 bits.
std::size_t arcLength(std::uint16_t arc) {
  return arc < 0x80 ? 1 : arc < 0x4000 ? 2 : 3;
}

// Most arcs are below 0x80 and take one byte: four of them are checked at once.
constexpr std::uint64_t kAboveOneByte = 0xFF80FF80FF80FF80ull;

// Copies instead of casting the pointer, which keeps the load valid for any alignment. The mask
// suits either byte order, since each arc stays a whole 16-bit lane.
std::uint64_t fourArcs(const std::uint16_t* arcs) {
  std::uint64_t four;
  std::memcpy(&four, arcs, sizeof four);
  return four;
}

std::size_t oidContentLength(const oidm* name) {
  if (!name || name->length < 2 || !name->arcs) return kCannotEncode;
  // The first two arcs share one byte: 1.3 becomes 43. A sum of 128, as for 2.48, would need a
  // second byte, which the writer does not produce.
  if (40 * name->arcs[0] + name->arcs[1] >= 0x80) return kCannotEncode;
  const std::uint16_t* arcs = name->arcs;
  std::size_t n = 1;
  std::size_t j = 2;
  for (; j + 4 <= name->length; j += 4) {
    if ((fourArcs(arcs + j) & kAboveOneByte) == 0) {
      n += 4;
    } else {
      n += arcLength(arcs[j]) + arcLength(arcs[j + 1]) + arcLength(arcs[j + 2]) +
           arcLength(arcs[j + 3]);
    }
  }
  for (; j < name->length; ++j) n += arcLength(arcs[j]);
  return n;
}

std::size_t valueContentLength(const VTSNMPVarBind& b) {
  switch (kindOf(b.type)) {
    case Kind::Null:
      return 0;
    case Kind::Integer:
      return integerContentLength(b.integer);
    case Kind::Octets:
      // An empty value may have no data pointer; the writer then skips the copy.
      if (!b.octets || (b.octets->length > 0 && !b.octets->data)) return kCannotEncode;
      return b.octets->length;
    case Kind::ObjectIdentifier:
      return oidContentLength(b.oidValue);
    case Kind::Unsendable:
      break;
  }
  return kCannotEncode;
}

// Stops at kCannotEncode, because adding to SIZE_MAX would wrap round to a small size that looks
// valid.
std::size_t sum(std::initializer_list<std::size_t> parts) {
  std::size_t total = 0;
  for (std::size_t p : parts) {
    if (p == kCannotEncode) return kCannotEncode;
    total += p;
  }
  return total;
}

// Advances through the output without knowing its end: the caller must have compared the measured
// total with the capacity first.
class Writer {
 public:
  explicit Writer(std::uint8_t* out) : p_(out) {}
  std::uint8_t* position() const { return p_; }

  void header(std::uint8_t tag, std::size_t length) {
    if (length < 0x80) {
      p_[0] = tag;
      p_[1] = static_cast<std::uint8_t>(length);
      p_ += 2;
      return;
    }
    *p_++ = tag;
    if (length >= 0x100) {
      *p_++ = 0x82;
      *p_++ = static_cast<std::uint8_t>(length >> 8);
    } else {
      *p_++ = 0x81;
    }
    *p_++ = static_cast<std::uint8_t>(length);
  }

  void integer(std::uint8_t tag, std::uint64_t value) {
    std::size_t n = integerContentLength(value);
    header(tag, n);
    auto v = static_cast<std::uint32_t>(value);
    for (std::size_t k = n; k-- > 0;) *p_++ = static_cast<std::uint8_t>(v >> (8 * k));
  }

  void bytes(std::uint8_t tag, const std::uint8_t* data, std::size_t n) {
    header(tag, n);
    if (n > 0) std::memcpy(p_, data, n);
    p_ += n;
  }

  void oid(const oidm& name, std::size_t contentLength) {
    header(kVTSNMPTagObjectIdentifier, contentLength);
    // Locals, because every byte written could alias the name as far as the compiler knows.
    const std::uint16_t* arcs = name.arcs;
    const std::size_t length = name.length;
    *p_++ = static_cast<std::uint8_t>(40 * arcs[0] + arcs[1]);
    std::size_t j = 2;
    while (j < length) {
      // With fewer than four arcs left, the mask itself stands in for them. It fails the test
      // below, so the arc is written singly and nothing past the end is read.
      std::uint64_t four = j + 4 <= length ? fourArcs(arcs + j) : kAboveOneByte;
      if ((four & kAboveOneByte) == 0) {
        fourBytes(four);
        j += 4;
      } else {
        arc(arcs[j++]);
      }
    }
  }

  void arc(std::uint16_t a) {
    // The high groups come first, with the top bit set on all but the last byte: 2435 is 19 * 128
    // + 3 and becomes 93 03.
    if (a >= 0x4000) *p_++ = static_cast<std::uint8_t>(0x80 | (a >> 14));
    if (a >= 0x80) *p_++ = static_cast<std::uint8_t>(0x80 | ((a >> 7) & 0x7F));
    *p_++ = static_cast<std::uint8_t>(a & 0x7F);
  }

  // Four one-byte arcs, their low bytes side by side.
  void fourBytes(std::uint64_t four) {
    if constexpr (std::endian::native == std::endian::little) {
      // Arcs 1, 3, 6, 1 load as 0x0001000600030001 and pack to 0x01060301, which lies in memory as
      // 01 03 06 01.
      auto packed =
          static_cast<std::uint32_t>((four & 0xFF) | ((four >> 8) & 0xFF00) |
                                     ((four >> 16) & 0xFF0000) | ((four >> 24) & 0xFF000000));
      std::memcpy(p_, &packed, sizeof packed);
      p_ += 4;
    } else {
      std::uint16_t lanes[4];
      std::memcpy(lanes, &four, sizeof lanes);
      for (std::uint16_t lane : lanes) *p_++ = static_cast<std::uint8_t>(lane);
    }
  }

  // The value of a binding that pass 1 measured: its kind is sendable.
  void value(const VTSNMPVarBind& b) {
    auto tag = static_cast<std::uint8_t>(b.type);
    switch (kindOf(b.type)) {
      case Kind::Null:
        header(tag, 0);
        break;
      case Kind::Integer:
        integer(tag, b.integer);
        break;
      case Kind::Octets:
        bytes(tag, b.octets->data, b.octets->length);
        break;
      case Kind::ObjectIdentifier:
      case Kind::Unsendable:
        oid(*b.oidValue, oidContentLength(b.oidValue));
        break;
    }
  }

 private:
  std::uint8_t* p_;
};

}  // namespace

// Points at the community text without copying it, so the text must stay alive until the record is
// encoded. The request id, the PDU type and the bindings' names are left for the caller to set.
void VTSNMPInitPdu(VTSNMPPdu& pdu, int n, const char* community) {
  if (!community) community = VTSNMPCurrentCommunity();
  pdu.version = 0;
  pdu.community = reinterpret_cast<const std::uint8_t*>(community);
  pdu.communityLength = static_cast<std::uint16_t>(std::strlen(community));
  pdu.errorStatus = 0;
  pdu.errorIndex = 0;
  pdu.bindingCount = static_cast<std::uint64_t>(n < 0                    ? 0
                                                : n > kVTSNMPMaxBindings ? kVTSNMPMaxBindings
                                                                         : n);
  // Resets every binding, not just the first n, so no type from an earlier use remains.
  for (VTSNMPVarBind& b : pdu.bindings) b.type = kVTSNMPTagNull;
}

// outLength is set on success alone, whereas the encodedLength of bindings already measured may
// have changed even when the call fails.
int VTSNMPEncodePdu(VTSNMPPdu& pdu, std::uint8_t* output, std::size_t capacity,
                    std::uint16_t& outLength) {
  if (pdu.bindingCount > kVTSNMPMaxBindings || (pdu.communityLength > 0 && !pdu.community)) {
    return kVTSNMPEncodingOrReplyFailure;
  }

  // Pass 1: measure every element.
  std::size_t nameLengths[kVTSNMPMaxBindings];
  std::size_t listContent = 0;
  for (std::uint64_t i = 0; i < pdu.bindingCount; ++i) {
    VTSNMPVarBind& b = pdu.bindings[i];
    nameLengths[i] = oidContentLength(b.name);
    std::size_t valueLength = valueContentLength(b);
    if (nameLengths[i] > kMaxElementContent || valueLength > kMaxElementContent) {
      return kVTSNMPEncodingOrReplyFailure;
    }
    std::size_t content = elementSize(nameLengths[i]) + elementSize(valueLength);
    if (content > kMaxElementContent) return kVTSNMPEncodingOrReplyFailure;
    b.encodedLength = static_cast<std::uint16_t>(content);
    listContent += elementSize(content);
  }
  // A list that outgrew 65535 bytes becomes kCannotEncode here and stays so through both sums up
  // to total.
  std::size_t pduContent =
      sum({elementSize(integerContentLength(pdu.requestId)),
           elementSize(integerContentLength(pdu.errorStatus)),
           elementSize(integerContentLength(pdu.errorIndex)), elementSize(listContent)});
  std::size_t messageContent = sum({elementSize(integerContentLength(pdu.version)),
                                    elementSize(pdu.communityLength), elementSize(pduContent)});
  std::size_t total = elementSize(messageContent);
  if (total == kCannotEncode || total > capacity || !output) return kVTSNMPEncodingOrReplyFailure;

  // Pass 2: write front to back, every length known.
  Writer w(output);
  w.header(kVTSNMPTagSequence, messageContent);
  w.integer(kVTSNMPTagInteger, pdu.version);
  w.bytes(kVTSNMPTagOctetString, pdu.community, pdu.communityLength);
  // 0xA0 marks a constructed, context-specific element and the low five bits hold the PDU type, so
  // type 3 gives A3; the decoder strips the same bits off again.
  w.header(static_cast<std::uint8_t>(0xA0 | (pdu.pduType & 0x1F)), pduContent);
  w.integer(kVTSNMPTagInteger, pdu.requestId);
  w.integer(kVTSNMPTagInteger, pdu.errorStatus);
  w.integer(kVTSNMPTagInteger, pdu.errorIndex);
  w.header(kVTSNMPTagSequence, listContent);
  for (std::uint64_t i = 0; i < pdu.bindingCount; ++i) {
    const VTSNMPVarBind& b = pdu.bindings[i];
    w.header(kVTSNMPTagSequence, b.encodedLength);
    w.oid(*b.name, nameLengths[i]);
    w.value(b);
  }
  outLength = static_cast<std::uint16_t>(w.position() - output);
  return kVTSNMPSuccess;
}

}  // namespace vt
