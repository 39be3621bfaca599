// The entity index of one database of one million entities: building it and looking
// entities up by identifier, against std::unordered_map keyed by the same identifier
// texts (name, a 0 byte, library).
#include "gtn_ddm_object_managers.h"

#include "ddm/ddm_db.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int ENTITY_COUNT = 1000000;

/// One database holding the entities, spread over two libraries and a leaf database.
struct DESIGN {
  std::unique_ptr<DDM_DB> db = std::make_unique<DDM_DB>("top");
  std::vector<std::pair<std::string, std::string>> probes; ///< (name, library), shuffled

  DESIGN() {
    DDM_DB* leaf = db->add_leaf_db("leaf");
    const char* stems[] = {"fifo_ctrl", "alu", "u_mem_bank", "state_machine", "gen_blk"};
    for (int i = 0; i < ENTITY_COUNT; ++i) {
      std::string name = std::string(stems[i % 5]) + "_" + std::to_string(i);
      const char* library = i % 3 ? "work" : "ip_lib";
      (i % 4 ? db.get() : leaf)->create_entity(name, library, nullptr);
      probes.emplace_back(name, library);
    }
    std::shuffle(probes.begin(), probes.end(), std::mt19937(42));
    // Copied in probe order, as the peer's key texts are, so that both read their probes'
    // texts from memory in the same pattern.
    std::vector<std::pair<std::string, std::string>> copies(probes.begin(), probes.end());
    probes.swap(copies);
  }
};

const DESIGN& design() {
  static const DESIGN instance;
  return instance;
}

std::string key_text(const DDM_ENTITY& entity) {
  std::string key = entity.get_name();
  key.push_back('\0');
  key += entity.get_library();
  return key;
}

using TEXT_MAP = std::unordered_map<std::string, DDM_ENTITY*>;

/// The peer: every entity of the same walk, the first of each identifier kept.
void fill(TEXT_MAP& map, DDM_DB* db) {
  for (DDM_ENTITY* entity : gtn_ddm_hier_walk<DDM_DB_HIER_ENTITY_ITER>(db))
    map.emplace(key_text(*entity), entity);
}

void BM_IndexBuild(benchmark::State& state) {
  DDM_DB* db = design().db.get();
  GTN_ENTITY_CACHE_IMPL index("entities");
  for (auto _ : state) {
    index.init_ddm_db(db);
    benchmark::DoNotOptimize(index.size(db));
  }
  state.SetItemsProcessed(state.iterations() * ENTITY_COUNT);
}

void BM_UnorderedMapBuild(benchmark::State& state) {
  DDM_DB* db = design().db.get();
  for (auto _ : state) {
    TEXT_MAP map;
    fill(map, db);
    benchmark::DoNotOptimize(map.size());
  }
  state.SetItemsProcessed(state.iterations() * ENTITY_COUNT);
}

void BM_IndexLookup(benchmark::State& state) {
  DDM_DB* db = design().db.get();
  GTN_ENTITY_CACHE_IMPL index("entities");
  index.init_ddm_db(db);
  for (auto _ : state)
    for (const auto& probe : design().probes)
      benchmark::DoNotOptimize(index.find(db, GTN_ENTITY_ID(probe.first, probe.second)));
  state.SetItemsProcessed(state.iterations() * ENTITY_COUNT);
}

/// Indexing the entities one by one, as their creators do.
void BM_IndexManage(benchmark::State& state) {
  DDM_DB* db = design().db.get();
  GTN_ENTITY_CACHE_IMPL walker("entities");
  std::vector<DDM_ENTITY*> entities;
  for (DDM_ENTITY* entity : walker.get_ddm_iter_range(db))
    entities.push_back(entity);
  // The key set keeps its grown bucket array, so only the probes are measured.
  GTN_ENTITY_CACHE_IMPL::KEY_MANAGER keys;
  keys.initialize(db, walker.get_ddm_iter_range(db));
  for (auto _ : state) {
    state.PauseTiming();
    for (DDM_ENTITY* entity : entities)
      keys.unmanage(entity);
    state.ResumeTiming();
    for (DDM_ENTITY* entity : entities)
      keys.manage(entity);
    benchmark::DoNotOptimize(keys.size());
  }
  state.SetItemsProcessed(state.iterations() * ENTITY_COUNT);
}

void BM_UnorderedMapLookup(benchmark::State& state) {
  TEXT_MAP map;
  fill(map, design().db.get());
  std::vector<std::string> keys;
  for (const auto& probe : design().probes)
    keys.push_back(probe.first + '\0' + probe.second);
  for (auto _ : state)
    for (const std::string& key : keys)
      benchmark::DoNotOptimize(map.find(key));
  state.SetItemsProcessed(state.iterations() * ENTITY_COUNT);
}

BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMapBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMapLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexManage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
