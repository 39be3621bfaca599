// Entity and source-file wrappers of both back ends, and the wrapper registry.
#include "bridge_test_support.h"

#include <algorithm>

namespace {

// Gives the tests one source of objects for each back end: the HDB database from the base fixture
// and a GTN database of its own. Both helpers return the raw object, and a test wraps it itself.
class WRAPPERS_TEST : public BRIDGE_TEST {
protected:
  // The type is fixed to Verilog, which the attribute tests rely on when they compare get_type and
  // get_fio_type.
  HDB_SOURCE_FILE* hdb_file(const std::string& path) {
    return hdb().create_source_file(path.c_str(), HDB_SOURCE_FILE::TYPE_VERILOG);
  }
  // The library is fixed to "work", so a test that needs another library has to call
  // create_source_file itself.
  GTN_SOURCE_FILE* gtn_file(const std::string& path) {
    return m_db.create_source_file(FIO_FILE_TYPE_VHDL, path, "work");
  }

  DDM_DB m_db{"wrappers"};
};

//------------------------------------------------------------------------------
// Entities
//------------------------------------------------------------------------------

TEST_F(WRAPPERS_TEST, HdbEntityForwardsToItsEntity) {
  HDB_ENTITY* entity =
      hdb().create_entity("alu", "lib1", hdb_file("alu.v"), HDB_DESIGN_UNIT::TYPE_MODULE);
  // Allocated with new and not deleted here, because constructing a wrapper enrolls it in the
  // registry, and cleanup_wrappers deletes what is enrolled. A delete by hand is also allowed and
  // takes the wrapper out of the registry.
  auto* wrapper = new MORVA_HDB_ENTITY(entity);
  EXPECT_EQ(wrapper->get_name(), "alu");
  EXPECT_EQ(wrapper->get_library(), "lib1");
  EXPECT_EQ(wrapper->get_type(), HDB_DESIGN_UNIT::TYPE_MODULE);
  EXPECT_STREQ(wrapper->get_type_string(), "module");
  EXPECT_EQ(wrapper->get_hdb_entity(), entity);
  // A wrapper answers null for the back end it does not belong to, so callers can use these two
  // getters to tell the variants apart.
  EXPECT_EQ(wrapper->get_gtn_entity(), nullptr);
}

TEST_F(WRAPPERS_TEST, GtnEntityForwardsToItsEntity) {
  // Switched on before the wrapper is made, because enrolling files the wrapper under a key, and
  // in this flow the key is the GTN object.
  MORVA_DDM_WRAPPER::enable_ddm_flow(true);
  GTN_ENTITY* entity =
      m_db.create_entity("Ctrl", "lib2", gtn_file("ctrl.vhd"), HDB_DESIGN_UNIT::TYPE_ENTITY);
  auto* wrapper = new MORVA_GTN_ENTITY(entity);
  EXPECT_EQ(wrapper->get_name(), "Ctrl");
  EXPECT_EQ(wrapper->get_library(), "lib2");
  EXPECT_EQ(wrapper->get_type(), HDB_DESIGN_UNIT::TYPE_ENTITY);
  EXPECT_STREQ(wrapper->get_type_string(), "VHDL entity");
  EXPECT_EQ(wrapper->get_gtn_entity(), entity);
  EXPECT_EQ(wrapper->get_hdb_entity(), nullptr);
}

// The file wrapper is built lazily and then kept, but a missing file is not remembered as an
// answer. Both back ends go through the same steps.
TEST_F(WRAPPERS_TEST, GetFileMakesTheFileWrapperOnceAndAsksAgainWhenThereIsNone) {
  HDB_ENTITY* entity = hdb().create_entity("alu", "work", nullptr);
  auto* wrapper = new MORVA_HDB_ENTITY(entity);
  // The entity has no file yet. If this null were cached, the call after set_file would still
  // return null.
  EXPECT_EQ(wrapper->get_file(), nullptr);
  entity->set_file(hdb_file("alu.v"));
  MORVA_SRC_FILE* file = wrapper->get_file();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->get_hdb_file(), entity->get_file());
  // The same pointer must come back. A second wrapper for the file would take over its index entry
  // and split the identity that callers compare.
  EXPECT_EQ(wrapper->get_file(), file);

  // Empties the registry before the flow changes, so no wrapper filed under an HDB key is left
  // when GTN keys come into use. The wrapper and file pointers above dangle from here on and must
  // not be used again.
  MORVA_DDM_WRAPPER::cleanup_wrappers();
  MORVA_DDM_WRAPPER::enable_ddm_flow(true);
  GTN_ENTITY* gtn_entity = m_db.create_entity("ctrl", "work", nullptr);
  auto* gtn_wrapper = new MORVA_GTN_ENTITY(gtn_entity);
  EXPECT_EQ(gtn_wrapper->get_file(), nullptr);
  gtn_entity->set_source_file(gtn_file("ctrl.vhd"));
  MORVA_SRC_FILE* gtn_wrapped_file = gtn_wrapper->get_file();
  ASSERT_NE(gtn_wrapped_file, nullptr);
  EXPECT_EQ(gtn_wrapper->get_file(), gtn_wrapped_file);
}

// Setting a file has two effects that must agree: the wrapper returns exactly the object it was
// given, and the underlying entity is pointed at that wrapper's file.
TEST_F(WRAPPERS_TEST, SetSourceFileIsWhatGetFileGives) {
  HDB_ENTITY* entity = hdb().create_entity("alu", "work", hdb_file("old.v"));
  auto* wrapper = new MORVA_HDB_ENTITY(entity);
  auto* file = new MORVA_HDB_SRC_FILE(hdb_file("new.v"));
  wrapper->set_source_file(file);
  EXPECT_EQ(wrapper->get_file(), file);
  // Checks the write-through. Without it the wrapper would say new.v while the entity still held
  // old.v.
  EXPECT_EQ(entity->get_file(), file->get_hdb_file());

  GTN_ENTITY* gtn_entity = m_db.create_entity("ctrl", "work", gtn_file("old.vhd"));
  auto* gtn_wrapper = new MORVA_GTN_ENTITY(gtn_entity);
  auto* gtn_new = new MORVA_GTN_SRC_FILE(gtn_file("new.vhd"));
  gtn_wrapper->set_source_file(gtn_new);
  EXPECT_EQ(gtn_wrapper->get_file(), gtn_new);
  EXPECT_EQ(gtn_entity->get_source_file(), gtn_new->get_gtn_file());
}

// An entity accepts a file wrapper of its own back end and nothing else. The mismatch is reported
// as an internal error instead of being ignored, and for the HDB entity a null argument ends in
// the same report as a foreign one.
TEST_F(WRAPPERS_TEST, SetSourceFileOfTheOtherBackEndIsAnInternalError) {
  auto* hdb_entity = new MORVA_HDB_ENTITY(hdb().create_entity("alu", "work", nullptr));
  auto* gtn_entity = new MORVA_GTN_ENTITY(m_db.create_entity("ctrl", "work", nullptr));
  auto* hdb_wrapped = new MORVA_HDB_SRC_FILE(hdb_file("a.v"));
  auto* gtn_wrapped = new MORVA_GTN_SRC_FILE(gtn_file("a.vhd"));
  EXPECT_INTERNAL_ERROR(hdb_entity->set_source_file(gtn_wrapped), "hdb_f");
  EXPECT_INTERNAL_ERROR(gtn_entity->set_source_file(hdb_wrapped), "gtn_f");
  EXPECT_INTERNAL_ERROR(hdb_entity->set_source_file(nullptr), "hdb_f");
}

TEST_F(WRAPPERS_TEST, OnlyTheGtnEntityKeepsAnElaborator) {
  // Made-up addresses that are compared and not dereferenced. They stand for two distinct
  // elaborators, so the code under test must treat them as opaque pointers.
  auto* elaborator = reinterpret_cast<MORVA_ELABORATOR*>(0x1000);
  auto* held = reinterpret_cast<MORVA_ELABORATOR*>(0x2000);
  HDB_ENTITY* entity = hdb().create_entity("alu", "work", nullptr);
  entity->set_elaborator(held);
  auto* hdb_wrapper = new MORVA_HDB_ENTITY(entity);
  // The HDB wrapper drops this call: its getter reads the entity, which still holds 0x2000 and not
  // the 0x1000 passed here.
  hdb_wrapper->set_elaborator(elaborator);
  EXPECT_EQ(hdb_wrapper->get_elaborator(), held);

  auto* gtn_wrapper = new MORVA_GTN_ENTITY(m_db.create_entity("ctrl", "work", nullptr));
  EXPECT_EQ(gtn_wrapper->get_elaborator(), nullptr);
  // The GTN wrapper stores the pointer itself, so the getter goes from null to the value just set.
  gtn_wrapper->set_elaborator(elaborator);
  EXPECT_EQ(gtn_wrapper->get_elaborator(), elaborator);
}

// The same call has an effect on one back end and none on the other, so a caller cannot count on a
// location having been stored.
TEST_F(WRAPPERS_TEST, LocationGoesToTheHdbEntityOnly) {
  HDB_ENTITY* entity = hdb().create_entity("alu", "work", nullptr);
  MSG_TEXT_LOCATION_SCHEMA location("alu.v", 12, 3);
  (new MORVA_HDB_ENTITY(entity))->set_location(&location);
  ASSERT_NE(entity->get_location(), nullptr);
  EXPECT_EQ(entity->get_location()->get_line(), 12);

  GTN_ENTITY* gtn_entity =
      m_db.create_entity("ctrl", "work", nullptr, HDB_DESIGN_UNIT::TYPE_ENTITY, 7);
  (new MORVA_GTN_ENTITY(gtn_entity))->set_location(&location);
  EXPECT_EQ(gtn_entity->get_file_lineno(), 7);
}

//------------------------------------------------------------------------------
// Source files
//------------------------------------------------------------------------------

TEST_F(WRAPPERS_TEST, HdbFileForwardsItsAttributes) {
  // The unmodified name depends on the project directory: with /proj set, /proj/rtl/alu.v comes
  // back as rtl/alu.v, while get_filename keeps the full path.
  gen_set_project_dir("/proj");
  HDB_SOURCE_FILE* file = hdb_file("/proj/rtl/alu.v");
  auto* wrapper = new MORVA_HDB_SRC_FILE(file);
  // A new HDB file has an empty library until one is set through the wrapper. The GTN file
  // differs, as it gets its library on creation.
  EXPECT_EQ(wrapper->get_library(), "");
  wrapper->set_library("lib1");
  EXPECT_EQ(wrapper->get_library(), "lib1");
  EXPECT_EQ(wrapper->get_filename(), "/proj/rtl/alu.v");
  EXPECT_EQ(wrapper->get_unmodified_filename(), "rtl/alu.v");
  std::string path;
  EXPECT_TRUE(wrapper->get_fullpath(&path));
  EXPECT_EQ(path, "/proj/rtl/alu.v");
  EXPECT_EQ(wrapper->get_type(), HDB_SOURCE_FILE::TYPE_VERILOG);
  // The wrapper translates the HDB type into the matching FIO type. The user type set next is a
  // separate value with its own getter.
  EXPECT_EQ(wrapper->get_fio_type(), FIO_FILE_TYPE_VERILOG);
  wrapper->set_fio_user_type(FIO_FILE_TYPE_SYSTEMVERILOG);
  wrapper->set_analyze_order(4);
  wrapper->set_ipcp_core_id(9u);
  wrapper->set_ipcp_source_core_ids({1, 2});
  wrapper->set_include_files("a.vh b.vh");
  EXPECT_EQ(wrapper->get_fio_user_type(), FIO_FILE_TYPE_SYSTEMVERILOG);
  EXPECT_EQ(wrapper->get_analyze_order(), 4);
  // The wrapper's operations include setters for the core ids but no getters, so the values are
  // read back from the wrapped file.
  EXPECT_EQ(file->get_ipcp_core_id(), 9u);
  EXPECT_EQ(file->get_ipcp_source_core_ids(), (std::vector<unsigned>{1, 2}));
  EXPECT_EQ(wrapper->get_include_files(), "a.vh b.vh");
  // The digest is written on the file itself, since the wrapper can only read it, and it comes out
  // through the pointer argument.
  file->set_md5_digest("abc");
  std::string digest;
  wrapper->get_md5_digest(&digest);
  EXPECT_EQ(digest, "abc");
}

TEST_F(WRAPPERS_TEST, GtnFileForwardsItsAttributes) {
  gen_set_project_dir("/proj");
  GTN_SOURCE_FILE* file = m_db.create_source_file(FIO_FILE_TYPE_VHDL, "/proj/ctrl.vhd", "lib2");
  auto* wrapper = new MORVA_GTN_SRC_FILE(file);
  // Has no effect on the GTN back end. The library stays the "lib2" given at creation, whereas the
  // HDB wrapper takes the new value.
  wrapper->set_library("ignored");
  EXPECT_EQ(wrapper->get_library(), "lib2");
  EXPECT_EQ(wrapper->get_unmodified_filename(), "ctrl.vhd");
  // The getter speaks HDB types even for a GTN file, so the wrapper converts the FIO type it was
  // created with.
  EXPECT_EQ(wrapper->get_type(), HDB_SOURCE_FILE::TYPE_VHDL);
  EXPECT_EQ(wrapper->get_fio_type(), FIO_FILE_TYPE_VHDL);
  wrapper->set_analyze_order(2);
  wrapper->set_fio_user_type(FIO_FILE_TYPE_HEADER);
  wrapper->set_include_files("x.vh");
  EXPECT_EQ(wrapper->get_analyze_order(), 2);
  EXPECT_EQ(wrapper->get_fio_user_type(), FIO_FILE_TYPE_HEADER);
  EXPECT_EQ(wrapper->get_include_files(), "x.vh");
  // What the interface calls the MD5 digest is the checksum on a GTN file.
  file->set_checksum("d41d8");
  std::string digest;
  wrapper->get_md5_digest(&digest);
  EXPECT_EQ(digest, "d41d8");
  // A null output is accepted. There is nothing to compare, so the step passes by returning
  // normally.
  wrapper->get_md5_digest(nullptr);
}

TEST_F(WRAPPERS_TEST, GtnFullpathIsFalseExactlyForAnEmptyName) {
  // A non-empty start value shows that the failing call still writes: it returns false and clears
  // the output. The argument lookup behaves the other way round and leaves its output alone.
  std::string out = "unchanged?";
  EXPECT_FALSE((new MORVA_GTN_SRC_FILE(gtn_file("")))->get_fullpath(&out));
  EXPECT_EQ(out, "");
  EXPECT_TRUE((new MORVA_GTN_SRC_FILE(gtn_file("a.vhd")))->get_fullpath(&out));
  EXPECT_EQ(out, "a.vhd");
}

TEST_F(WRAPPERS_TEST, ArgumentsReadBackAndMissingOnesLeaveTheOutputAlone) {
  // The two kinds need only differ from each other. One is added, and the other is looked up to
  // get the missing case.
  const auto kind = static_cast<ACF_ARGUMENT_TYPE_ENUM>(3);
  const auto other = static_cast<ACF_ARGUMENT_TYPE_ENUM>(4);
  // Both back ends run through the base pointer, so the loop checks one shared contract by virtual
  // dispatch.
  MORVA_SRC_FILE* files[] = {new MORVA_HDB_SRC_FILE(hdb_file("a.v")),
                             new MORVA_GTN_SRC_FILE(gtn_file("a.vhd"))};
  for (MORVA_SRC_FILE* file : files) {
    EXPECT_TRUE(file->add_argument(kind, "-O2"));
    std::string out = "kept";
    // A miss must not touch the output, which lets a caller preload a default and ignore the
    // result.
    EXPECT_FALSE(file->get_argument_value(other, out));
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(file->get_argument_value(kind, out));
    EXPECT_EQ(out, "-O2");
  }
}

struct FLAG_CASE {
  // A bit number, not a mask: 5 stands for the word 1u << 5, which is 32.
  unsigned char flag;
  bool compiler;
  bool encrypted;
  bool ip_generated;
};

// Reuses the wrapper fixture and adds the parameter, so one test body runs once for each row
// listed below.
class WRAPPER_FLAGS_TEST : public WRAPPERS_TEST, public ::testing::WithParamInterface<FLAG_CASE> {};

TEST_P(WRAPPER_FLAGS_TEST, OneFlagAloneMarksTheFileKind) {
  const FLAG_CASE& c = GetParam();
  MORVA_SRC_FILE* files[] = {new MORVA_HDB_SRC_FILE(hdb_file("a.v")),
                             new MORVA_GTN_SRC_FILE(gtn_file("a.vhd"))};
  for (MORVA_SRC_FILE* file : files) {
    // A fresh file starts with no flags, so after this call the word holds the single bit and the
    // predicates can depend on nothing else.
    file->set_flag(c.flag);
    EXPECT_TRUE(file->test_flag(c.flag));
    EXPECT_EQ(file->get_flag().get_word(), 1u << c.flag);
    EXPECT_EQ(file->is_compiler_file(), c.compiler);
    EXPECT_EQ(file->is_encrypted_file(), c.encrypted);
    EXPECT_EQ(file->is_ip_generated_file(), c.ip_generated);
    // Clearing the one bit has to bring the word back to exactly 0, which also shows that setting
    // it left no other bit behind.
    file->clear_flag(c.flag);
    EXPECT_EQ(file->get_flag().get_word(), 0u);
  }
}

// Two bits each mark a compiler file (5, 12) and an encrypted file (8, 13), and either one is
// enough. Bit 18 marks an IP-generated file and needs a word wider than 16 bits. Bit 7 is the
// control case that marks none of the three.
INSTANTIATE_TEST_SUITE_P(
    Flags, WRAPPER_FLAGS_TEST,
    ::testing::Values(FLAG_CASE{5, true, false, false}, FLAG_CASE{12, true, false, false},
                      FLAG_CASE{8, false, true, false}, FLAG_CASE{13, false, true, false},
                      FLAG_CASE{18, false, false, true}, FLAG_CASE{7, false, false, false}));

// The qualified calls bypass virtual dispatch and reach the base versions, whose defaults are
// false, 0 and null.
TEST_F(WRAPPERS_TEST, TheBaseClassAnswersNoAndZero) {
  auto* file = new MORVA_HDB_SRC_FILE(hdb_file("a.v"));
  // Sets up an object for which the derived class would answer yes and 3, so a no or a 0 below can
  // only come from the base class.
  file->set_flag(5);
  file->set_flag(8);
  file->set_flag(18);
  file->set_analyze_order(3);
  EXPECT_FALSE(file->MORVA_SRC_FILE::is_compiler_file());
  EXPECT_FALSE(file->MORVA_SRC_FILE::is_encrypted_file());
  EXPECT_FALSE(file->MORVA_SRC_FILE::is_ip_generated_file());
  EXPECT_EQ(file->MORVA_SRC_FILE::get_fio_type(), 0);
  EXPECT_EQ(file->MORVA_SRC_FILE::get_fio_user_type(), 0);
  EXPECT_EQ(file->MORVA_SRC_FILE::get_analyze_order(), 0);
  EXPECT_EQ(file->MORVA_SRC_FILE::get_gtn_file(), nullptr);
}

// Adopting replaces the target's flags and does not merge them. The source word is 8 + 8192 = 8200
// and the target starts with 2, so a merge would give 8202 and fail the comparison.
TEST_F(WRAPPERS_TEST, AdoptFlagsCopiesTheWordWithinOneBackEnd) {
  auto* source = new MORVA_HDB_SRC_FILE(hdb_file("a.v"));
  auto* target = new MORVA_HDB_SRC_FILE(hdb_file("b.v"));
  source->set_flag(3);
  source->set_flag(13);
  target->set_flag(1);
  target->adopt_flags(source);
  EXPECT_EQ(target->get_flag(), source->get_flag());

  auto* gtn_source = new MORVA_GTN_SRC_FILE(gtn_file("a.vhd"));
  auto* gtn_target = new MORVA_GTN_SRC_FILE(gtn_file("b.vhd"));
  // The same check on the GTN side: the source holds 4096, the target 4, and 4100 would be the
  // merged result.
  gtn_source->set_flag(12);
  gtn_target->set_flag(2);
  gtn_target->adopt_flags(gtn_source);
  EXPECT_EQ(gtn_target->get_flag(), gtn_source->get_flag());
}

TEST_F(WRAPPERS_TEST, AdoptFlagsRefusesNullOtherVariantAndEmptyWrappers) {
  auto* hdb_wrapped = new MORVA_HDB_SRC_FILE(hdb_file("a.v"));
  auto* gtn_wrapped = new MORVA_GTN_SRC_FILE(gtn_file("a.vhd"));
  // A wrapper may be made around no object at all. These two are of the right variant, so they get
  // past a check of the type and must be refused because they are empty.
  MORVA_HDB_SRC_FILE empty_hdb(nullptr);
  MORVA_GTN_SRC_FILE empty_gtn(nullptr);
  const char* hdb_text = "Invalid other HDB_SRC_FILE object to adopt flags!";
  const char* gtn_text = "Invalid other GTN_SOURCE_FILE object to adopt flags!";
  // Null, foreign and empty sources end in the same message, and the text depends on the back end
  // of the target, not on that of the source.
  EXPECT_INTERNAL_ERROR(hdb_wrapped->adopt_flags(nullptr), hdb_text);
  EXPECT_INTERNAL_ERROR(hdb_wrapped->adopt_flags(gtn_wrapped), hdb_text);
  EXPECT_INTERNAL_ERROR(hdb_wrapped->adopt_flags(&empty_hdb), hdb_text);
  EXPECT_INTERNAL_ERROR(gtn_wrapped->adopt_flags(nullptr), gtn_text);
  EXPECT_INTERNAL_ERROR(gtn_wrapped->adopt_flags(hdb_wrapped), gtn_text);
  EXPECT_INTERNAL_ERROR(gtn_wrapped->adopt_flags(&empty_gtn), gtn_text);
}

//------------------------------------------------------------------------------
// Registry
//------------------------------------------------------------------------------

TEST_F(WRAPPERS_TEST, ACopyIsNotEnrolledAndItsDeathLeavesTheOriginal) {
  HDB_SOURCE_FILE* file = hdb_file("a.v");
  auto* original = new MORVA_HDB_SRC_FILE(file);
  // Taken after the original is enrolled, so the copy must leave this number unchanged both while
  // it lives and after it is gone.
  std::size_t before = enrolled();
  {
    // The copy points at the same file as the original. Its destructor therefore cannot go by the
    // file alone and must leave the index entry in place, because the copy was not enrolled.
    MORVA_HDB_SRC_FILE copy(*original);
    EXPECT_EQ(copy.file(), file);
    EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_sf_wrp(file), original);
    EXPECT_EQ(enrolled(), before);
  }
  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_sf_wrp(file), original);
  EXPECT_EQ(enrolled(), before);

  HDB_ENTITY* entity = hdb().create_entity("alu", "work", nullptr);
  // The same rule for entities: the copy dies at once, and the lookup must still find the wrapper
  // it was copied from.
  auto* entity_wrapper = new MORVA_HDB_ENTITY(entity);
  { MORVA_HDB_ENTITY copy(*entity_wrapper); }
  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_ent_wrp(entity), entity_wrapper);
}

// The counters tally registrations, while the sets hold distinct wrappers. Enrolling the same
// wrapper again raises the first and leaves the second as it was.
TEST_F(WRAPPERS_TEST, EnrollingTwiceCountsTwiceAndHoldsOnce) {
  auto* wrapper = new MORVA_HDB_ENTITY(hdb().create_entity("alu", "work", nullptr));
  const MORVA_WRAPPERS& registry = MORVA_DDM_WRAPPER::get_wrappers();
  // Read as a baseline, because the counters run on across cleanups and their absolute value
  // depends on what was enrolled before.
  int count = registry.m_entity_count;
  std::size_t held = registry.m_entities.size();
  MORVA_REGISTRY_ACCESS::register_ent_wrp(wrapper);
  EXPECT_EQ(registry.m_entity_count, count + 1);
  EXPECT_EQ(registry.m_entities.size(), held);

  auto* file = new MORVA_HDB_SRC_FILE(hdb_file("a.v"));
  int file_count = registry.m_src_file_count;
  MORVA_REGISTRY_ACCESS::register_sf_wrp(file);
  EXPECT_EQ(registry.m_src_file_count, file_count + 1);
  EXPECT_EQ(registry.m_src_files.count(file), 1u);
}

TEST_F(WRAPPERS_TEST, TwoWrappersOfOneObjectLastOneIsFoundDeletingEitherDropsTheKey) {
  HDB_SOURCE_FILE* file = hdb_file("a.v");
  auto* first = new MORVA_HDB_SRC_FILE(file);
  auto* second = new MORVA_HDB_SRC_FILE(file);
  // The index has one entry per file, and the later wrapper overwrites the earlier one. Both
  // remain enrolled.
  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_sf_wrp(file), second);
  delete first; // the index named the second one; the key goes all the same
  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_sf_wrp(file), nullptr);
  // The second wrapper can no longer be found by its file, but it is still in the set, so a
  // cleanup can still reach it.
  EXPECT_EQ(MORVA_DDM_WRAPPER::get_wrappers().m_src_files.count(second), 1u);
}

TEST_F(WRAPPERS_TEST, CleanupDeletesEveryWrapperAndTheCountersKeepCounting) {
  HDB_SOURCE_FILE* file = hdb_file("a.v");
  // The returned pointers are dropped on purpose: the registry is the remaining holder, and two
  // wrappers of one file show that cleanup goes by the set and not by the index, which has one
  // entry for both.
  new MORVA_HDB_SRC_FILE(file);
  new MORVA_HDB_SRC_FILE(file);
  new MORVA_HDB_ENTITY(hdb().create_entity("alu", "work", file));
  const MORVA_WRAPPERS& registry = MORVA_DDM_WRAPPER::get_wrappers();
  int files = registry.m_src_file_count;
  int entities = registry.m_entity_count;

  // The level and the capture have to be in place before the cleanup, which posts its summary as a
  // debug text.
  msg_set_debug_level("MORVA", MSG_D_LEVEL_2);
  MSG_CAPTURE capture;
  MORVA_DDM_WRAPPER::cleanup_wrappers();
  EXPECT_EQ(enrolled(), 0u);
  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_sf_wrp(file), nullptr);
  ASSERT_EQ(capture.debug_texts().size(), 1u);
  // "Total used" comes from the running counters, so it is built from the values read above.
  // "Current" is what was still enrolled: two file wrappers and one entity wrapper.
  EXPECT_EQ(capture.debug_texts()[0], "Deleting MORVA_WRAPPERS: MORVA_SOURCE_FILE: total used " +
                                          std::to_string(files) +
                                          ", current 2. MORVA_ENTITY: total used " +
                                          std::to_string(entities) + ", current 1");
  // The registry is usable again after a cleanup, and its counter goes on from the old total
  // instead of restarting at 1.
  new MORVA_HDB_SRC_FILE(file);
  EXPECT_EQ(registry.m_src_file_count, files + 1);
  EXPECT_EQ(registry.m_entity_count, entities);
}

TEST_F(WRAPPERS_TEST, TheDdmFlowKeysOnTheGtnObject) {
  MORVA_DDM_WRAPPER::enable_ddm_flow(true);
  GTN_SOURCE_FILE* file = gtn_file("a.vhd");
  // With the flow on, the wrapper is found by the GTN object's address. The entity follows the
  // same path below, including the removal of its key on delete.
  auto* wrapper = new MORVA_GTN_SRC_FILE(file);
  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_sf_wrp(file), wrapper);
  GTN_ENTITY* entity = m_db.create_entity("e", "work", file);
  auto* entity_wrapper = new MORVA_GTN_ENTITY(entity);
  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_ent_wrp(entity), entity_wrapper);
  delete entity_wrapper;
  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_ent_wrp(entity), nullptr);
}

} // namespace

namespace {

TEST_F(WRAPPERS_TEST, AssigningOverAnEnrolledWrapperMovesItsIndexEntry) {
  HDB_SOURCE_FILE* old_file = hdb_file("old.v");
  HDB_SOURCE_FILE* new_file = hdb_file("new.v");
  auto* enrolled = new MORVA_HDB_SRC_FILE(old_file);
  auto* donor = new MORVA_HDB_SRC_FILE(new_file);
  // A copy is not enrolled, so it serves as a source that carries new_file without having an index
  // entry of its own.
  MORVA_HDB_SRC_FILE free_copy(*donor);
  *enrolled = free_copy;
  EXPECT_EQ(enrolled->file(), new_file);
  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_sf_wrp(old_file), nullptr);
  // new_file used to lead to the donor. The assignment refiles the enrolled wrapper under its new
  // object and takes that entry over, while the entry for old_file goes away.
  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_sf_wrp(new_file), enrolled);
  delete enrolled; // no entry may be left naming the deleted wrapper
  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_sf_wrp(old_file), nullptr);
  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_sf_wrp(new_file), nullptr);

  HDB_ENTITY* first = hdb().create_entity("a", "work", nullptr);
  HDB_ENTITY* second = hdb().create_entity("b", "work", nullptr);
  auto* entity = new MORVA_HDB_ENTITY(first);
  // The inner wrapper is enrolled and stays with the registry. The outer one is a free copy on the
  // stack.
  MORVA_HDB_ENTITY free_entity(*new MORVA_HDB_ENTITY(second));
  *entity = free_entity;
  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_ent_wrp(second), entity);
  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_ent_wrp(first), nullptr);
  // Here the enrolled wrapper is the source. Were the target filed as well, the index would name a
  // stack object that dies with the test.
  free_entity = *entity; // a free wrapper stays free
  EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_ent_wrp(second), entity);
}

} // namespace
