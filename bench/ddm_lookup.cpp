// Entity and source-file lookups through the facade, in each back end: first lookups
// (each makes and enrols a wrapper) and repeated ones (each finds the enrolled wrapper).
#include "morva_system_export.h"

#include "kcu/kcu_facade_util.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {
const int OBJECTS = 100000;

struct NAMES {
  std::vector<std::string> entities;
  std::vector<std::string> files;
  NAMES() {
    for (int i = 0; i < OBJECTS; ++i) {
      entities.push_back("entity_" + std::to_string(i));
      files.push_back("rtl/file_" + std::to_string(i) + ".v");
    }
  }
};

const NAMES& names() {
  static const NAMES instance;
  return instance;
}

/// The HDB project of the compiler facade, made once.
HDB_NAMESPACE& hdb_project() {
  static HDB_NAMESPACE ns("bench");
  static CMP_FACADE facade;
  static bool built = false;
  if (!built) {
    for (int i = 0; i < OBJECTS; ++i) {
      HDB_SOURCE_FILE* file =
          ns.create_source_file(names().files[i].c_str(), HDB_SOURCE_FILE::TYPE_VERILOG);
      ns.create_entity(names().entities[i], "work", file, HDB_DESIGN_UNIT::TYPE_MODULE);
    }
    facade.set_current_namespace(&ns);
    built = true;
  }
  KCU_FACADE_UTIL::get_instance()->set_facade(&facade);
  return ns;
}

/// The DDM project, opened once through the design management service.
void open_ddm_project() {
  static DMS_DESIGN_HANDLE design;
  if (!design.ddm_db_available()) {
    auto db = std::make_unique<DDM_DB>("bench");
    for (int i = 0; i < OBJECTS; ++i) {
      GTN_SOURCE_FILE* file = db->create_source_file(FIO_FILE_TYPE_VERILOG, names().files[i], "");
      db->create_entity(names().entities[i], "work", file, HDB_DESIGN_UNIT::TYPE_MODULE);
    }
    design = DMS_MANAGER::get().open_design(std::move(db));
  }
  MORVA_DDM_WRAPPER::set_dms_design(design);
}

HDB_NAMESPACE* use_flow(bool ddm) {
  MORVA_DDM_WRAPPER::cleanup_wrappers();
  MORVA_DDM_WRAPPER::enable_ddm_flow(ddm);
  if (ddm) {
    open_ddm_project();
    return nullptr;
  }
  return &hdb_project();
}

void look_up_entities() {
  for (const std::string& name : names().entities)
    benchmark::DoNotOptimize(MORVA_DDM_WRAPPER::get_entity(name, "", true));
}

void look_up_files(HDB_NAMESPACE* ns) {
  for (const std::string& name : names().files)
    benchmark::DoNotOptimize(MORVA_DDM_WRAPPER::source_file_exists(ns, name, nullptr));
}

/// Every round looks up every object once.
void count_lookups(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * OBJECTS);
}

/// Lookups in a registry emptied before every round: each one makes its wrapper.
void BM_entity_first(benchmark::State& state) {
  use_flow(state.range(0) != 0);
  for (auto _ : state) {
    look_up_entities();
    state.PauseTiming();
    MORVA_DDM_WRAPPER::cleanup_wrappers();
    state.ResumeTiming();
  }
  count_lookups(state);
}

/// Lookups of objects whose wrappers are enrolled: each one finds its wrapper.
void BM_entity_repeated(benchmark::State& state) {
  use_flow(state.range(0) != 0);
  look_up_entities();
  for (auto _ : state)
    look_up_entities();
  count_lookups(state);
  MORVA_DDM_WRAPPER::cleanup_wrappers();
}

void BM_source_file_first(benchmark::State& state) {
  HDB_NAMESPACE* ns = use_flow(state.range(0) != 0);
  for (auto _ : state) {
    look_up_files(ns);
    state.PauseTiming();
    MORVA_DDM_WRAPPER::cleanup_wrappers();
    state.ResumeTiming();
  }
  count_lookups(state);
}

void BM_source_file_repeated(benchmark::State& state) {
  HDB_NAMESPACE* ns = use_flow(state.range(0) != 0);
  look_up_files(ns);
  for (auto _ : state)
    look_up_files(ns);
  count_lookups(state);
  MORVA_DDM_WRAPPER::cleanup_wrappers();
}

// Argument 0: HDB flow; 1: DDM flow.
BENCHMARK(BM_entity_first)->ArgName("ddm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_entity_repeated)->ArgName("ddm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_source_file_first)->ArgName("ddm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_source_file_repeated)->ArgName("ddm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
