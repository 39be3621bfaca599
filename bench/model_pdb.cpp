// Saving and loading a model of one million values and ten thousand ports, in bytes per
// second of the stored stream, beside a plain copy of the same bytes.
#include "morva_system_export.h"
#include "pdb/pdb.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int PORTS = 10000;
constexpr int BITS_PER_PORT = 99; // with its aggregate, 100 values a port

// Ten thousand ports, each a 99-bit vector with an aggregate of 99 bits: 1,000,000 values.
MORVA_PORT_LIST* make_model() {
  auto* list = new MORVA_PORT_LIST(true, true);
  for (int p = 0; p < PORTS; ++p) {
    std::vector<MORVA_VALUE*> bits;
    bits.reserve(BITS_PER_PORT);
    for (int b = 0; b < BITS_PER_PORT; ++b) {
      auto* bit = new MORVA_SGATE_VALUE(nullptr, nullptr);
      bit->set_flags(static_cast<unsigned int>(b));
      bits.push_back(bit);
    }
    auto* type = new MORVA_ARRAY_CONSTRAINT(BITS_PER_PORT - 1, 0, false,
                                            new MORVA_LOGIC_CONSTRAINT(9), true);
    list->add_port(new MORVA_PORT("port_" + std::to_string(p), MORVA_PORT_INPUT, type, false,
                                  new MORVA_AGGREGATE_VALUE(bits)));
  }
  return list;
}

const MORVA_PORT_LIST& model() {
  static std::unique_ptr<MORVA_PORT_LIST> list(make_model());
  return *list;
}

const std::vector<unsigned char>& stored() {
  static std::vector<unsigned char> bytes = [] {
    std::vector<unsigned char> out;
    pdb_save<PDB_HDB_SEG_BASE>(&model(), out);
    return out;
  }();
  return bytes;
}

void BM_SaveModel(benchmark::State& state) {
  std::vector<unsigned char> bytes;
  for (auto _ : state) {
    bool saved = pdb_save<PDB_HDB_SEG_BASE>(&model(), bytes);
    benchmark::DoNotOptimize(saved);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["stream_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_SaveModel)->Unit(benchmark::kMillisecond);

void BM_LoadModel(benchmark::State& state) {
  const std::vector<unsigned char>& bytes = stored();
  for (auto _ : state) {
    std::unique_ptr<MORVA_PORT_LIST> list(
        pdb_load<PDB_HDB_SEG_BASE, MORVA_PORT_LIST>(bytes.data(), bytes.size()));
    benchmark::DoNotOptimize(list.get());
    state.PauseTiming();
    list.reset(); // destruction is not part of the load
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadModel)->Unit(benchmark::kMillisecond);

// The ceiling: copying the stored bytes, as fast as the memory moves them.
void BM_CopyStream(benchmark::State& state) {
  const std::vector<unsigned char>& bytes = stored();
  std::vector<unsigned char> copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_CopyStream)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
