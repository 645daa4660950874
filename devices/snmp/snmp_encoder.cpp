#include <cstring>

#include "devices/snmp/snmp_codec.h"
#include "devices/snmp/snmp_settings.h"

namespace vt {
namespace {

constexpr std::size_t kMaxElementContent = 65535;
constexpr std::size_t kCannotEncode = SIZE_MAX;

bool isIntegerLike(std::uint64_t type) {
  return type == kVTSNMPTagBoolean || type == kVTSNMPTagInteger || type == kVTSNMPTagCounter ||
         type == kVTSNMPTagGauge || type == kVTSNMPTagTimeTicks;
}

bool isOctetLike(std::uint64_t type) {
  return type == kVTSNMPTagOctetString || type == kVTSNMPTagIpAddress || type == kVTSNMPTagOpaque;
}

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
  std::size_t n = 1;
  while (n < 4 && (v < -(1 << (8 * n - 1)) || v >= (1 << (8 * n - 1)))) ++n;
  return n;
}

std::size_t arcLength(std::uint16_t arc) {
  return arc < 0x80 ? 1 : arc < 0x4000 ? 2 : 3;
}

std::size_t oidContentLength(const oidm* name) {
  if (!name || name->length < 2 || !name->arcs) return kCannotEncode;
  if (40 * name->arcs[0] + name->arcs[1] >= 0x80) return kCannotEncode;
  std::size_t n = 1;
  for (std::size_t j = 2; j < name->length; ++j) n += arcLength(name->arcs[j]);
  return n;
}

std::size_t valueContentLength(const VTSNMPVarBind& b) {
  if (isIntegerLike(b.type)) return integerContentLength(b.integer);
  if (isOctetLike(b.type)) {
    if (!b.octets || (b.octets->length > 0 && !b.octets->data)) return kCannotEncode;
    return b.octets->length;
  }
  if (b.type == kVTSNMPTagNull) return 0;
  if (b.type == kVTSNMPTagObjectIdentifier) return oidContentLength(b.oidValue);
  return kCannotEncode;
}

std::size_t sum(std::initializer_list<std::size_t> parts) {
  std::size_t total = 0;
  for (std::size_t p : parts) {
    if (p == kCannotEncode) return kCannotEncode;
    total += p;
  }
  return total;
}

class Writer {
 public:
  explicit Writer(std::uint8_t* out) : p_(out) {}
  std::uint8_t* position() const { return p_; }

  void header(std::uint8_t tag, std::size_t length) {
    *p_++ = tag;
    if (length >= 0x100) {
      *p_++ = 0x82;
      *p_++ = static_cast<std::uint8_t>(length >> 8);
    } else if (length >= 0x80) {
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

  void oid(const oidm& name) {
    header(kVTSNMPTagObjectIdentifier, oidContentLength(&name));
    *p_++ = static_cast<std::uint8_t>(40 * name.arcs[0] + name.arcs[1]);
    for (std::size_t j = 2; j < name.length; ++j) {
      std::uint16_t arc = name.arcs[j];
      if (arc >= 0x4000) *p_++ = static_cast<std::uint8_t>(0x80 | (arc >> 14));
      if (arc >= 0x80) *p_++ = static_cast<std::uint8_t>(0x80 | ((arc >> 7) & 0x7F));
      *p_++ = static_cast<std::uint8_t>(arc & 0x7F);
    }
  }

  void value(const VTSNMPVarBind& b) {
    auto tag = static_cast<std::uint8_t>(b.type);
    if (isIntegerLike(b.type)) {
      integer(tag, b.integer);
    } else if (isOctetLike(b.type)) {
      bytes(tag, b.octets->data, b.octets->length);
    } else if (b.type == kVTSNMPTagNull) {
      header(tag, 0);
    } else {
      oid(*b.oidValue);
    }
  }

 private:
  std::uint8_t* p_;
};

}  // namespace

void VTSNMPInitPdu(VTSNMPPdu& pdu, int n) {
  const char* community = VTSNMPCurrentCommunity();
  pdu.version = 0;
  pdu.community = reinterpret_cast<const std::uint8_t*>(community);
  pdu.communityLength = static_cast<std::uint16_t>(std::strlen(community));
  pdu.errorStatus = 0;
  pdu.errorIndex = 0;
  pdu.bindingCount = static_cast<std::uint64_t>(n < 0                    ? 0
                                                : n > kVTSNMPMaxBindings ? kVTSNMPMaxBindings
                                                                         : n);
  for (VTSNMPVarBind& b : pdu.bindings) b.type = kVTSNMPTagNull;
}

int VTSNMPEncodePdu(VTSNMPPdu& pdu, std::uint8_t* output, std::size_t capacity,
                    std::uint16_t& outLength) {
  if (pdu.bindingCount > kVTSNMPMaxBindings || (pdu.communityLength > 0 && !pdu.community)) {
    return kVTSNMPEncodingOrReplyFailure;
  }

  // Pass 1: measure every element.
  std::size_t listContent = 0;
  for (std::uint64_t i = 0; i < pdu.bindingCount; ++i) {
    VTSNMPVarBind& b = pdu.bindings[i];
    std::size_t content =
        sum({elementSize(oidContentLength(b.name)), elementSize(valueContentLength(b))});
    if (content == kCannotEncode || content > kMaxElementContent)
      return kVTSNMPEncodingOrReplyFailure;
    b.encodedLength = static_cast<std::uint16_t>(content);
    listContent += elementSize(content);
  }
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
  w.header(static_cast<std::uint8_t>(0xA0 | (pdu.pduType & 0x1F)), pduContent);
  w.integer(kVTSNMPTagInteger, pdu.requestId);
  w.integer(kVTSNMPTagInteger, pdu.errorStatus);
  w.integer(kVTSNMPTagInteger, pdu.errorIndex);
  w.header(kVTSNMPTagSequence, listContent);
  for (std::uint64_t i = 0; i < pdu.bindingCount; ++i) {
    const VTSNMPVarBind& b = pdu.bindings[i];
    w.header(kVTSNMPTagSequence, b.encodedLength);
    w.oid(*b.name);
    w.value(b);
  }
  outLength = static_cast<std::uint16_t>(w.position() - output);
  return kVTSNMPSuccess;
}

}  // namespace vt
