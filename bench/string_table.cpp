// Interning one million distinct identifier-like names, then looking existing names up,
// against std::unordered_set<std::string> with heterogeneous look-up by string_view.
#include "morva_string_table.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

constexpr int NAME_COUNT = 1000000;

// Names as a front end produces them: module, signal and generated names.
const std::vector<std::string>& names() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> v;
    v.reserve(NAME_COUNT);
    const char* stems[] = {"clk_div", "data_q", "u_fifo", "addr_reg", "state~", "gen_blk"};
    for (int i = 0; i < NAME_COUNT; ++i)
      v.push_back(std::string(stems[i % 6]) + "_" +
                  std::to_string(static_cast<long long>(i) * 7919 % 1000003));
    return v;
  }();
  return all;
}

struct VIEW_HASH {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

using VIEW_SET = std::unordered_set<std::string, VIEW_HASH, std::equal_to<>>;

void BM_StringTableIntern(benchmark::State& state) {
  for (auto _ : state) {
    auto table = std::make_unique<MORVA_STRING_TABLE>();
    for (const auto& n : names())
      benchmark::DoNotOptimize(table->find_string(n.data(), n.size()));
  }
  state.SetItemsProcessed(state.iterations() * NAME_COUNT);
}

void BM_UnorderedSetIntern(benchmark::State& state) {
  for (auto _ : state) {
    VIEW_SET set;
    for (const auto& n : names())
      benchmark::DoNotOptimize(set.emplace(n).first->c_str());
  }
  state.SetItemsProcessed(state.iterations() * NAME_COUNT);
}

void BM_StringTableLookup(benchmark::State& state) {
  MORVA_STRING_TABLE table;
  for (const auto& n : names())
    table.find_string(n.data(), n.size());
  for (auto _ : state)
    for (const auto& n : names())
      benchmark::DoNotOptimize(table.find_string(n.data(), n.size()));
  state.SetItemsProcessed(state.iterations() * NAME_COUNT);
}

void BM_UnorderedSetLookup(benchmark::State& state) {
  VIEW_SET set(names().begin(), names().end());
  for (auto _ : state)
    for (const auto& n : names())
      benchmark::DoNotOptimize(set.find(std::string_view(n)));
  state.SetItemsProcessed(state.iterations() * NAME_COUNT);
}

} // namespace

BENCHMARK(BM_StringTableIntern)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedSetIntern)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringTableLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedSetLookup)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
