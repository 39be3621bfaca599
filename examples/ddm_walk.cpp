// Builds a small project in each back end (the hierarchy database, then a design-data-model
// database opened through the design management service) and walks it through the facade
// the way a front end does: entities with their files, a lookup, global and entity
// assignments, the device, and an assignment on an instance.
#include "morva_system_export.h"

#include "kcu/kcu_facade_util.h"

#include <cstdio>
#include <memory>

namespace {
const ACF_VARIABLE_TYPE_ENUM SETTING = ACF_VARIABLE_TYPE_ANY_VALUE;

void print_entities(const char* flow, HDB_NAMESPACE* ns) {
  std::printf("%s flow:\n", flow);
  for (MORVA_ENTITY* entity : MORVA_DDM_WRAPPER::get_all_entities(ns, true)) {
    MORVA_SRC_FILE* file = entity->get_file();
    std::printf("  %-8s %-16s library %-5s file %s\n", entity->get_name().c_str(),
                entity->get_type_string(), entity->get_library().c_str(),
                file ? file->get_filename().c_str() : "(none)");
  }
}

void print_settings(HDB_NAMESPACE* ns) {
  std::printf(
      "  device %s, setting %s, entity setting of alu %s\n",
      MORVA_DDM_WRAPPER::get_device_name().c_str(),
      MORVA_DDM_WRAPPER::get_global_string_assignment(SETTING, "(none)", ACF_SECTION_TYPE_NONE)
          .c_str(),
      MORVA_DDM_WRAPPER::get_entity_string_assignment(SETTING, "ALU", false, "(none)", ns).c_str());
}

/// The hierarchy-database project, reached through the compiler facade.
void walk_hdb() {
  HDB_NAMESPACE ns("counter_top");
  CMP_FACADE facade;
  facade.set_current_namespace(&ns);
  KCU_FACADE_UTIL::get_instance()->set_facade(&facade);

  HDB_SOURCE_FILE* top = ns.create_source_file("rtl/top.v", HDB_SOURCE_FILE::TYPE_VERILOG);
  HDB_SOURCE_FILE* alu = ns.create_source_file("rtl/alu.vhd", HDB_SOURCE_FILE::TYPE_VHDL);
  ns.create_entity("top", "work", top, HDB_DESIGN_UNIT::TYPE_MODULE);
  ns.create_entity("alu", "work", alu, HDB_DESIGN_UNIT::TYPE_ENTITY);
  ns.add_option(SETTING, "fast", "counter_top.ksf:4");
  ns.create_component("alu")->add_entity_assignment(SETTING, "small", "counter_top.ksf:9");
  ns.create_chip("counter_top")->set_device("K1-100");

  MORVA_DDM_WRAPPER::enable_ddm_flow(false);
  print_entities("HDB", &ns);
  print_settings(&ns);

  MORVA_DDM_WRAPPER::cleanup_wrappers(); // the namespace goes away with this function
  KCU_FACADE_UTIL::get_instance()->set_facade(nullptr);
}

/// The design-data-model project, opened and closed through the service.
void walk_ddm() {
  auto db = std::make_unique<DDM_DB>("counter_top");
  GTN_SOURCE_FILE* top = db->create_source_file(FIO_FILE_TYPE_VERILOG, "rtl/top.v", "work");
  GTN_SOURCE_FILE* alu = db->create_source_file(FIO_FILE_TYPE_VHDL, "rtl/alu.vhd", "work");
  GTN_ENTITY* top_entity = db->create_entity("top", "work", top, HDB_DESIGN_UNIT::TYPE_MODULE);
  GTN_ENTITY* alu_entity = db->create_entity("alu", "work", alu, HDB_DESIGN_UNIT::TYPE_ENTITY);
  DDM_MODULE* top_module = db->create_module("top", top_entity, top);
  DDM_MODULE* alu_module = db->create_module("alu", alu_entity, alu);
  DDM_INSTANCE* u_alu = db->create_instance("u_alu", top_module, alu_module);
  DDM_UNFOLDED_INSTANCE* root =
      db->create_unfolded_instance(db->create_instance("top", nullptr, top_module), nullptr);
  db->create_unfolded_instance(u_alu, root);
  gtn_add_global_assignment(db.get(), ACF_VARIABLE_TYPE_DEVICE, "K1-100", "counter_top.sdc", 1);
  gtn_add_global_assignment(db.get(), SETTING, "fast", "counter_top.sdc", 2);
  gtn_add_entity_assignment(db.get(), "alu", SETTING, "small", "counter_top.sdc", 3);
  DDM_DB* raw = db.get();

  DMS_DESIGN_HANDLE design = DMS_MANAGER::get().open_design(std::move(db));
  MORVA_DDM_WRAPPER::set_dms_design(design);
  MORVA_DDM_WRAPPER::enable_ddm_flow(true);
  CDB_SNAW::set_ddm(true, raw);

  print_entities("DDM", nullptr);
  print_settings(nullptr);
  std::vector<GTN_CONSTRAINT_STMT*> created;
  MORVA_DDM_WRAPPER::create_new_assignment(SNAW_NODE(u_alu), ACF_SECTION_TYPE_NONE, SETTING, "tiny",
                                           true, &created);
  std::printf("  created: %s\n", created.front()->to_string().c_str());

  // Closing the database deletes every wrapper (the facade is subscribed through init()).
  DMS_MANAGER::get().close_design(design);
  std::printf("  after close: %zu entity wrappers\n",
              MORVA_DDM_WRAPPER::get_wrappers().m_entities.size());
  MORVA_DDM_WRAPPER::enable_ddm_flow(false);
}
} // namespace

int main() {
  MORVA_STRING_TABLE table;
  MORVA_INITIALIZER::initialize(&table);
  MORVA_DDM_WRAPPER::init();
  walk_hdb();
  walk_ddm();
  MORVA_INITIALIZER::uninitialize();
  return 0;
}
