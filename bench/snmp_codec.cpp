// The SNMP codec beside net-snmp's own library, on the messages of the firmware query: a
// GetRequest of the sixteen firmware-table rows, and the GetResponse that answers it with one
// text per row. Both sides build and parse the same bytes, checked before timing. The last lines
// give how many times faster ours is, from the best time of each side; on a busy machine run it
// with --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "devices/snmp/snmp_codec.h"
#include "devices/snmp/snmp_settings.h"
#include "devices/snmp/testing/ber_builder.h"

// net-snmp last: its headers define many macros.
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

namespace {

constexpr int kRows = 16;
// Fixed, and given to both encoders: snmp_pdu_create gives each PDU a new id of its own, and the
// byte comparison in sameMessages would fail on it.
constexpr std::uint32_t kRequestId = 4660;

// 1.3.6.1.4.1.2435.2.4.3.99.3.1.6.1.2.row
std::vector<std::uint16_t> rowName(int row) {
  // Seventeen arcs, the size of the fixed name arrays in NetSnmp; a longer name would be copied
  // past their end. Only the last arc differs, from 1 to 16.
  return {1, 3, 6, 1, 4, 1, 2435, 2, 4, 3, 99, 3, 1, 6, 1, 2, static_cast<std::uint16_t>(row)};
}

// Row 1 is answered by entry 0. The last two texts are empty, so both decoders also have to accept
// zero-length strings: sixteen bindings must be counted, not fourteen.
const char* const kLines[kRows] = {"MODEL=\"VT-1000\"",
                                   "SPEC=\"0401\"",
                                   "FIRMID=\"MAIN\"",
                                   "FIRMVER=\"1.23\"",
                                   "FIRMID=\"SUB1\"",
                                   "FIRMVER=\"0.80\"",
                                   "FIRMID=\"NET\"",
                                   "FIRMVER=\"2.10\"",
                                   "FIRMID=\"FONT\"",
                                   "FIRMVER=\"1.00\"",
                                   "FIRMID=\"PANEL\"",
                                   "FIRMVER=\"3.04\"",
                                   "FIRMID=\"WLAN\"",
                                   "FIRMVER=\"1.17\"",
                                   "",
                                   ""};

vt::Data response() {
  std::vector<vt::Data> bindings;
  for (int row = 1; row <= kRows; ++row) {
    bindings.push_back(vt::testing::berBinding(vt::testing::berOid(rowName(row)),
                                               vt::testing::berOctets(kLines[row - 1])));
  }
  return vt::testing::berMessage(kRequestId, 0, 0, bindings);
}

// --- ours --------------------------------------------------------------------------------------

// The caller's record and buffers, set up again by every message as the codec's callers do.
struct Ours {
  std::array<std::array<std::uint16_t, vt::kVTSNMPMaxArcs>, kRows> arcs{};
  // Each name points into arcs of the same object, so a copied Ours would still point at the arcs
  // of the one it was copied from.
  std::array<vt::oidm, kRows> names{};
  std::array<vt::VTSNMPOctetBuffer, kRows> views{};
  std::uint8_t area[vt::kVTSNMPValueAreaSize] = {};
  vt::VTSNMPPdu pdu;
  Ours() {
    for (int i = 0; i < kRows; ++i) {
      std::vector<std::uint16_t> name = rowName(i + 1);
      std::copy(name.begin(), name.end(), arcs[i].begin());
      names[i] = vt::oidm{static_cast<std::uint16_t>(name.size()),
                          static_cast<std::uint16_t>(name.size()), arcs[i].data()};
    }
  }
};

// Relies on the 17 arcs per name set by the constructor. ourDecode overwrites those counts with
// the capacity and this function does not restore them, so a record is encoded before it is
// decoded.
std::uint16_t ourEncode(Ours& o, std::uint8_t* out) {
  vt::VTSNMPInitPdu(o.pdu, kRows);
  o.pdu.pduType = vt::kVTSNMPGetRequest;
  o.pdu.requestId = kRequestId;
  for (int i = 0; i < kRows; ++i) o.pdu.bindings[i].name = &o.names[i];
  std::uint16_t length = 0;
  vt::VTSNMPEncodePdu(o.pdu, out, vt::kVTSNMPBufferSize, length);
  return length;
}

// Returns the number of bindings, or -1 on failure, as theirDecode does, so that sameMessages can
// compare both with kRows.
int ourDecode(Ours& o, const vt::Data& bytes) {
  vt::VTSNMPInitPdu(o.pdu, kRows);
  for (int i = 0; i < kRows; ++i) {
    o.names[i].count = vt::kVTSNMPMaxArcs;
    o.views[i] = vt::VTSNMPOctetBuffer{vt::kVTSNMPValueAreaSize, vt::kVTSNMPValueAreaSize, o.area};
    o.pdu.bindings[i].name = &o.names[i];
    o.pdu.bindings[i].octets = &o.views[i];
  }
  int rc = vt::VTSNMPDecodePdu(o.pdu, bytes.data(), bytes.size());
  benchmark::DoNotOptimize(o.area);
  return rc == vt::kVTSNMPSuccess ? static_cast<int>(o.pdu.bindingCount) : -1;
}

// --- net-snmp ----------------------------------------------------------------------------------

struct NetSnmp {
  netsnmp_session session;
  std::array<std::array<oid, 17>, kRows> names{};
  NetSnmp() {
    snmp_sess_init(&session);
    session.version = SNMP_VERSION_1;
    // The length leaves out the closing zero. This has to be the community that our side uses
    // after VTSNMPUseDefaultCommunity, because it is part of the compared bytes.
    session.community = reinterpret_cast<u_char*>(const_cast<char*>("rerariza"));
    session.community_len = 8;
    for (int i = 0; i < kRows; ++i) {
      std::vector<std::uint16_t> name = rowName(i + 1);
      std::copy(name.begin(), name.end(), names[i].begin());
    }
  }
};

// Builds into buffer (which net-snmp may grow); returns where the message starts and its length.
std::pair<const u_char*, std::size_t> theirEncode(NetSnmp& n, u_char*& buffer,
                                                  std::size_t& capacity) {
  netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_GET);
  pdu->version = SNMP_VERSION_1;
  pdu->reqid = kRequestId;
  pdu->msgid = kRequestId;
  for (auto& name : n.names) snmp_add_null_var(pdu, name.data(), name.size());
  // Receives the number of bytes built. With a capacity of 1000 and 300 bytes built, the message
  // starts at buffer + 700.
  std::size_t offset = 0;
  // The buffer and its capacity go in by address because a build that needs more room reallocates
  // it. The new pair serves the next message too, and the caller frees the pointer it ends with.
  int rc = snmp_build(&buffer, &capacity, &offset, &n.session, pdu);
  snmp_free_pdu(pdu);
  if (rc != 0) return {nullptr, 0};
  // The reverse encoder leaves the message at the end of the buffer.
  return {buffer + capacity - offset, offset};
}

int theirDecode(NetSnmp& n, const vt::Data& bytes) {
  // Zeroed, so that the variable list is empty if parsing stops before the first binding. It comes
  // from the heap because snmp_free_pdu frees the structure as well as its list.
  netsnmp_pdu* pdu = static_cast<netsnmp_pdu*>(calloc(1, sizeof(netsnmp_pdu)));
  int rc = snmp_parse(nullptr, &n.session, pdu, const_cast<u_char*>(bytes.data()), bytes.size());
  int count = 0;
  for (netsnmp_variable_list* v = pdu->variables; v; v = v->next_variable) ++count;
  snmp_free_pdu(pdu);
  return rc == 0 ? count : -1;
}

// --- checks and benchmarks ---------------------------------------------------------------------

bool sameMessages() {
  Ours record;
  NetSnmp netsnmp;
  std::uint8_t ours[vt::kVTSNMPBufferSize];
  std::uint16_t ourLength = ourEncode(record, ours);
  std::size_t capacity = vt::kVTSNMPBufferSize;
  auto* buffer = static_cast<u_char*>(malloc(capacity));
  auto [theirs, theirLength] = theirEncode(netsnmp, buffer, capacity);
  // The null and length checks come first, so memcmp reads only bytes that both messages have.
  // This runs before the free because theirs points into buffer.
  bool same = theirs && theirLength == ourLength && std::memcmp(theirs, ours, ourLength) == 0;
  free(buffer);
  vt::Data reply = response();
  same = same && ourDecode(record, reply) == kRows && theirDecode(netsnmp, reply) == kRows;
  if (!same) std::fprintf(stderr, "snmp_codec: the two codecs disagree on the messages\n");
  return same;
}

void BM_EncodeGetRequest_Ours(benchmark::State& state) {
  Ours record;
  std::uint8_t out[vt::kVTSNMPBufferSize];
  for (auto _ : state) {
    benchmark::DoNotOptimize(ourEncode(record, out));
    benchmark::ClobberMemory();
  }
}

void BM_EncodeGetRequest_NetSnmp(benchmark::State& state) {
  NetSnmp netsnmp;
  std::size_t capacity = vt::kVTSNMPBufferSize;
  auto* buffer = static_cast<u_char*>(malloc(capacity));
  for (auto _ : state) {
    benchmark::DoNotOptimize(theirEncode(netsnmp, buffer, capacity));
    benchmark::ClobberMemory();
  }
  free(buffer);
}

void BM_DecodeGetResponse_Ours(benchmark::State& state) {
  Ours record;
  vt::Data reply = response();
  for (auto _ : state) benchmark::DoNotOptimize(ourDecode(record, reply));
}

void BM_DecodeGetResponse_NetSnmp(benchmark::State& state) {
  NetSnmp netsnmp;
  vt::Data reply = response();
  for (auto _ : state) benchmark::DoNotOptimize(theirDecode(netsnmp, reply));
}

// The function names are also the keys of printRatios, which joins BM_, the step and _Ours or
// _NetSnmp; a renamed benchmark would silently drop out of the ratios.
BENCHMARK(BM_EncodeGetRequest_Ours);
BENCHMARK(BM_EncodeGetRequest_NetSnmp);
BENCHMARK(BM_DecodeGetResponse_Ours);
BENCHMARK(BM_DecodeGetResponse_NetSnmp);

// The console output, and the best time of every benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Means, medians and other aggregates of repeated runs are left out, as are runs without
      // iterations; otherwise they could be taken for a best time.
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      double ns = run.GetAdjustedRealTime();
      // The key is the function name alone, so the repetitions of a benchmark share one entry:
      // times of 812, 790 and 805 ns leave 790.
      auto [it, added] = best_.try_emplace(run.run_name.function_name, ns);
      if (!added) it->second = std::min(it->second, ns);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void printRatios() const {
    for (const char* step : {"EncodeGetRequest", "DecodeGetResponse"}) {
      auto ours = best_.find(std::string("BM_") + step + "_Ours");
      auto theirs = best_.find(std::string("BM_") + step + "_NetSnmp");
      // With --benchmark_filter one side may not have run, and then the step gets no line. The
      // last condition keeps a zero time out of the division: 500 ns against 4000 ns prints 8.0.
      if (ours == best_.end() || theirs == best_.end() || ours->second <= 0) continue;
      std::printf("%s: ours %.0f ns, net-snmp %.0f ns, %.1f times faster\n", step, ours->second,
                  theirs->second, theirs->second / ours->second);
    }
  }

 private:
  std::map<std::string, double> best_;
};

}  // namespace

int main(int argc, char** argv) {
  // Comes before the first encode: ourEncode names no community itself, so the default has to be
  // in place for the bytes to match.
  vt::VTSNMPUseDefaultCommunity();
  if (!sameMessages()) return 1;
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios();
  benchmark::Shutdown();
  return 0;
}
