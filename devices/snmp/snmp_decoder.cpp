#include <bit>
#include <cstring>

#include "devices/snmp/snmp_codec.h"

namespace vt {
namespace {

// Four bytes below 0x80, each a whole arc, widened side by side into four arcs.
void storeFourArcs(std::uint16_t* arcs, std::uint32_t four) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t x = four;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
    std::memcpy(arcs, &x, sizeof x);
  } else {
    for (int j = 0; j < 4; ++j) arcs[j] = static_cast<std::uint16_t>((four >> (24 - 8 * j)) & 0xFF);
  }
}

// Reads elements front to back; every length must stay inside the bytes given.
class Reader {
 public:
  Reader(const std::uint8_t* bytes, std::size_t length) : p_(bytes), end_(bytes + length) {}
  const std::uint8_t* position() const { return p_; }

  bool tag(std::uint8_t& t) {
    if (p_ == end_) return false;
    t = *p_++;
    return (t & 0x1F) != 0x1F;  // the high-tag-number form is not used by SNMP
  }

  // The definite form only: one byte below 0x80, or 0x81 / 0x82 and one or two bytes.
  bool length(std::size_t& n) {
    if (p_ == end_) return false;
    std::uint8_t first = *p_++;
    if (first < 0x80) {
      n = first;
    } else if (first == 0x81 || first == 0x82) {
      std::size_t octets = first & 0x7F;
      if (remaining() < octets) return false;
      n = 0;
      for (std::size_t k = 0; k < octets; ++k) n = (n << 8) | *p_++;
    } else {
      return false;
    }
    return n <= remaining();
  }

  bool header(std::uint8_t& t, std::size_t& n) { return tag(t) && length(n); }

  bool expect(std::uint8_t wanted, std::size_t& n) {
    std::uint8_t t = 0;
    return header(t, n) && t == wanted;
  }

  // 1 to 4 bytes, big-endian, unsigned.
  bool unsignedInteger(std::uint64_t& value) {
    std::size_t n = 0;
    if (!expect(kVTSNMPTagInteger, n) || n < 1 || n > 4) return false;
    value = 0;
    for (std::size_t k = 0; k < n; ++k) value = (value << 8) | *p_++;
    return true;
  }

  // 1 to 4 bytes of two's complement, kept zero-extended.
  bool signedContent(std::size_t n, std::uint64_t& value) {
    if (n < 1 || n > 4) return false;
    std::uint32_t v = (*p_ & 0x80) ? 0xFFFFFFFFu : 0u;
    for (std::size_t k = 0; k < n; ++k) v = (v << 8) | *p_++;
    value = v;
    return true;
  }

  bool oidContent(std::size_t n, oidm* name) {
    if (!name) return false;
    const std::uint8_t* content = p_;
    p_ += n;
    if (n == 0) {
      name->count = 0;
      return true;
    }
    std::size_t capacity = name->count;
    // A local, because the stores below could alias the name as far as the compiler knows.
    std::uint16_t* arcs = name->arcs;
    if (!arcs || capacity < 2) return false;
    arcs[0] = static_cast<std::uint16_t>(content[0] / 40);
    arcs[1] = static_cast<std::uint16_t>(content[0] % 40);
    std::size_t count = 2;
    const std::uint8_t* at = content + 1;
    const std::uint8_t* end = content + n;
    while (at < end) {
      // Most arcs are one byte below 0x80: four of them are taken at once.
      if (end - at >= 4 && count + 4 <= capacity) {
        std::uint32_t four;
        std::memcpy(&four, at, sizeof four);
        if ((four & 0x80808080u) == 0) {
          storeFourArcs(arcs + count, four);
          count += 4;
          at += 4;
          continue;
        }
      }
      std::uint32_t arc = 0;
      for (;;) {
        if (at == end) return false;  // the last arc has no final byte
        std::uint8_t b = *at++;
        arc |= b & 0x7Fu;
        if (!(b & 0x80)) break;
        if (arc >= 512) return false;  // the arc would pass 65535
        arc <<= 7;
      }
      if (count >= capacity) return false;
      arcs[count++] = static_cast<std::uint16_t>(arc);
    }
    name->count = static_cast<std::uint16_t>(count);
    return true;
  }

  void skip(std::size_t n) { p_ += n; }
  const std::uint8_t* take(std::size_t n) {
    const std::uint8_t* at = p_;
    p_ += n;
    return at;
  }

 private:
  std::size_t remaining() const { return static_cast<std::size_t>(end_ - p_); }
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

bool isIntegerLike(std::uint8_t tag) {
  return tag == kVTSNMPTagBoolean || tag == kVTSNMPTagInteger || tag == kVTSNMPTagCounter ||
         tag == kVTSNMPTagGauge || tag == kVTSNMPTagTimeTicks;
}

bool isOctetLike(std::uint8_t tag) {
  return tag == kVTSNMPTagOctetString || tag == kVTSNMPTagIpAddress || tag == kVTSNMPTagOpaque;
}

void clearOctets(VTSNMPVarBind& b) {
  if (b.octets) *b.octets = VTSNMPOctetBuffer{};
}

// Copies an octet value behind the values decoded before it in this reply.
bool storeOctets(VTSNMPVarBind& b, const std::uint8_t* content, std::size_t n,
                 std::size_t& octetsSoFar) {
  VTSNMPOctetBuffer* view = b.octets;
  if (!view || octetsSoFar + n > view->capacity || (view->capacity > 0 && !view->data))
    return false;
  view->data += octetsSoFar;
  view->capacity = static_cast<std::uint16_t>(view->capacity - octetsSoFar);
  view->length = static_cast<std::uint16_t>(n);
  if (n > 0) std::memcpy(view->data, content, n);
  octetsSoFar += n;
  return true;
}

bool decodeBinding(Reader& r, VTSNMPVarBind& b, std::size_t& octetsSoFar) {
  std::size_t n = 0;
  if (!r.expect(kVTSNMPTagSequence, n)) return false;
  if (!r.expect(kVTSNMPTagObjectIdentifier, n) || !r.oidContent(n, b.name)) return false;
  std::uint8_t tag = 0;
  if (!r.header(tag, n)) return false;
  b.type = tag;
  if (isIntegerLike(tag)) {
    if (!r.signedContent(n, b.integer)) return false;
    clearOctets(b);
  } else if (isOctetLike(tag)) {
    if (!storeOctets(b, r.take(n), n, octetsSoFar)) return false;
  } else if (tag == kVTSNMPTagObjectIdentifier) {
    if (!r.oidContent(n, b.oidValue)) return false;
    clearOctets(b);
  } else {
    r.skip(n);  // NULL and the exceptions: the tag alone is kept
  }
  return true;
}

}  // namespace

int VTSNMPDecodePdu(VTSNMPPdu& pdu, const std::uint8_t* bytes, std::size_t length) {
  constexpr int malformed = kVTSNMPEncodingOrReplyFailure;
  std::uint64_t requested =
      pdu.bindingCount < kVTSNMPMaxBindings ? pdu.bindingCount : kVTSNMPMaxBindings;
  pdu.bindingCount = 0;
  if (!bytes) return malformed;
  Reader r(bytes, length);
  std::size_t n = 0;
  std::uint8_t tag = 0;
  if (!r.expect(kVTSNMPTagSequence, n)) return malformed;
  if (!r.unsignedInteger(pdu.version)) return malformed;
  if (!r.expect(kVTSNMPTagOctetString, n)) return malformed;
  pdu.communityLength = static_cast<std::uint16_t>(n);
  pdu.community = r.take(n);
  if (!r.header(tag, n)) return malformed;
  pdu.pduType = tag & 0x1F;
  if (!r.unsignedInteger(pdu.requestId) || !r.unsignedInteger(pdu.errorStatus) ||
      !r.unsignedInteger(pdu.errorIndex)) {
    return malformed;
  }
  if (!r.expect(kVTSNMPTagSequence, n)) return malformed;
  const std::uint8_t* listEnd = r.position() + n;
  std::size_t octetsSoFar = 0;
  while (r.position() < listEnd) {
    std::uint64_t i = pdu.bindingCount;
    if (i >= requested) return malformed;
    VTSNMPVarBind& b = pdu.bindings[i];
    b.index = static_cast<std::uint32_t>(i);
    if (!decodeBinding(r, b, octetsSoFar)) return malformed;
    pdu.bindingCount = i + 1;
  }
  return kVTSNMPSuccess;
}

}  // namespace vt
