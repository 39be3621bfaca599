// Wrappers a caller deletes before the registry does, and wrappers enrolled before the
// database flow is switched: nothing may be left pointing at a deleted wrapper, in either
// back end, and every lookup keeps working after it.
#include "bridge_test_support.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

/// A project of three entities in three files, in the back end the parameter names (true:
/// the design data model), with the facade bound to it.
class EARLY_DELETE_TEST : public BRIDGE_TEST, public ::testing::WithParamInterface<bool> {
protected:
  // The base SetUp must run first: it clears the registry and the flow, which open_ddm then
  // switches. An entity and its file share a name, so "alu" is defined in "rtl/alu.v" in either
  // back end, and the tests can derive the expected path from an entity's name.
  void SetUp() override {
    BRIDGE_TEST::SetUp();
    if (ddm()) {
      DDM_DB* db = open_ddm();
      for (const char* name : NAMES) {
        GTN_SOURCE_FILE* file =
            db->create_source_file(FIO_FILE_TYPE_VERILOG, path_of(name), "work");
        // Modules are made only in this branch and kept in the order of NAMES, so
        // m_modules.front() is alu.
        m_modules.push_back(db->create_module(name, db->create_entity(name, "work", file), file));
      }
      return;
    }
    for (const char* name : NAMES)
      hdb().create_entity(
          name, "work",
          hdb().create_source_file(path_of(name).c_str(), HDB_SOURCE_FILE::TYPE_VERILOG));
  }

  static bool ddm() { return GetParam(); }
  static std::string path_of(const std::string& name) { return "rtl/" + name + ".v"; }
  /// The namespace the lookups take (none in the DDM flow).
  HDB_NAMESPACE* ns() { return ddm() ? nullptr : &hdb(); }
  /// The database object under a wrapper, in the flow of the test.
  static void* object_of(MORVA_SRC_FILE* file) {
    // Chooses by the test parameter, not by the flow now switched on, so a test that switches the
    // flow takes its object pointers first.
    return ddm() ? static_cast<void*>(file->get_gtn_file())
                 : static_cast<void*>(file->get_hdb_file());
  }
  static void* object_of(MORVA_ENTITY* entity) {
    return ddm() ? static_cast<void*>(entity->get_gtn_entity())
                 : static_cast<void*>(entity->get_hdb_entity());
  }

  /// An unenrolled copy of an entity wrapper of the test's flow.
  static std::unique_ptr<MORVA_ENTITY> copy_of(MORVA_ENTITY* entity) {
    // The static casts rely on the wrapper being of the parameter's back end; another one would be
    // undefined behaviour. The unique_ptr makes the caller delete the copy, which the registry's
    // cleanup leaves alone.
    if (ddm())
      return std::make_unique<MORVA_GTN_ENTITY>(*static_cast<MORVA_GTN_ENTITY*>(entity));
    return std::make_unique<MORVA_HDB_ENTITY>(*static_cast<MORVA_HDB_ENTITY*>(entity));
  }

  /// How many of `files` are the design's own (not the one the look-ups add).
  static std::size_t design_files(const MORVA_DDM_WRAPPER::SRC_FILE_SET& files) {
    // Each call of expect_every_lookup_works adds EXTRA_FILE, so a second call in one test would
    // otherwise count it beside the design's three files.
    return std::count_if(files.begin(), files.end(),
                         [](MORVA_SRC_FILE* file) { return file->get_filename() != EXTRA_FILE; });
  }

  /// Runs every look-up of the facade and checks what each gives.
  void expect_every_lookup_works() {
    // Every entity must lead to a file wrapper with its own path, so a stale pointer kept by an
    // entity shows here. A failed ASSERT leaves only this function, which is why the tests wrap
    // the call in ASSERT_NO_FATAL_FAILURE.
    std::vector<std::string> names;
    for (MORVA_ENTITY* entity : MORVA_DDM_WRAPPER::get_all_entities(ns(), false)) {
      names.push_back(entity->get_name());
      ASSERT_NE(entity->get_file(), nullptr) << entity->get_name();
      EXPECT_EQ(entity->get_file()->get_filename(), path_of(entity->get_name()));
    }
    EXPECT_THAT(names, ::testing::UnorderedElementsAre("alu", "ctrl", "top"));
    EXPECT_EQ(MORVA_DDM_WRAPPER::get_all_entities(ns(), true).size(), 3u);
    for (bool unique : {false, true})
      EXPECT_EQ(design_files(MORVA_DDM_WRAPPER::get_all_source_files(ns(), unique)), 3u);

    MORVA_ENTITY* alu = MORVA_DDM_WRAPPER::get_entity("alu", "work", true);
    ASSERT_NE(alu, nullptr);
    // With the last argument false, "ALU" and an empty library must still find the wrapper already
    // made, not a second one for the same entity.
    EXPECT_EQ(MORVA_DDM_WRAPPER::get_entity("ALU", "", false), alu);
    EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_ent_wrp(object_of(alu)), alu);
    MORVA_SRC_FILE* file = MORVA_DDM_WRAPPER::source_file_exists(ns(), path_of("alu"), "work");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_sf_wrp(object_of(file)), file);
    EXPECT_EQ(file->get_filename(), path_of("alu"));
    if (ddm()) {
      EXPECT_EQ(MORVA_DDM_WRAPPER::get_morva_entity(m_modules.front()), alu);
      EXPECT_EQ(MORVA_DDM_WRAPPER::get_morva_source_file(m_modules.front())->get_filename(),
                path_of("alu"));
    }
    // Nothing is compared here: the call only has to get through with an entity whose file wrapper
    // may have been made anew.
    MSG_E message;
    MORVA_DDM_WRAPPER::add_entity_location_to_msg(&message, alu);
    MORVA_SRC_FILE* created = MORVA_DDM_WRAPPER::create_and_add_source_file(
        ns(), EXTRA_FILE, HDB_SOURCE_FILE::TYPE_VERILOG, "work");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_sf_wrp(object_of(created)), created);
  }

  /// The registry's tables agree with each other: every index value is enrolled.
  static void expect_registry_consistent() {
    // The sets of enrolled wrappers are the reference for the other tables. An entry left behind
    // by a delete gives a count of 0, and since its pointer is only compared, a stale one is found
    // without being followed.
    const MORVA_WRAPPERS& registry = MORVA_DDM_WRAPPER::get_wrappers();
    for (const auto& entry : registry.m_entity_index)
      EXPECT_EQ(registry.m_entities.count(entry.second), 1u);
    for (const auto& entry : registry.m_src_file_index)
      EXPECT_EQ(registry.m_src_files.count(entry.second), 1u);
    for (const auto& entry : registry.m_file_users)
      for (MORVA_ENTITY* user : entry.second)
        EXPECT_EQ(registry.m_entities.count(user), 1u);
  }

  static constexpr const char* NAMES[] = {"alu", "ctrl", "top"};
  static constexpr const char* EXTRA_FILE = "rtl/extra.v";
  std::vector<DDM_MODULE*> m_modules;
};

// Before C++17 a static constexpr data member that is odr-used, as NAMES is by the range loops,
// needs this definition outside the class.
constexpr const char* EARLY_DELETE_TEST::NAMES[];

TEST_P(EARLY_DELETE_TEST, DeletingTheFileWrapperOfAnEntityLeavesNoPointerToIt) {
  MORVA_ENTITY* alu = MORVA_DDM_WRAPPER::get_entity("alu", "work", true);
  ASSERT_NE(alu, nullptr);
  MORVA_SRC_FILE* file = alu->get_file();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(MORVA_DDM_WRAPPER::source_file_exists(ns(), path_of("alu"), "work"), file);
  void* underlying = object_of(file);
  // The delete must take the wrapper out of the set, the index and the entity's stored pointer,
  // while the database file stays. The underlying object is fetched before it, since file cannot
  // be used afterwards.
  delete file;

  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_sf_wrp(underlying), nullptr);
  MORVA_SRC_FILE* fresh = alu->get_file(); // asks the database again
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(object_of(fresh), underlying);
  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_sf_wrp(underlying), fresh);
  // A second call must return the wrapper just made, not make another.
  EXPECT_EQ(alu->get_file(), fresh);
  ASSERT_NO_FATAL_FAILURE(expect_every_lookup_works());
  expect_registry_consistent();
}

TEST_P(EARLY_DELETE_TEST, DeletingAnEntityWrapperLeavesItsFileEnrolledAndLookupsWorking) {
  MORVA_ENTITY* alu = MORVA_DDM_WRAPPER::get_entity("alu", "work", true);
  ASSERT_NE(alu, nullptr);
  MORVA_SRC_FILE* file = alu->get_file();
  void* underlying = object_of(alu);
  // The entity goes while its file wrapper stays enrolled, the reverse of the test above, so file
  // remains usable below.
  delete alu;

  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_ent_wrp(underlying), nullptr);
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_wrappers().m_src_files.count(file), 1u);
  EXPECT_EQ(MORVA_DDM_WRAPPER::source_file_exists(ns(), path_of("alu"), "work"), file);
  MORVA_ENTITY* fresh = MORVA_DDM_WRAPPER::get_entity("alu", "work", true);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(object_of(fresh), underlying);
  ASSERT_NO_FATAL_FAILURE(expect_every_lookup_works());
  expect_registry_consistent();
}

TEST_P(EARLY_DELETE_TEST, FileThenEntityDeletedEarlyKeepTheCountersAndTheUnloadTextTrue) {
  const MORVA_WRAPPERS& registry = MORVA_DDM_WRAPPER::get_wrappers();
  MORVA_ENTITY* alu = MORVA_DDM_WRAPPER::get_entity("alu", "work", true);
  ASSERT_NE(alu, nullptr);
  // The file wrapper has to go first, as alu is needed to reach it; alu must then be destroyed
  // without touching the file it lost.
  delete alu->get_file();
  delete alu;
  ASSERT_NO_FATAL_FAILURE(expect_every_lookup_works());
  expect_registry_consistent();
  // The expected text is built from these four values, so they are read before cleanup empties the
  // tables. The counters are kept apart from the set sizes.
  int files = registry.m_src_file_count;
  int entities = registry.m_entity_count;
  std::size_t current_files = registry.m_src_files.size();
  std::size_t current_entities = registry.m_entities.size();

  msg_set_debug_level("MORVA", MSG_D_LEVEL_2);
  MSG_CAPTURE capture;
  MORVA_DDM_WRAPPER::cleanup_wrappers();
  ASSERT_EQ(capture.debug_texts().size(), 1u);
  EXPECT_EQ(capture.debug_texts()[0],
            "Deleting MORVA_WRAPPERS: MORVA_SOURCE_FILE: total used " + std::to_string(files) +
                ", current " + std::to_string(current_files) + ". MORVA_ENTITY: total used " +
                std::to_string(entities) + ", current " + std::to_string(current_entities));
  EXPECT_EQ(enrolled(), 0u);
  EXPECT_TRUE(registry.m_file_users.empty());
  ASSERT_NO_FATAL_FAILURE(expect_every_lookup_works());
}

TEST_P(EARLY_DELETE_TEST, EveryEntityNamingADeletedFileWrapperForgetsIt) {
  MORVA_ENTITY* alu = MORVA_DDM_WRAPPER::get_entity("alu", "work", true);
  MORVA_ENTITY* ctrl = MORVA_DDM_WRAPPER::get_entity("ctrl", "work", true);
  ASSERT_TRUE(alu && ctrl);
  MORVA_SRC_FILE* shared = alu->get_file();
  ctrl->set_source_file(shared); // both entities now name one wrapper
  std::unique_ptr<MORVA_ENTITY> copy = copy_of(alu);
  ASSERT_EQ(copy->get_file(), shared);
  delete shared;
  // The copy is not in the registry's entity set, yet it must forget the file too; a pointer kept
  // by any of the three would be used after the delete.
  for (MORVA_ENTITY* entity : {alu, ctrl, copy.get()}) {
    MORVA_SRC_FILE* fresh = entity->get_file();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->get_filename(), path_of("alu")); // ctrl's database file is now alu.v
  }
  // The check accepts only enrolled entities as users of a file, so the unenrolled copy must be
  // gone before it.
  copy.reset();
  expect_registry_consistent();
}

TEST_P(EARLY_DELETE_TEST, CleanupClearsTheFileOfAnEntityCopyItDoesNotOwn) {
  MORVA_ENTITY* alu = MORVA_DDM_WRAPPER::get_entity("alu", "work", true);
  ASSERT_NE(alu, nullptr);
  // Called for its effect: alu must already hold a file wrapper, so that the copy is made from an
  // entity that has one.
  alu->get_file();
  std::unique_ptr<MORVA_ENTITY> copy = copy_of(alu);
  MORVA_DDM_WRAPPER::cleanup_wrappers();
  MORVA_SRC_FILE* fresh = copy->get_file(); // the copy's file wrapper was deleted with the rest
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->get_filename(), path_of("alu"));
  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_sf_wrp(object_of(fresh)), fresh);
}

TEST_P(EARLY_DELETE_TEST, SwitchingTheFlowWithWrappersEnrolledLeavesNoFreedWrapper) {
  MORVA_ENTITY* alu = MORVA_DDM_WRAPPER::get_entity("alu", "work", true);
  ASSERT_NE(alu, nullptr);
  MORVA_SRC_FILE* file = alu->get_file();
  void* entity_object = object_of(alu);
  void* file_object = object_of(file);

  msg_set_debug_level("MORVA", MSG_D_LEVEL_2);
  MSG_CAPTURE capture;
  MORVA_DDM_WRAPPER::enable_ddm_flow(!ddm());
  ASSERT_EQ(capture.debug_texts().size(), 1u);
  EXPECT_THAT(capture.debug_texts()[0], HasSubstr("with wrappers registered"));
  MORVA_DDM_WRAPPER::enable_ddm_flow(!ddm()); // no switch, no text
  EXPECT_EQ(capture.debug_texts().size(), 1u);
  // Both are deleted under the other flow: a removal that worked out its key from the current flow
  // would miss the entries and leave freed wrappers in the index.
  delete file;
  delete alu;
  MORVA_DDM_WRAPPER::enable_ddm_flow(ddm());
  EXPECT_EQ(capture.debug_texts().size(), 1u); // nothing enrolled any more

  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_ent_wrp(entity_object), nullptr);
  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_sf_wrp(file_object), nullptr);
  MORVA_ENTITY* fresh = MORVA_DDM_WRAPPER::get_entity("alu", "work", true);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(object_of(fresh), entity_object);
  EXPECT_EQ(fresh->get_file()->get_filename(), path_of("alu"));
  expect_registry_consistent();
}

TEST_P(EARLY_DELETE_TEST, ASwitchWithNothingEnrolledSaysNothing) {
  msg_set_debug_level("MORVA", MSG_D_LEVEL_2);
  MSG_CAPTURE capture;
  // Two real switches, there and back, with an empty registry: the text depends on enrolled
  // wrappers, not on the switch alone.
  MORVA_DDM_WRAPPER::enable_ddm_flow(!ddm());
  MORVA_DDM_WRAPPER::enable_ddm_flow(ddm());
  EXPECT_TRUE(capture.debug_texts().empty());
}

TEST_F(BRIDGE_TEST, AWrapperEnrolledAgainAfterASwitchKeepsOnlyItsNewEntry) {
  HDB_SOURCE_FILE* file = hdb().create_source_file("a.v", HDB_SOURCE_FILE::TYPE_VERILOG);
  // Enrolled by its constructor while the DDM flow is off, so its first entry is under the HDB
  // file.
  auto* wrapper = new MORVA_HDB_SRC_FILE(file);
  MORVA_DDM_WRAPPER::enable_ddm_flow(true);
  MORVA_REGISTRY_ACCESS::register_sf_wrp(wrapper); // keyed on its (absent) GTN file now
  // Enrolling again must move the entry: the old key is gone, and null now serves as a key like
  // any other because this wrapper has no GTN file.
  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_sf_wrp(file), nullptr);
  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_sf_wrp(nullptr), wrapper);
  delete wrapper;
  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_sf_wrp(nullptr), nullptr);
  EXPECT_TRUE(MORVA_DDM_WRAPPER::get_wrappers().m_src_file_index.empty());
}

INSTANTIATE_TEST_SUITE_P(BothFlows, EARLY_DELETE_TEST, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Ddm") : std::string("Hdb");
                         });

} // namespace
