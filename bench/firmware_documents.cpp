// The firmware server's answer converted to dictionaries, by the number of distinct sibling
// elements: the time grows about in proportion to the document (a conversion that walks the
// siblings once per name grows with the square). The largest size is about 1.8 MB of elements;
// the check controller waits 4 s for the whole exchange.

#include <benchmark/benchmark.h>

#include <string>

#include "assistant/firmware/vt_xml_converter.h"

namespace {

std::string distinctSiblings(int count) {
  std::string xml = "<ResponseInfo>";
  for (int k = 0; k < count; ++k) {
    std::string name = "e" + std::to_string(k);
    xml += "<" + name + ">" + std::to_string(k) + "</" + name + ">";
  }
  return xml + "</ResponseInfo>";
}

void ConvertDistinctSiblings(benchmark::State& state) {
  const std::string xml = distinctSiblings(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto dict = vt::VTXMLConverter::copyDictWithData(xml);
    if (!dict) state.SkipWithError("the document was not converted");
    benchmark::DoNotOptimize(dict);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(xml.size()));
}
BENCHMARK(ConvertDistinctSiblings)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 16)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
