// The whole library as a front end uses it, once per database back end: start the library,
// look the entity up, elaborate it through a context (parameter, attributes, boundary
// pins), hand the results on by export or by clone information, write an assignment into
// the design, close the design and stop the library. Each hand-over between the
// subsystems is checked where it happens.
#include "morva_system_export.h"
#include "morva_test_support.h"

#include "cdb/cdb_sgate.h"
#include "cdb/cdb_snaw.h"
#include "cmp/cmp_facade.h"
#include "ddm/ddm_db.h"
#include "dms/dms_manager.h"
#include "gtn/gtn_asgn.h"
#include "gtn/gtn_managers.h"
#include "gtn/gtn_parameter.h"
#include "hdb/hdb_component.h"
#include "hdb/hdb_component_schema.h"
#include "hdb/hdb_namespace.h"
#include "hdb/hdb_parameter.h"
#include "kcu/kcu_facade_util.h"
#include "msg/msg_location.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Settings of the platform's catalogue that may be made on entities.
constexpr ACF_VARIABLE_TYPE_ENUM PRESERVE_REGISTER = static_cast<ACF_VARIABLE_TYPE_ENUM>(1004);
constexpr ACF_VARIABLE_TYPE_ENUM MAX_FANOUT = static_cast<ACF_VARIABLE_TYPE_ENUM>(1006);
constexpr ACF_VARIABLE_TYPE_ENUM INTEGER_PARAMETER = static_cast<ACF_VARIABLE_TYPE_ENUM>(530);

constexpr const char* SOURCE = "rtl/alu.vhd";
constexpr const char* GOOD_ATTRIBUTE = "-name PRESERVE_REGISTER on";
constexpr const char* BAD_ATTRIBUTE = "-name MAX_FANOUT";
constexpr int GOOD_LINE = 12;
constexpr int BAD_LINE = 14;
constexpr int INSTANCE_LINE = 16;
constexpr int ENTITY_LINE = 2;
constexpr int COLUMN = 7;

//------------------------------------------------------------------------------
// The front end's side, common to both back ends
//------------------------------------------------------------------------------

// How the front end frees a handed-over assignment list: both ways are the caller's.
enum class FREEING { LIST_FUNCTION, EACH_LOCATION_THEN_LIST };

std::string freeing_name(const ::testing::TestParamInfo<FREEING>& info) {
  return info.param == FREEING::LIST_FUNCTION ? "ListFunction" : "EachLocationThenList";
}

// Starts the library before each walk and stops it after (unless the walk did); owns what
// a front end owns: the string table, the message-location map, the gate-level netlist and
// the default-value list it hands to the context.
class FRONT_END_WALK : public MORVA_TEST {
protected:
  void SetUp() override {
    MORVA_TEST::SetUp();
    // The facade's close subscription is process-wide; one is enough for every walk.
    static const bool subscribed = (MORVA_DDM_WRAPPER::init(), true);
    (void)subscribed;
    MORVA_INITIALIZER::initialize(&m_table);
    m_started = true;
  }

  void TearDown() override {
    if (m_started)
      MORVA_INITIALIZER::uninitialize();
    MORVA_DDM_WRAPPER::cleanup_wrappers();
    MORVA_DDM_WRAPPER::enable_ddm_flow(false);
    MORVA_DDM_WRAPPER::set_dms_design(DMS_DESIGN_HANDLE());
    DMS_MANAGER::get().close_all();
    CDB_SNAW::set_ddm(false, nullptr);
    KCU_FACADE_UTIL::get_instance()->set_facade(nullptr);
    GTN_ASGN_MANAGER::get().clear();
    HDB_PARAMETER::clear_parameters();
    for (auto& entry : m_locations)
      delete entry.second;
    delete m_default_values; // still ours unless a clone information adopted it
    MORVA_TEST::TearDown();
  }

  // The library interns into the front end's table: a state-machine name shows it.
  void check_library_started() {
    MORVA_STATE_MACHINE_INFO machine;
    machine.set_machine_name("fsm_main");
    EXPECT_EQ(machine.get_machine_name(), interned("fsm_main"));
  }

  void stop_library() {
    MORVA_INITIALIZER::uninitialize();
    m_started = false;
  }

  const char* interned(const char* text) { return m_table.find_string(text, std::strlen(text)); }

  // A new location of the attribute's text; the context takes it over.
  static MSG_LOCATION_SCHEMA* attribute_at(int line) {
    return new MSG_TEXT_LOCATION_SCHEMA(SOURCE, line, COLUMN);
  }

  // Step 4-5: a good attribute lands on the assignment list, a bad one is reported with
  // its catalogue message at the attribute's location and registers nothing.
  void register_attributes(MORVA_ELAB_INFO_CORE& context) {
    MSG_CAPTURE capture;
    EXPECT_TRUE(
        context.register_entity_internal_option(GOOD_ATTRIBUTE, attribute_at(GOOD_LINE), nullptr));
    EXPECT_TRUE(capture.user_messages().empty());
    EXPECT_FALSE(
        context.register_entity_internal_option(BAD_ATTRIBUTE, attribute_at(BAD_LINE), nullptr));
    const std::vector<MSG_RECORD> messages = capture.user_messages();
    ASSERT_FALSE(messages.empty());
    const MSG_RECORD& reported = messages.back();
    EXPECT_EQ(reported.id, 271012u);
    EXPECT_EQ(reported.symbol, "EMORVA_BAD_TOVARI_ATTRIBUTE");
    EXPECT_NE(reported.text.find(BAD_ATTRIBUTE), std::string::npos) << reported.text;
    EXPECT_EQ(reported.file, SOURCE);
    EXPECT_EQ(reported.line, BAD_LINE);
    EXPECT_EQ(reported.column, COLUMN);
    capture.clear();
    EXPECT_TRUE(context.register_instance_internal_option("u_mult", "-name MAX_FANOUT 4",
                                                          attribute_at(INSTANCE_LINE), nullptr));
    EXPECT_TRUE(capture.user_messages().empty());
    ASSERT_NE(context.share_assignment(), nullptr);
    EXPECT_EQ(context.share_assignment()->size(), 2u);
  }

  // A front end's own message placed on the entity through the facade and posted through
  // the context.
  void post_on_entity(MORVA_ELAB_INFO_CORE& context, int expected_line) {
    MSG_CAPTURE capture;
    MSG_POST* message = MSG_MORVA::E::INVALID_ATTR_NAME("KEEP");
    MORVA_DDM_WRAPPER::add_entity_location_to_msg(message, context.get_entity());
    context.post_msg(&message);
    EXPECT_EQ(message, nullptr); // posted and deleted
    const std::vector<MSG_RECORD> messages = capture.user_messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, 271000u);
    EXPECT_EQ(messages[0].file, SOURCE);
    EXPECT_EQ(messages[0].line, expected_line);
  }

  // The context records names' locations in the front end's map, keyed by interned name.
  void register_location(MORVA_ELAB_INFO_CORE& context) {
    context.register_msg_location("alu", new MSG_TEXT_LOCATION_SCHEMA(SOURCE, ENTITY_LINE, 1));
    ASSERT_EQ(m_locations.count(interned("alu")), 1u);
    EXPECT_EQ(m_locations.at(interned("alu"))->get_line(), ENTITY_LINE);
  }

  // Step 3's checks on a found value: its legality and its literal form.
  void check_parameter_text(MORVA_ELAB_INFO_CORE& context) {
    EXPECT_TRUE(context.check_parameter_values_legality("8", INTEGER_PARAMETER));
    EXPECT_FALSE(context.check_parameter_values_legality("8x", INTEGER_PARAMETER));
    EXPECT_STREQ(context.get_parameter_value("WIDTH", -1, nullptr, nullptr), "D\"8\"");
    EXPECT_TRUE(morva_temp_buffer.empty());
    EXPECT_EQ(context.get_parameter_value("MISSING", -1, nullptr, nullptr), nullptr);
  }

  // The list holds the good entity attribute's record and the instance attribute's, each at
  // its attribute's location.
  void check_assignments(const MORVA_ASGN_LIST* list) {
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    const MORVA_ASGN_TYPE& entity = list->front();
    EXPECT_EQ(entity.type, PRESERVE_REGISTER);
    EXPECT_EQ(entity.value, interned("on"));
    EXPECT_EQ(entity.source, nullptr);
    EXPECT_EQ(entity.target, nullptr);
    ASSERT_NE(entity.location, nullptr);
    EXPECT_EQ(entity.location->get_line(), GOOD_LINE);
    EXPECT_EQ(entity.location->get_column(), COLUMN);
    const MORVA_ASGN_TYPE& instance = list->back();
    EXPECT_EQ(instance.type, MAX_FANOUT);
    EXPECT_EQ(instance.value, interned("4"));
    EXPECT_EQ(instance.target, interned("u_mult"));
    ASSERT_NE(instance.location, nullptr);
    EXPECT_EQ(instance.location->get_line(), INSTANCE_LINE);
  }

  // Step 6: two boundary pins attach the library's information object to the netlist.
  void insert_pins(MORVA_ELAB_INFO_CORE& context) {
    CDB_SGATE_IO* a = m_netlist.create_io("a");
    CDB_SGATE_IO* b = m_netlist.create_io("B");
    EXPECT_EQ(m_netlist.get_info(), nullptr);
    context.insert_boundary_pin_from_lsb(&m_netlist, a, MORVA_ELABORATE_INFO::DEFAULT_VALUE_NONE,
                                         false);
    context.insert_boundary_pin_from_lsb(&m_netlist, b, MORVA_ELABORATE_INFO::DEFAULT_VALUE_NONE,
                                         true);
    ASSERT_NE(m_netlist.get_info(), nullptr);
    MORVA_SGATE_NETLIST_INFO* info =
        m_netlist.get_info()->dynamic_cast_to_MORVA_SGATE_NETLIST_INFO();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(std::vector<CDB_SGATE_IO*>(info->begin_boundary_pin(), info->end_boundary_pin()),
              (std::vector<CDB_SGATE_IO*>{a, b}));
    EXPECT_EQ(
        std::vector<bool>(info->begin_boundary_pin_is_buffer(), info->end_boundary_pin_is_buffer()),
        (std::vector<bool>{false, true}));
    EXPECT_EQ(info->get_boundary_pin("b", false), b);
    EXPECT_EQ(m_default_values->size(), 2u);
    EXPECT_EQ(context.get_default_value_list(), m_default_values);
  }

  // Steps 3-6 after the parameter was read: its text, a name's location, the attributes,
  // a message on the entity and the boundary pins.
  void elaborate(MORVA_ELAB_INFO_CORE& context) {
    ASSERT_NO_FATAL_FAILURE(check_parameter_text(context));
    ASSERT_NO_FATAL_FAILURE(register_location(context));
    ASSERT_NO_FATAL_FAILURE(register_attributes(context));
    ASSERT_NO_FATAL_FAILURE(post_on_entity(context, ENTITY_LINE));
    ASSERT_NO_FATAL_FAILURE(insert_pins(context));
  }

  // Step 7, first way, as the Overview has it: mark the context successful, take the
  // assignment list and the additional sources, and destroy the context, together with a
  // copy of it and a clone information taken from it. `list` receives the caller's list.
  void harvest_and_destroy(std::unique_ptr<MORVA_ELAB_INFO_CORE> context, MORVA_ASGN_LIST*& list) {
    context->register_additional_source("rtl/alu_pkg.vhd");
    context->set_successful(true);
    EXPECT_TRUE(context->is_successful());
    auto copy = std::make_unique<MORVA_ELAB_INFO_CORE>(*context);
    std::unique_ptr<NL_CLONE_INFO> info(context->get_clone_info());
    m_default_values = nullptr; // adopted by the clone information
    list = context->export_assignment();
    EXPECT_EQ(context->export_assignment(), nullptr); // handed over once
    std::unique_ptr<MORVA_STRING_LIST> sources = context->export_additional_source();
    ASSERT_NE(sources, nullptr);
    EXPECT_EQ(*sources, MORVA_STRING_LIST{"rtl/alu_pkg.vhd"});
    EXPECT_EQ(context->export_additional_source(), nullptr); // handed over once
    context.reset();
    copy.reset();
    info.reset();
  }

  // After the context is gone: every record of the list is read, then the caller frees the
  // list and the locations once, the way it chose.
  void use_and_free(MORVA_ASGN_LIST* list, FREEING way) {
    check_assignments(list);
    if (!list)
      return;
    for (const MORVA_ASGN_TYPE& record : *list) {
      ASSERT_NE(record.location, nullptr);
      EXPECT_EQ(record.location->get_unmodified_source()->get_string(), std::string(SOURCE));
    }
    if (way == FREEING::LIST_FUNCTION) {
      morva_delete_asgn_list(list);
      return;
    }
    for (MORVA_ASGN_TYPE& record : *list)
      delete record.location;
    delete list;
  }

  // Step 7, second way: a clone information carries the results to a fresh context, which
  // keeps them after the first context and the information are gone.
  void hand_on_by_clone(std::unique_ptr<MORVA_ELAB_INFO_CORE> context,
                        MORVA_ELAB_INFO_CORE& fresh) {
    context->register_additional_source("rtl/alu_pkg.vhd");
    context->set_successful(true);
    std::unique_ptr<NL_CLONE_INFO> info(context->get_clone_info());
    ASSERT_NE(info, nullptr);
    m_default_values = nullptr; // adopted by the clone information
    context.reset();
    fresh.set_clone_info(info.get());
    info.reset();
    check_assignments(MORVA_ASGN_LIST_PTR(fresh.export_assignment()).get());
    ASSERT_NE(fresh.get_default_value_list(), nullptr);
    EXPECT_EQ(fresh.get_default_value_list()->size(), 2u);
    std::unique_ptr<MORVA_STRING_LIST> sources = fresh.export_additional_source();
    ASSERT_NE(sources, nullptr);
    EXPECT_EQ(*sources, MORVA_STRING_LIST{"rtl/alu_pkg.vhd"});
  }

  MORVA_STRING_TABLE m_table;
  MORVA_MSG_LOCATION_MAP m_locations;
  CDB_SGATE_NETLIST m_netlist{"alu"};
  MORVA_DEFAULT_VALUE_LIST* m_default_values = new MORVA_DEFAULT_VALUE_LIST;
  CMP_FACADE m_facade;

private:
  bool m_started = false;
};

//------------------------------------------------------------------------------
// Hierarchy-database back end
//------------------------------------------------------------------------------

// A VHDL entity alu at the top of a namespace reached through the compiler facade, with
// an integer parameter set in the project's settings file.
class HDB_WALK : public FRONT_END_WALK {
protected:
  void SetUp() override {
    FRONT_END_WALK::SetUp();
    m_facade.set_current_namespace(&m_ns);
    KCU_FACADE_UTIL::get_instance()->set_facade(&m_facade);
    MORVA_DDM_WRAPPER::enable_ddm_flow(false);
    m_file = m_ns.create_source_file(SOURCE, HDB_SOURCE_FILE::TYPE_VHDL);
    m_entity = m_ns.create_entity("alu", "work", m_file, HDB_DESIGN_UNIT::TYPE_ENTITY);
    const MSG_TEXT_LOCATION_SCHEMA declared(SOURCE, ENTITY_LINE, 1);
    m_entity->set_location(&declared);
    m_component = m_ns.create_component("alu");
    m_iname = m_ns.create_instance_name("alu", nullptr, m_component);
    HDB_PARAMETER::add_parameter(m_iname, "WIDTH", HDB_PARAMETER::SEARCH_MODE_2, "8",
                                 INTEGER_PARAMETER, "", "alu.ksf:3");
  }

  // Steps 1-3: the entity's wrapper, the context initialized for it, its parameter.
  std::unique_ptr<MORVA_ELAB_INFO_CORE> start_elaboration() {
    MORVA_ENTITY* entity = MORVA_DDM_WRAPPER::get_entity("ALU", "work", false);
    EXPECT_NE(entity, nullptr);
    if (!entity)
      return nullptr;
    EXPECT_EQ(entity->get_hdb_entity(), m_entity);
    EXPECT_EQ(MORVA_DDM_WRAPPER::get_entity("alu", "", true), entity); // one wrapper per entity
    EXPECT_EQ(MORVA_DDM_WRAPPER::get_wrappers().m_entities.size(), 1u);
    EXPECT_NE(entity->get_file(), nullptr);
    EXPECT_EQ(entity->get_file()->get_filename(), SOURCE);

    auto context = std::make_unique<MORVA_ELAB_INFO_CORE>();
    context->initialize(entity, m_iname, nullptr, &m_locations, nullptr, &m_ns, &m_table, &m_facade,
                        m_default_values, nullptr);
    EXPECT_EQ(context->get_entity(), entity);
    EXPECT_TRUE(context->get_is_top_entity());
    EXPECT_FALSE(context->get_is_full_ddm_flow());
    EXPECT_EQ(context->get_facade(), &m_facade);
    EXPECT_EQ(context->get_string_table(), &m_table);

    ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_TYPE_NONE;
    std::string origin;
    const char* width = context->get_parameter_value("WIDTH", -1, &type, &origin);
    EXPECT_EQ(width, interned("8"));
    EXPECT_EQ(type, INTEGER_PARAMETER);
    EXPECT_EQ(context->get_parameter_origin("WIDTH"), "alu.ksf:3");
    return context;
  }

  // The parameter's value goes into the component schema made for the instance's component.
  void record_relevant_parameter(MORVA_ELAB_INFO_CORE& context) {
    context.register_relevant_parameter("WIDTH", "8", INTEGER_PARAMETER, true, false);
    const HDB_COMPONENT_SCHEMA* schema = context.get_curr_comp_schema();
    ASSERT_NE(schema, nullptr);
    EXPECT_EQ(schema->get_source_component(), m_component);
    const HDB_SCHEMA_PARAMETER* width = schema->find_parameter("WIDTH");
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->value, "8");
    EXPECT_EQ(width->type, INTEGER_PARAMETER);
  }

  // The tool writes an assignment on the instance; the namespace's root component keeps it.
  void write_assignment() {
    m_ns.set_root_component(m_component);
    MORVA_DDM_WRAPPER::create_new_assignment(SNAW_NODE(m_iname), ACF_SECTION_TYPE_NONE, MAX_FANOUT,
                                             "4", true, nullptr);
    HDB_ASSIGNMENT* asgn = m_component->get_asgn_container()->find_assignment(MAX_FANOUT);
    ASSERT_NE(asgn, nullptr);
    EXPECT_EQ(asgn->get_target_path(), "alu");
    ASSERT_NE(m_iname->get_section()->get_option(MAX_FANOUT, ""), nullptr);
    EXPECT_EQ(m_iname->get_section()->get_option(MAX_FANOUT, "")->get_string_value(), "4");
  }

  // The hierarchy database has no close notification: the tool drops the wrappers itself.
  void close_design() {
    MORVA_DDM_WRAPPER::cleanup_wrappers();
    EXPECT_TRUE(MORVA_DDM_WRAPPER::get_wrappers().m_entities.empty());
    EXPECT_TRUE(MORVA_DDM_WRAPPER::get_wrappers().m_src_files.empty());
  }

  HDB_NAMESPACE m_ns{"top"};
  HDB_SOURCE_FILE* m_file = nullptr;
  HDB_ENTITY* m_entity = nullptr;
  HDB_SOURCE_COMPONENT* m_component = nullptr;
  HDB_INSTANCE_NAME* m_iname = nullptr;
};

class HDB_EXPORT_WALK : public HDB_WALK, public ::testing::WithParamInterface<FREEING> {};

TEST_P(HDB_EXPORT_WALK, TypicalRequestWithExport) {
  check_library_started();
  std::unique_ptr<MORVA_ELAB_INFO_CORE> context = start_elaboration();
  ASSERT_NE(context, nullptr);
  ASSERT_NO_FATAL_FAILURE(record_relevant_parameter(*context));
  ASSERT_NO_FATAL_FAILURE(elaborate(*context));
  MORVA_ASGN_LIST* list = nullptr;
  ASSERT_NO_FATAL_FAILURE(harvest_and_destroy(std::move(context), list));
  ASSERT_NO_FATAL_FAILURE(use_and_free(list, GetParam()));
  ASSERT_NO_FATAL_FAILURE(write_assignment());
  close_design();
  stop_library();
}

INSTANTIATE_TEST_SUITE_P(BothFreeings, HDB_EXPORT_WALK,
                         ::testing::Values(FREEING::LIST_FUNCTION,
                                           FREEING::EACH_LOCATION_THEN_LIST),
                         freeing_name);

TEST_F(HDB_WALK, TypicalRequestWithCloneInformation) {
  std::unique_ptr<MORVA_ELAB_INFO_CORE> context = start_elaboration();
  ASSERT_NE(context, nullptr);
  ASSERT_NO_FATAL_FAILURE(record_relevant_parameter(*context));
  ASSERT_NO_FATAL_FAILURE(elaborate(*context));
  MORVA_ELAB_INFO_CORE fresh;
  MORVA_DEFAULT_VALUE_LIST fresh_defaults;
  fresh.initialize(context->get_entity(), m_iname, nullptr, &m_locations, nullptr, &m_ns, &m_table,
                   &m_facade, &fresh_defaults, nullptr);
  ASSERT_NO_FATAL_FAILURE(hand_on_by_clone(std::move(context), fresh));
  // The relevant parameter is recorded again in the fresh context's schema.
  ASSERT_NE(fresh.get_curr_comp_schema(), nullptr);
  EXPECT_NE(fresh.get_curr_comp_schema()->find_parameter("WIDTH"), nullptr);
  ASSERT_NE(fresh.get_relevant_parameter_list(), nullptr);
  EXPECT_EQ(fresh.get_relevant_parameter_list()->size(), 1u);
  ASSERT_NO_FATAL_FAILURE(write_assignment());
  close_design();
  stop_library();
}

//------------------------------------------------------------------------------
// Design-data-model back end
//------------------------------------------------------------------------------

// A design top with an instance u_alu of the VHDL entity alu, opened through the design
// management service; alu's module carries an integer parameter from its RTL.
class DDM_WALK : public FRONT_END_WALK {
protected:
  void SetUp() override {
    FRONT_END_WALK::SetUp();
    KCU_FACADE_UTIL::get_instance()->set_facade(&m_facade);
    auto db = std::make_unique<DDM_DB>("top");
    m_db = db.get();
    GTN_SOURCE_FILE* top_file =
        m_db->create_source_file(FIO_FILE_TYPE_VERILOG, "rtl/top.v", "work");
    m_file = m_db->create_source_file(FIO_FILE_TYPE_VHDL, SOURCE, "work");
    GTN_ENTITY* top = m_db->create_entity("top", "work", top_file, HDB_DESIGN_UNIT::TYPE_MODULE);
    m_entity =
        m_db->create_entity("alu", "work", m_file, HDB_DESIGN_UNIT::TYPE_ENTITY, ENTITY_LINE);
    DDM_MODULE* top_module = m_db->create_module("top", top, top_file);
    m_module = m_db->create_module("alu", m_entity, m_file);
    m_instance = m_db->create_instance("u_alu", top_module, m_module);
    DDM_UNFOLDED_INSTANCE* root =
        m_db->create_unfolded_instance(m_db->create_instance("top", nullptr, top_module), nullptr);
    m_db->create_unfolded_instance(m_instance, root);
    gtn_set_rtl_parameter(m_module, "WIDTH", "8", INTEGER_PARAMETER, "rtl/alu.vhd:3");

    m_design = DMS_MANAGER::get().open_design(std::move(db));
    MORVA_DDM_WRAPPER::set_dms_design(m_design);
    MORVA_DDM_WRAPPER::enable_ddm_flow(true);
    CDB_SNAW::set_ddm(true, m_db);
  }

  // Steps 1-3 in the design-data-model flow.
  std::unique_ptr<MORVA_ELAB_INFO_CORE> start_elaboration() {
    EXPECT_EQ(MORVA_DDM_WRAPPER::get_ddm_db(), m_db);
    MORVA_ENTITY* entity = MORVA_DDM_WRAPPER::get_entity("ALU", "work", false);
    EXPECT_NE(entity, nullptr);
    if (!entity)
      return nullptr;
    EXPECT_EQ(entity->get_gtn_entity(), m_entity);
    EXPECT_EQ(MORVA_DDM_WRAPPER::get_morva_entity(m_module), entity); // one wrapper per entity
    EXPECT_EQ(MORVA_DDM_WRAPPER::get_wrappers().m_entities.size(), 1u);
    EXPECT_NE(entity->get_file(), nullptr);
    EXPECT_EQ(entity->get_file()->get_filename(), SOURCE);

    auto context = std::make_unique<MORVA_ELAB_INFO_CORE>();
    context->initialize_for_ddm(entity, m_module, &m_locations, nullptr, &m_table, m_default_values,
                                nullptr, nullptr);
    context->set_dms_design(m_design);
    context->set_ddm_db(MORVA_DDM_WRAPPER::get_ddm_db());
    EXPECT_EQ(context->get_entity(), entity);
    EXPECT_FALSE(context->get_is_top_entity());
    EXPECT_TRUE(context->get_is_full_ddm_flow());
    EXPECT_EQ(context->get_ddm_module(), m_module);
    EXPECT_EQ(context->get_facade(), &m_facade); // the process's compiler facade
    EXPECT_EQ(context->get_ddm_db(), m_db);

    ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_TYPE_NONE;
    std::string origin;
    const char* width = context->get_parameter_value("WIDTH", -1, &type, &origin);
    EXPECT_EQ(width, interned("8"));
    EXPECT_EQ(type, INTEGER_PARAMETER);
    EXPECT_EQ(origin, "rtl/alu.vhd:3");
    return context;
  }

  // The tool writes an assignment on u_alu and applies it to its unfolded instance.
  void write_assignment() {
    std::vector<GTN_CONSTRAINT_STMT*> created;
    MORVA_DDM_WRAPPER::create_new_assignment(SNAW_NODE(m_instance), ACF_SECTION_TYPE_NONE,
                                             MAX_FANOUT, "4", true, &created);
    ASSERT_EQ(created.size(), 1u);
    GTN_CONSTRAINT_STMT* stmt = created.front();
    EXPECT_EQ(stmt->get_target_path(), "u_alu");
    EXPECT_TRUE(stmt->test_flag(5)); // made by the front end
    ASSERT_TRUE(stmt->get_arg("value"));
    int applied = 0;
    for (DDM_UNFOLDED_INSTANCE* unfolded : m_instance->iter_unfolded_instances(false)) {
      EXPECT_EQ(unfolded->get_applied_stmts(), std::vector<DDM_CONSTRAINT_STMT*>{stmt});
      ++applied;
    }
    EXPECT_EQ(applied, 1);
  }

  // Closing the database through the service deletes every wrapper and unbinds the design.
  void close_design() {
    EXPECT_FALSE(MORVA_DDM_WRAPPER::get_wrappers().m_entities.empty());
    DMS_MANAGER::get().close_design(m_design);
    EXPECT_TRUE(MORVA_DDM_WRAPPER::get_wrappers().m_entities.empty());
    EXPECT_TRUE(MORVA_DDM_WRAPPER::get_wrappers().m_src_files.empty());
    EXPECT_FALSE(MORVA_DDM_WRAPPER::get_dms_design().ddm_db_available());
    EXPECT_EQ(MORVA_DDM_WRAPPER::find_base_ent_wrp(m_entity), nullptr);
    EXPECT_EQ(CDB_SNAW::get_ddm_db(), nullptr); // the netlist layer let go of it too
    m_db = nullptr;
  }

  DDM_DB* m_db = nullptr;
  GTN_SOURCE_FILE* m_file = nullptr;
  GTN_ENTITY* m_entity = nullptr;
  DDM_MODULE* m_module = nullptr;
  DDM_INSTANCE* m_instance = nullptr;
  DMS_DESIGN_HANDLE m_design;
};

class DDM_EXPORT_WALK : public DDM_WALK, public ::testing::WithParamInterface<FREEING> {};

TEST_P(DDM_EXPORT_WALK, TypicalRequestWithExport) {
  check_library_started();
  std::unique_ptr<MORVA_ELAB_INFO_CORE> context = start_elaboration();
  ASSERT_NE(context, nullptr);
  ASSERT_NO_FATAL_FAILURE(elaborate(*context));
  MORVA_ASGN_LIST* list = nullptr;
  ASSERT_NO_FATAL_FAILURE(harvest_and_destroy(std::move(context), list));
  ASSERT_NO_FATAL_FAILURE(use_and_free(list, GetParam()));
  ASSERT_NO_FATAL_FAILURE(write_assignment());
  close_design();
  stop_library();
}

INSTANTIATE_TEST_SUITE_P(BothFreeings, DDM_EXPORT_WALK,
                         ::testing::Values(FREEING::LIST_FUNCTION,
                                           FREEING::EACH_LOCATION_THEN_LIST),
                         freeing_name);

TEST_F(DDM_WALK, TypicalRequestWithCloneInformation) {
  std::unique_ptr<MORVA_ELAB_INFO_CORE> context = start_elaboration();
  ASSERT_NE(context, nullptr);
  ASSERT_NO_FATAL_FAILURE(elaborate(*context));
  MORVA_ELAB_INFO_CORE fresh;
  MORVA_DEFAULT_VALUE_LIST fresh_defaults;
  fresh.initialize_for_ddm(context->get_entity(), m_module, &m_locations, nullptr, &m_table,
                           &fresh_defaults, nullptr, nullptr);
  ASSERT_NO_FATAL_FAILURE(hand_on_by_clone(std::move(context), fresh));
  ASSERT_NO_FATAL_FAILURE(write_assignment());
  close_design();
  stop_library();
}

} // namespace
