// Feeds arbitrary bytes to VTSNMPDecodePdu, once with the engine's full buffers and once with
// small ones, and traps when a decoded record points outside the buffers it was given.

#include <array>
#include <cstddef>
#include <cstdint>

#include "devices/snmp/snmp_codec.h"

namespace {

using namespace vt;

// Traps instead of asserting, so the check stays active in builds with NDEBUG and the fuzzer keeps
// the input as a crash.
void check(bool condition) {
  if (!condition) __builtin_trap();
}

// The capacities must not exceed the arrays below, because the decoder knows no other limit for
// what it stores.
void decodeInto(const std::uint8_t* data, std::size_t size, int requested,
                std::uint16_t nameCapacity, std::uint16_t areaCapacity) {
  std::array<std::array<std::uint16_t, kVTSNMPMaxArcs>, kVTSNMPMaxBindings> arcs{};
  std::array<oidm, kVTSNMPMaxBindings> names{};
  std::array<std::array<std::uint16_t, kVTSNMPMaxArcs>, kVTSNMPMaxBindings> valueArcs{};
  std::array<oidm, kVTSNMPMaxBindings> values{};
  std::array<VTSNMPOctetBuffer, kVTSNMPMaxBindings> views{};
  std::array<std::uint8_t, kVTSNMPValueAreaSize> area{};
  VTSNMPPdu pdu;
  VTSNMPInitPdu(pdu, requested);
  for (int i = 0; i < kVTSNMPMaxBindings; ++i) {
    // The count of a name carries its capacity in and the number of decoded arcs out; the check on
    // names below depends on that.
    names[i] = oidm{nameCapacity, 0, arcs[i].data()};
    values[i] = oidm{nameCapacity, 0, valueArcs[i].data()};
    // Every view starts at the front of the one area; the decoder moves a view behind the octets
    // stored before it.
    views[i] = VTSNMPOctetBuffer{areaCapacity, areaCapacity, area.data()};
    pdu.bindings[i].name = &names[i];
    pdu.bindings[i].octets = &views[i];
    pdu.bindings[i].oidValue = i % 2 == 0 ? &values[i] : nullptr;  // some bindings take OID values
  }
  if (VTSNMPDecodePdu(pdu, data, size) != kVTSNMPSuccess) return;

  check(pdu.bindingCount <= static_cast<std::uint64_t>(requested));
  // The community is not copied by the decoder, so it has to lie within the input itself.
  check(pdu.communityLength == 0 ||
        (pdu.community >= data && pdu.community + pdu.communityLength <= data + size));
  std::size_t octets = 0;
  for (std::uint64_t i = 0; i < pdu.bindingCount; ++i) {
    check(names[i].count <= nameCapacity);
    const VTSNMPOctetBuffer& view = views[i];
    std::uint64_t type = pdu.bindings[i].type;
    if (type == kVTSNMPTagOctetString || type == kVTSNMPTagIpAddress || type == kVTSNMPTagOpaque) {
      check(view.data >= area.data() && view.data + view.length <= area.data() + areaCapacity);
      octets += view.length;
    }
  }
  // The values share one area, so their sum must fit too: 16 bytes hold two values of 8, but not
  // two of 9.
  check(octets <= areaCapacity);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  decodeInto(data, size, kVTSNMPMaxBindings, kVTSNMPMaxArcs, kVTSNMPValueAreaSize);
  // Short inputs can already exceed two bindings, 8 arcs or 16 octets, which brings the refusals
  // for full buffers within easy reach.
  decodeInto(data, size, 2, 8, 16);
  return 0;
}
