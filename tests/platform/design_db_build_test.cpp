// The construction APIs of the design databases build projects that read back as built.
#include "cdb/cdb_snaw.h"
#include "dms/dms_manager.h"
#include "gen/gen_file.h"
#include "gtn/gtn_asgn.h"
#include "gtn/gtn_managers.h"
#include "hdb/hdb_namespace.h"
#include "kcu/kcu_facade_util.h"
#include "ktl/ktl_hash_set.h"

#include "morva_test_support.h"

namespace {

// Nothing is torn down here beyond what the base does, so the test that opens a design also closes
// it.
class DESIGN_DB_BUILD_TEST : public MORVA_TEST {};

TEST_F(DESIGN_DB_BUILD_TEST, HdbProjectReadsBack) {
  HDB_NAMESPACE ns("top");
  HDB_SOURCE_FILE* file = ns.create_source_file("rtl/top.v", HDB_SOURCE_FILE::TYPE_VERILOG);
  HDB_ENTITY* entity = ns.create_entity("Top", "work", file, HDB_DESIGN_UNIT::TYPE_MODULE);
  EXPECT_EQ(ns.find_entity("Top", true, "work", nullptr), entity);
  // The first argument after the name asks for exact case: "top" does not find "Top" with true,
  // but does with false.
  EXPECT_EQ(ns.find_entity("top", true, nullptr, nullptr), nullptr);
  EXPECT_EQ(ns.find_entity("top", false, nullptr, nullptr), entity);
  EXPECT_EQ(ns.find_source_file("rtl/top.v", nullptr, nullptr), file);
  ns.add_option(ACF_VARIABLE_TYPE_DEVICE, "K1");
  // This assertion ends the test on null, since the next line dereferences the result.
  ASSERT_NE(ns.get_option(ACF_VARIABLE_TYPE_DEVICE, ""), nullptr);
  EXPECT_EQ(ns.get_option(ACF_VARIABLE_TYPE_DEVICE, "")->get_string_value(), "K1");
}

TEST_F(DESIGN_DB_BUILD_TEST, DdmDatabaseOpensAndCloses) {
  auto db = std::make_unique<DDM_DB>("top");
  GTN_SOURCE_FILE* file = db->create_source_file(FIO_FILE_TYPE_VERILOG, "rtl/top.v", "work");
  GTN_ENTITY* entity = db->create_entity("top", "work", file, HDB_DESIGN_UNIT::TYPE_MODULE);
  DDM_DB* leaf = db->add_leaf_db("leaf");
  leaf->create_entity("sub", "work", nullptr, HDB_DESIGN_UNIT::TYPE_MODULE);
  // Moving the pointer into the manager does not move the database, so this address stays good
  // until the design is closed.
  DDM_DB* raw = db.get();
  DMS_DESIGN_HANDLE design = DMS_MANAGER::get().open_design(std::move(db));
  ASSERT_TRUE(design.ddm_db_available());
  EXPECT_EQ(GTN_ENTITY_MANAGER::get().find_entity(raw, "top", true, nullptr, nullptr), entity);
  // "sub" lives in the leaf database, so this lookup must both go down into leaves and ignore
  // case.
  EXPECT_NE(GTN_ENTITY_MANAGER::get().find_entity(raw, "SUB", false, "", nullptr), nullptr);
  // The walk counts "top" in the database itself and "sub" in its leaf, which makes 2.
  int count = 0;
  for (DDM_ENTITY* each : GTN_ENTITY_MANAGER::get().iter_entities(raw)) {
    (void)each;
    ++count;
  }
  EXPECT_EQ(count, 2);
  // The assignment is written after the design was opened, which shows that the manager's database
  // can still be changed through the raw address.
  gtn_add_global_assignment(raw, ACF_VARIABLE_TYPE_DEVICE, "K1");
  auto info = gtn_get_global_asgn_info(raw, ACF_VARIABLE_TYPE_DEVICE);
  // The result may be empty, so it is tested before it is dereferenced.
  ASSERT_TRUE(info);
  EXPECT_EQ(info->get_string_value(), "K1");
  // A setting the catalogue does not know is still written under a name.
  EXPECT_NE(gtn_add_global_assignment(raw, static_cast<ACF_VARIABLE_TYPE_ENUM>(530), "7"), nullptr);
  DMS_MANAGER::get().close_design(design);
  // The handle outlives its design. It can still be asked after closing, and then reports no
  // database instead of giving a stale address.
  EXPECT_TRUE(design.expired());
  EXPECT_FALSE(design.ddm_db_available());
  EXPECT_EQ(design.get_ddm_db(), nullptr);
}

} // namespace
