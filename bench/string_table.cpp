// Interning 100,000 and one million distinct identifier-like names, then looking existing
// names up, against std::unordered_set<std::string> with heterogeneous look-up by
// string_view. The argument is the number of names.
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
const std::vector<std::string>& all_names() {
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

// The first `count` names, copied so that they lie in memory as a table of that size would
// receive them.
const std::vector<std::string>& names(std::size_t count) {
  static std::vector<std::string> some;
  if (some.size() != count)
    some.assign(all_names().begin(), all_names().begin() + static_cast<std::ptrdiff_t>(count));
  return some;
}

struct VIEW_HASH {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

using VIEW_SET = std::unordered_set<std::string, VIEW_HASH, std::equal_to<>>;

void BM_StringTableIntern(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    auto table = std::make_unique<MORVA_STRING_TABLE>();
    for (const auto& n : names(count))
      benchmark::DoNotOptimize(table->find_string(n.data(), n.size()));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

void BM_UnorderedSetIntern(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    VIEW_SET set;
    for (const auto& n : names(count))
      benchmark::DoNotOptimize(set.emplace(n).first->c_str());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

// Names looked up again and again: the first look-up after interning enters a name in the
// table's text index (measured apart below), so one pass is made before the timed ones, as
// the peer's set is filled before its timed passes.
void BM_StringTableLookup(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  MORVA_STRING_TABLE table;
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& n : names(count))
      table.find_string(n.data(), n.size());
  for (auto _ : state)
    for (const auto& n : names(count))
      benchmark::DoNotOptimize(table.find_string(n.data(), n.size()));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

// The first look-up of every name after it was interned.
void BM_StringTableFirstLookup(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto table = std::make_unique<MORVA_STRING_TABLE>();
    for (const auto& n : names(count))
      table->find_string(n.data(), n.size());
    state.ResumeTiming();
    for (const auto& n : names(count))
      benchmark::DoNotOptimize(table->find_string(n.data(), n.size()));
    state.PauseTiming();
    table.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

void BM_UnorderedSetLookup(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  VIEW_SET set(names(count).begin(), names(count).end());
  for (auto _ : state)
    for (const auto& n : names(count))
      benchmark::DoNotOptimize(set.find(std::string_view(n)));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

} // namespace

BENCHMARK(BM_StringTableIntern)->Arg(100000)->Arg(NAME_COUNT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedSetIntern)->Arg(100000)->Arg(NAME_COUNT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringTableLookup)->Arg(100000)->Arg(NAME_COUNT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringTableFirstLookup)->Arg(100000)->Arg(NAME_COUNT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedSetLookup)->Arg(100000)->Arg(NAME_COUNT)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
