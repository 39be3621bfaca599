// The elaboration context's hot paths: boundary-pin lookup by name, generated names,
// parameter-text legality and entity attribute registration.
#include "morva_system_export.h"

#include "cdb/cdb_sgate.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Looks up every pin of a netlist of `range(0)` pins by name, exact or folded.
void BM_BoundaryPinLookup(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool case_sensitive = state.range(1) != 0;
  CDB_SGATE_NETLIST netlist("n");
  MORVA_SGATE_NETLIST_INFO info;
  std::vector<std::string> names;
  // The names run from data_0 to data_(count-1), all different, and are kept so that the timed
  // loop can look up each pin once per iteration. Building the netlist happens before the loop and
  // is not timed.
  for (int i = 0; i < count; ++i) {
    names.push_back("data_" + std::to_string(i));
    info.insert_boundary_pin(netlist.create_io(names.back()), false);
  }
  for (auto _ : state)
    for (const std::string& name : names)
      benchmark::DoNotOptimize(info.get_boundary_pin(name.c_str(), case_sensitive));
  // An item is one lookup, so the rates for 1000 and 100000 pins compare directly.
  state.SetItemsProcessed(state.iterations() * count);
}
// The arguments are the pin count and 1 for exact or 0 for folded matching; the largest netlist
// runs exact only.
BENCHMARK(BM_BoundaryPinLookup)->Args({1000, 1})->Args({1000, 0})->Args({100000, 1});

void BM_GenerateStringName(benchmark::State& state) {
  MORVA_STRING_TABLE table;
  MORVA_ELAB_INFO_CORE context;
  // Only the string table is supplied. It is declared before the context and so outlives it.
  context.initialize(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &table, nullptr, nullptr,
                     nullptr);
  int index = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        context.generate_string_name("top|sub|reg", "inst", "q", index++ % 64, 3, 2));
  // The index argument cycles through 0 to 63, so call 65 passes 0 again and repeats the arguments
  // of call 1.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GenerateStringName);

void BM_LegalityCheck(benchmark::State& state) {
  // Unlike the other context benchmarks, this one checks texts without calling initialize first.
  MORVA_ELAB_INFO_CORE context;
  const auto real = static_cast<ACF_VARIABLE_TYPE_ENUM>(543);
  const auto hex = static_cast<ACF_VARIABLE_TYPE_ENUM>(533);
  for (auto _ : state) {
    benchmark::DoNotOptimize(context.check_parameter_values_legality("-1.25e+10", real));
    benchmark::DoNotOptimize(context.check_parameter_values_legality("DEADBEEF01", hex));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_LegalityCheck);

// Short two-statement attributes, each different: a -name form and a braced form.
std::vector<std::string> short_attributes() {
  std::vector<std::string> texts;
  const char* values[] = {"on", "off"};
  // For i = 98 the text is "-name PRESERVE_REGISTER on; {-to q98} MAX_FANOUT = 2". The values
  // repeat, but the q number keeps all 1024 texts distinct.
  for (int i = 0; i < 1024; ++i)
    texts.push_back("-name PRESERVE_REGISTER " + std::string(values[i % 2]) + "; {-to q" +
                    std::to_string(i) + "} MAX_FANOUT = " + std::to_string(1 + i % 97));
  return texts;
}

void BM_EntityInternalOption(benchmark::State& state) {
  MORVA_STRING_TABLE table;
  MORVA_ELAB_INFO_CORE context;
  context.initialize(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &table, nullptr, nullptr,
                     nullptr);
  const std::vector<std::string> texts = short_attributes();
  std::size_t next = 0;
  MORVA_ASGN_LIST out;
  for (auto _ : state) {
    const std::string& text = texts[next++ % texts.size()];
    benchmark::DoNotOptimize(context.register_entity_internal_option(
        text.c_str(), new MSG_TEXT_LOCATION_SCHEMA("top.v", 1), &out));
    // Two statements must give exactly two records, with none left over from the previous
    // iteration. SkipWithError does not leave the loop itself, hence the break.
    if (out.size() != 2) {
      state.SkipWithError("an attribute was not registered");
      break;
    }
    // Each record's location is deleted here, so no two records may share one. This cleanup is
    // inside the timed region.
    for (MORVA_ASGN_TYPE& record : out)
      delete record.location;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EntityInternalOption);

} // namespace

BENCHMARK_MAIN();
