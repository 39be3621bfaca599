// Parameter values of the elaboration context in both flows, their literal forms and
// origins, relevant parameters and the rv2 defaults.
#include "morva_ddm_wrapper.h"
#include "morva_system_export.h"
#include "morva_test_support.h"

#include "cdb/cdb_sgate.h"
#include "cmp/cmp_facade.h"
#include "ddm/ddm_db.h"
#include "dms/dms_manager.h"
#include "gtn/gtn_parameter.h"
#include "hdb/hdb_component_schema.h"
#include "hdb/hdb_namespace.h"
#include "hdb/hdb_parameter.h"
#include "kcu/kcu_facade_util.h"

#include <memory>
#include <string>

namespace {

// The tests give type codes as bare numbers; the cast makes them fit parameters of the enum type,
// while results are compared with the plain number.
constexpr ACF_VARIABLE_TYPE_ENUM type_code(int code) {
  return static_cast<ACF_VARIABLE_TYPE_ENUM>(code);
}

// Bit 5, so the mask is 32. It goes into the flags argument of add(); the design-data-model tests
// mark an assignment with set_flag(5) instead.
constexpr unsigned RV2_EXCLUDED = 1u << 5;

//------------------------------------------------------------------------------
// Hierarchy-database flow
//------------------------------------------------------------------------------

// One namespace with an instance u1 of component sub, below the top when given a
// gate-level component; the entity's design-unit type is chosen per test.
class HdbParameterTest : public MORVA_TEST {
protected:
  // The component has to exist before the instance name that refers to it. The gate component is
  // made for each test, but the context sees it only when initialize() is called with top false.
  void SetUp() override {
    MORVA_TEST::SetUp();
    m_component = m_ns.create_component("sub");
    m_iname = m_ns.create_instance_name("u1", nullptr, m_component);
    m_gate = m_hierarchy.create_component("u1", nullptr, nullptr);
  }
  // Settings and wrappers are held statically, outside the fixture, so they are dropped here,
  // before the namespace members they were made from are destroyed and before the next test
  // starts.
  void TearDown() override {
    HDB_PARAMETER::clear_parameters();
    MORVA_DDM_WRAPPER::cleanup_wrappers();
    MORVA_TEST::TearDown();
  }

  // Initializes the context for an entity of `unit_type`, at the top or below it.
  void initialize(HDB_DESIGN_UNIT::TYPE unit_type, bool top) {
    // Each call makes an entity with a new name (e0, e1, ...), so one test can initialize the same
    // context several times. Settings hang on m_iname, not on the entity, and therefore stay in
    // force across these calls.
    HDB_ENTITY* entity =
        m_ns.create_entity("e" + std::to_string(m_count++), "work", nullptr, unit_type);
    m_context.initialize(new MORVA_HDB_ENTITY(entity), m_iname, top ? nullptr : m_gate,
                         &m_locations, nullptr, nullptr, &m_table, &m_facade, nullptr, nullptr);
  }
  // The value of `name` (or of `position`) as a bare text with its type, "<null>" for none.
  std::string value(const char* name, int position = -1, ACF_VARIABLE_TYPE_ENUM* type = nullptr) {
    // Handing over a type pointer selects the bare form: a setting 17 of type 537 comes back as
    // 17, and without the pointer as O"17". That is why a local is passed even when the caller
    // wants no type.
    ACF_VARIABLE_TYPE_ENUM out = ACF_VARIABLE_TYPE_NONE;
    const char* found = m_context.get_parameter_value(name, position, &out, nullptr);
    if (type)
      *type = out;
    // A miss must also report type 547, so each "<null>" expected through this helper checks two
    // things.
    if (!found) {
      EXPECT_EQ(out, 547);
    }
    return found ? found : "<null>";
  }
  // Settings made here have type 530 and "top.ksf" as their origin, which the origin test expects
  // back. An empty target ties the setting to no particular instance path.
  void add(const char* name, HDB_PARAMETER::SEARCH_MODE mode, const char* text, unsigned flags = 0,
           const char* target = "") {
    HDB_PARAMETER::add_parameter(m_iname, name, mode, text, type_code(530), target, "top.ksf",
                                 flags);
  }

  MORVA_STRING_TABLE m_table;
  MORVA_MSG_LOCATION_MAP m_locations;
  CMP_FACADE m_facade;
  HDB_NAMESPACE m_ns{"top"};
  HDB_SOURCE_COMPONENT* m_component = nullptr;
  HDB_INSTANCE_NAME* m_iname = nullptr;
  CDB_SGATE_HIERARCHY m_hierarchy;
  CDB_SGATE_COMPONENT* m_gate = nullptr;
  // Declared after the table, locations, facade, namespace and gate hierarchy whose addresses it
  // is given, so it is destroyed before them. Keep that order when adding members.
  MORVA_ELAB_INFO_CORE m_context;
  int m_count = 0;
};

// W is set under both search modes with different texts, so the returned text tells which mode was
// asked: 1 for a module, 2 for an entity or a configuration.
TEST_F(HdbParameterTest, TopEntityLooksUpTheSearchModeOfItsUnitType) {
  add("W", HDB_PARAMETER::SEARCH_MODE_1, "1");
  add("W", HDB_PARAMETER::SEARCH_MODE_2, "2");
  initialize(HDB_DESIGN_UNIT::TYPE_MODULE, true);
  EXPECT_EQ(value("W"), "1");
  initialize(HDB_DESIGN_UNIT::TYPE_ENTITY, true);
  EXPECT_EQ(value("W"), "2");
  initialize(HDB_DESIGN_UNIT::TYPE_CONFIGURATION, true);
  EXPECT_EQ(value("W"), "2");
  EXPECT_EQ(value("MISSING"), "<null>");
}

TEST_F(HdbParameterTest, Rv2SettingWithTheExclusionFlagGivesNoValueAtTheTop) {
  add("STYLE", HDB_PARAMETER::SEARCH_MODE_2, "FAST", RV2_EXCLUDED);
  // The lower-case name gets a setting of its own, so its null result cannot be put down to a
  // missing setting.
  add("style", HDB_PARAMETER::SEARCH_MODE_2, "FAST", RV2_EXCLUDED);
  add("CARRY_CHAIN", HDB_PARAMETER::SEARCH_MODE_2, "AUTO");
  add("WIDTH", HDB_PARAMETER::SEARCH_MODE_2, "8", RV2_EXCLUDED);
  initialize(HDB_DESIGN_UNIT::TYPE_ENTITY, true);
  EXPECT_EQ(value("STYLE"), "<null>");
  EXPECT_EQ(value("style"), "<null>"); // the rv2 set is matched case-insensitively
  EXPECT_EQ(value("CARRY_CHAIN"), "AUTO");
  EXPECT_EQ(value("WIDTH"), "8"); // outside the rv2 set the flag does not matter
}

// The component has one parameter, A, at position 0. Asking for W at position 0 still gives 5,
// because the position decides and the name is not compared.
TEST_F(HdbParameterTest, PositionalComponentParameters) {
  m_gate->set_flag(CDB_SGATE_COMPONENT::FLAG_POSITIONAL_PARAMETERS);
  m_gate->add_parameter("A", "5", type_code(531));
  add("W", HDB_PARAMETER::SEARCH_MODE_1, "9");
  initialize(HDB_DESIGN_UNIT::TYPE_MODULE, false);
  ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_TYPE_NONE;
  EXPECT_EQ(value("W", 0, &type), "5");
  EXPECT_EQ(type, 531);
  // With positional parameters, -1 means that no position is given. The result is null even though
  // W has a setting, so the query does not fall back to it.
  EXPECT_EQ(value("W", -1), "<null>");
  EXPECT_EQ(value("W", 1), "9"); // beyond the component's parameters: the setting
  EXPECT_INTERNAL_ERROR(value("W", -2), "position of parameter must start from 0");
  initialize(HDB_DESIGN_UNIT::TYPE_ENTITY, false);
  // W is set under search mode 1 only, which an entity does not ask, so the fallback that gave a
  // module 9 finds nothing here.
  EXPECT_EQ(value("W", 1), "<null>");
  EXPECT_EQ(value("W", 0), "5");
}

TEST_F(HdbParameterTest, ComponentParameterMatchingFollowsTheModeBits) {
  m_gate->add_parameter("Width", "4", type_code(530));
  struct CASE {
    HDB_DESIGN_UNIT::TYPE unit_type;
    // A bit mask for set_flag(): 3 sets both bits. For a configuration the exact match then
    // prevails, so WIDTH does not find Width although bit 1 alone would match it.
    std::uint32_t mode;
    const char* name;
    const char* expected;
  } cases[] = {
      // Type 4: bit 2 matches exactly, bit 1 folded, neither asks search mode 2.
      {HDB_DESIGN_UNIT::TYPE_CONFIGURATION, 2, "Width", "4"},
      {HDB_DESIGN_UNIT::TYPE_CONFIGURATION, 2, "WIDTH", "<null>"},
      {HDB_DESIGN_UNIT::TYPE_CONFIGURATION, 3, "WIDTH", "<null>"},
      {HDB_DESIGN_UNIT::TYPE_CONFIGURATION, 1, "WIDTH", "4"},
      {HDB_DESIGN_UNIT::TYPE_CONFIGURATION, 0, "Width", "mode2"},
      // Type 1: either bit matches folded; neither asks search mode 2.
      {HDB_DESIGN_UNIT::TYPE_ENTITY, 2, "WIDTH", "4"},
      {HDB_DESIGN_UNIT::TYPE_ENTITY, 1, "width", "4"},
      {HDB_DESIGN_UNIT::TYPE_ENTITY, 0, "Width", "mode2"},
      // Other types ask search mode 1 and never read the component.
      {HDB_DESIGN_UNIT::TYPE_MODULE, 3, "Width", "mode1"},
  };
  // Each source has its own text (4 from the component, mode1, mode2), so a wrong lookup path
  // shows up in the failure output.
  add("Width", HDB_PARAMETER::SEARCH_MODE_1, "mode1");
  add("Width", HDB_PARAMETER::SEARCH_MODE_2, "mode2");
  for (const CASE& c : cases) {
    // The context is initialized anew for each row and the mode set afterwards. The configuration
    // row with mode 0 follows one with mode 1 and expects mode2, so a mode left over from an
    // earlier row would make it return 4.
    initialize(c.unit_type, false);
    m_context.set_flag(c.mode);
    EXPECT_EQ(value(c.name), c.expected) << int(c.unit_type) << " mode " << c.mode << " " << c.name;
  }
  // A setting under search mode 6 replaces the component's value.
  add("Width", HDB_PARAMETER::SEARCH_MODE_6, "mode6");
  // The search mode 6 setting is added only after the loop, because it would displace the 4 that
  // several rows expect. Without it, this exact match on Width would give 4.
  initialize(HDB_DESIGN_UNIT::TYPE_CONFIGURATION, false);
  m_context.set_flag(2);
  EXPECT_EQ(value("Width"), "mode6");
}

// The last argument of add() is the target path, compared with the context's own path u1: " W"
// aims at u1 and is found, " X" aims at u2 and is not.
TEST_F(HdbParameterTest, NameWithALeadingBlankCountsOnlyForItsInstancePath) {
  add(" W", HDB_PARAMETER::SEARCH_MODE_1, "mine", 0, "u1");
  add(" X", HDB_PARAMETER::SEARCH_MODE_1, "other", 0, "u2");
  // This name is found although its target is not u1, so the path condition does not apply to it.
  add(" bind_x", HDB_PARAMETER::SEARCH_MODE_1, "bound", 0, "elsewhere");
  initialize(HDB_DESIGN_UNIT::TYPE_MODULE, true);
  EXPECT_EQ(m_context.get_hpath(), "u1");
  EXPECT_EQ(value(" W"), "mine");
  EXPECT_EQ(value(" X"), "<null>");
  EXPECT_EQ(value(" bind_x"), "bound");
}

// Without a type pointer the type shows as a letter before the quoted text: 537 gives O and 533
// gives H. Type 532 comes back as plain text even then.
TEST_F(HdbParameterTest, ValuesComeBackInternedBareOrAsLiterals) {
  HDB_PARAMETER::add_parameter(m_iname, "O", HDB_PARAMETER::SEARCH_MODE_1, "17", type_code(537));
  HDB_PARAMETER::add_parameter(m_iname, "L", HDB_PARAMETER::SEARCH_MODE_1, "q", type_code(415));
  HDB_PARAMETER::add_parameter(m_iname, "S", HDB_PARAMETER::SEARCH_MODE_1, "txt", type_code(532));
  HDB_PARAMETER::add_parameter(m_iname, "H", HDB_PARAMETER::SEARCH_MODE_1, "FF", type_code(533));
  initialize(HDB_DESIGN_UNIT::TYPE_MODULE, true);
  EXPECT_STREQ(m_context.get_parameter_value("O", -1, nullptr, nullptr), "O\"17\"");
  EXPECT_STREQ(m_context.get_parameter_value("H", -1, nullptr, nullptr), "H\"FF\"");
  EXPECT_STREQ(m_context.get_parameter_value("S", -1, nullptr, nullptr), "txt");
  EXPECT_EQ(m_context.get_parameter_value("MISSING", -1, nullptr, nullptr), nullptr);
  // The shared buffer must be left empty after a query, or text from one call could run into the
  // next.
  EXPECT_TRUE(morva_temp_buffer.empty());
  ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_TYPE_NONE;
  const char* bare = m_context.get_parameter_value("O", -1, &type, nullptr);
  EXPECT_STREQ(bare, "17");
  EXPECT_EQ(type, 537);
  // Pointers are compared here, not texts: a repeated query has to return the same string, and it
  // must be the one held in the front end's table.
  EXPECT_EQ(bare, m_context.get_parameter_value("O", -1, &type, nullptr));
  EXPECT_EQ(bare, m_table.find_string("17", 2));
  EXPECT_EQ(value("L", -1, &type), "q");
  // The setting was stored with type 415 but is reported as 547, so callers cannot count on
  // getting the stored code back.
  EXPECT_EQ(type, 547);
}

TEST_F(HdbParameterTest, OriginOnlyForRv2UnitsAtTheTop) {
  add("W", HDB_PARAMETER::SEARCH_MODE_2, "1");
  initialize(HDB_DESIGN_UNIT::TYPE_ENTITY, true);
  EXPECT_EQ(m_context.get_parameter_origin("W"), "top.ksf");
  EXPECT_EQ(m_context.get_parameter_origin("MISSING"), "");
  initialize(HDB_DESIGN_UNIT::TYPE_MODULE, true);
  EXPECT_EQ(m_context.get_parameter_origin("W"), "");
  initialize(HDB_DESIGN_UNIT::TYPE_ENTITY, false);
  EXPECT_EQ(m_context.get_parameter_origin("W"), "");
}

// The first boolean ends up in the schema's flag and the second in second_flag; W sets one and S
// the other, so a swap would be noticed.
TEST_F(HdbParameterTest, RelevantParametersAreRecordedInTheSchema) {
  initialize(HDB_DESIGN_UNIT::TYPE_MODULE, false);
  m_context.register_relevant_parameter("W", "8", type_code(530), true, false);
  m_context.register_relevant_parameter("S", "\"abc\"", type_code(547), false, true);
  const HDB_COMPONENT_SCHEMA* schema = m_context.get_curr_comp_schema();
  ASSERT_NE(schema, nullptr);
  EXPECT_EQ(schema->get_source_component(), m_component);
  const HDB_SCHEMA_PARAMETER* w = schema->find_parameter("W");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->value, "8");
  EXPECT_EQ(w->type, 530);
  EXPECT_TRUE(w->flag);
  const HDB_SCHEMA_PARAMETER* s = schema->find_parameter("S");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->value, "abc"); // parsed by the hierarchy database
  EXPECT_EQ(s->type, 532);
  EXPECT_TRUE(s->second_flag);
  // The context's own list keeps S as it was handed over, with its quotes and type 547, while the
  // schema holds the parsed abc with type 532.
  const auto& relevant = *m_context.get_relevant_parameter_list();
  ASSERT_EQ(relevant.size(), 2u);
  EXPECT_EQ(relevant.back()->m_value, "\"abc\"");
  EXPECT_EQ(relevant.back()->m_type, 547);
}

//------------------------------------------------------------------------------
// Design-data-model flow
//------------------------------------------------------------------------------

class DdmParameterTest : public MORVA_TEST {
protected:
  // The raw pointer is taken before the database moves into the design manager. From then on m_db
  // does not own it and is good only until close_design().
  void SetUp() override {
    MORVA_TEST::SetUp();
    auto db = std::make_unique<DDM_DB>("top");
    m_db = db.get();
    m_file = m_db->create_source_file(FIO_FILE_TYPE_VERILOG, "rtl/top.v", "work");
    m_design = DMS_MANAGER::get().open_design(std::move(db));
    MORVA_DDM_WRAPPER::set_dms_design(m_design);
    m_facade.set_current_family(DEV_FAMILY_OSPREY);
    // initialize_for_ddm() has no facade parameter; the context finds this one through the
    // process-wide utility, so it must be set before a context is initialized.
    KCU_FACADE_UTIL::get_instance()->set_facade(&m_facade);
  }
  // Wrappers and the static design handle go before the design is closed, so neither outlasts the
  // database. The facade pointer is reset because m_facade dies with the fixture.
  void TearDown() override {
    MORVA_DDM_WRAPPER::cleanup_wrappers();
    MORVA_DDM_WRAPPER::set_dms_design(DMS_DESIGN_HANDLE());
    DMS_MANAGER::get().close_design(m_design);
    KCU_FACADE_UTIL::get_instance()->set_facade(nullptr);
    MORVA_TEST::TearDown();
  }

  // Initializes the context for a module of an entity of `unit_type`, or for the top.
  DDM_MODULE* initialize(HDB_DESIGN_UNIT::TYPE unit_type, bool top) {
    // The counter starts at 0 for each test, so the first module is called e0. Expected error and
    // debug texts contain that name.
    const std::string name = "e" + std::to_string(m_count++);
    GTN_ENTITY* entity = m_db->create_entity(name, "work", m_file, unit_type);
    // The entity exists in both cases; it is the null module that makes the context a top one.
    DDM_MODULE* module = top ? nullptr : m_db->create_module(name, entity, m_file);
    m_context.initialize_for_ddm(new MORVA_GTN_ENTITY(entity), module, nullptr, nullptr, &m_table,
                                 nullptr, nullptr, nullptr);
    return module;
  }
  std::string value(const char* name, int position = -1, ACF_VARIABLE_TYPE_ENUM* type = nullptr,
                    std::string* origin = nullptr) {
    ACF_VARIABLE_TYPE_ENUM out = ACF_VARIABLE_TYPE_NONE;
    const char* found = m_context.get_parameter_value(name, position, &out, origin);
    if (type)
      *type = out;
    return found ? found : "<null>";
  }

  MORVA_STRING_TABLE m_table;
  CMP_FACADE m_facade;
  DDM_DB* m_db = nullptr;
  GTN_SOURCE_FILE* m_file = nullptr;
  DMS_DESIGN_HANDLE m_design;
  MORVA_ELAB_INFO_CORE m_context;
  int m_count = 0;
};

TEST_F(DdmParameterTest, InitializationTakesTheProcesssFacade) {
  initialize(HDB_DESIGN_UNIT::TYPE_MODULE, true);
  EXPECT_TRUE(m_context.get_is_full_ddm_flow());
  EXPECT_TRUE(m_context.get_is_top_entity());
  EXPECT_EQ(m_context.get_facade(), &m_facade);
  DDM_MODULE* module = initialize(HDB_DESIGN_UNIT::TYPE_MODULE, false);
  EXPECT_FALSE(m_context.get_is_top_entity());
  EXPECT_EQ(m_context.get_ddm_module(), module);
}

// A position without a name is refused. Together with a name it is accepted and serves as a
// fallback, as the test of module parameters shows.
TEST_F(DdmParameterTest, PositionalQueryIsAnInternalError) {
  initialize(HDB_DESIGN_UNIT::TYPE_MODULE, false);
  EXPECT_INTERNAL_ERROR(value(nullptr, 2),
                        "Positional arguments are not supported. Position 2, DDM module e0");
  initialize(HDB_DESIGN_UNIT::TYPE_MODULE, true);
  EXPECT_INTERNAL_ERROR(value(nullptr, 0),
                        "Positional arguments are not supported. Position 0, DDM module <none>");
  initialize(HDB_DESIGN_UNIT::TYPE_MODULE, false);
  // The context was initialized below the top, and losing its module does not turn it into a top
  // one: the query fails instead of reading global assignments.
  m_context.set_current_ddm_module(nullptr);
  EXPECT_INTERNAL_ERROR(value("W"), "mod");
}

TEST_F(DdmParameterTest, TopEntityReadsGlobalParameterAssignments) {
  gtn_add_global_parameter_assignment(m_db, "W", "8", "top.ksf", 12);
  gtn_add_global_parameter_assignment(m_db, "STYLE", "FAST", "top.ksf", 13)->set_flag(5);
  initialize(HDB_DESIGN_UNIT::TYPE_MODULE, true);
  ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_TYPE_NONE;
  EXPECT_EQ(value("W", -1, &type), "8");
  // Global assignments are made without a type, and the value is reported as 547.
  EXPECT_EQ(type, 547);
  EXPECT_EQ(value("STYLE"), "FAST"); // the flag matters only for types 1 and 4
  EXPECT_EQ(m_context.get_parameter_origin("W"), "");
  initialize(HDB_DESIGN_UNIT::TYPE_ENTITY, true);
  EXPECT_EQ(value("STYLE"), "<null>");
  EXPECT_EQ(value("W"), "8");
  // The origin joins the file and line given with the assignment, here top.ksf and 12. For the
  // module above it stayed empty although the value was found.
  EXPECT_EQ(m_context.get_parameter_origin("W"), "top.ksf:12");
  EXPECT_EQ(m_context.get_parameter_origin("MISSING"), "");
}

TEST_F(DdmParameterTest, ModuleParametersByNameThenByPosition) {
  DDM_MODULE* module = initialize(HDB_DESIGN_UNIT::TYPE_MODULE, false);
  gtn_set_rtl_parameter(module, "W", "8", type_code(530), "rtl:W");
  // U has a value but no type, the case in which a named parameter yields null while its origin is
  // still filled in.
  gtn_set_rtl_parameter(module, "U", "x", ACF_VARIABLE_TYPE_NONE, "rtl:U");
  gtn_add_ordered_parameter(module, "3", type_code(531), "pos:0");
  gtn_add_ordered_parameter(module, "y", ACF_VARIABLE_TYPE_NONE, "pos:1");
  ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_TYPE_NONE;
  std::string origin;
  EXPECT_EQ(value("W", 0, &type, &origin), "8");
  EXPECT_EQ(type, 530);
  EXPECT_EQ(origin, "rtl:W");
  // An untyped named value is dropped, and the ordered one is not asked for.
  EXPECT_EQ(value("U", 0, &type, &origin), "<null>");
  EXPECT_EQ(origin, "rtl:U");
  // V has no named value, so position 0 of the ordered list answers with 3 and its origin.
  EXPECT_EQ(value("V", 0, &type, &origin), "3");
  EXPECT_EQ(type, 531);
  EXPECT_EQ(origin, "pos:0");
  // Two different misses: position 1 exists but is untyped, and position 5 lies beyond the two
  // ordered values.
  EXPECT_EQ(value("V", 1), "<null>");
  EXPECT_EQ(value("V", 5), "<null>");
  EXPECT_STREQ(m_context.get_parameter_value("W", -1, nullptr, nullptr), "D\"8\"");
}

TEST_F(DdmParameterTest, Rv2DefaultsAndFilteringBelowTheTop) {
  MSG_CAPTURE capture;
  // The texts checked below are debug messages, so the level is raised before the first query.
  msg_set_debug_level("MORVA", MSG_D_LEVEL_2);
  DDM_MODULE* module = initialize(HDB_DESIGN_UNIT::TYPE_PACKAGE, false);
  gtn_set_rtl_parameter(module, "CARRY_CHAIN", "UNUSED", type_code(532));
  gtn_set_rtl_parameter(module, "W", "8", type_code(530));
  std::string origin;
  EXPECT_EQ(value("STYLE", -1, nullptr, &origin), "FAST");
  EXPECT_EQ(origin, "STYLE");
  EXPECT_EQ(value("DEVICE_FAMILY"), "Osprey");
  // CARRY_CHAIN has a built-in value, yet a filtered UNUSED gives null; the default does not step
  // in for it.
  EXPECT_EQ(value("CARRY_CHAIN"), "<null>");
  EXPECT_EQ(value("W"), "8");
  const std::vector<std::string> texts = capture.debug_texts();
  auto has = [&](const std::string& text) {
    for (const std::string& t : texts)
      if (t.find(text) != std::string::npos)
        return true;
    return false;
  };
  EXPECT_TRUE(has("Filtering out value UNUSED for parameter CARRY_CHAIN on module e0"));
  EXPECT_TRUE(has("Found parameter W = 8 (type "));
  EXPECT_TRUE(has("Found parameter STYLE = FAST (type "));
  // An entity (type 1) gets no defaults and keeps UNUSED.
  module = initialize(HDB_DESIGN_UNIT::TYPE_ENTITY, false);
  gtn_set_rtl_parameter(module, "CARRY_CHAIN", "UNUSED", type_code(532));
  EXPECT_EQ(value("STYLE"), "<null>");
  EXPECT_EQ(value("CARRY_CHAIN"), "UNUSED");
}

// Unlike the exclusion check, which ignores case, this lookup does not find style. DEVICE_FAMILY
// has no fixed text but follows the facade's family, hence Merlin here and Osprey in the fixture.
TEST(Rv2DefaultsTest, BuiltInValuesMatchExactNames) {
  CMP_FACADE facade;
  facade.set_current_family(DEV_FAMILY_MERLIN);
  struct CASE {
    const char* name;
    bool found;
    const char* value;
  } cases[] = {
      {"STYLE", true, "FAST"},
      {"OPTIMIZE_FOR_SPEED", true, "5"},
      {"CARRY_CHAIN", true, "MANUAL"},
      {"CASCADE_CHAIN", true, "MANUAL"},
      {"ENABLE_CLK_LATENCY", true, "OFF"},
      {"DEVICE_FAMILY", true, "Merlin"},
      {"style", false, nullptr},
      {"WIDTH", false, nullptr},
  };
  for (const CASE& c : cases) {
    boost::optional<std::string> value;
    // The marker shows that a miss leaves the matched name untouched. Both outputs are made anew
    // for each case, so an earlier hit cannot satisfy a later check.
    std::string matched = "unchanged";
    EXPECT_EQ(morva_get_rv2_parameter_value(c.name, value, &facade, &matched), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(value.value_or(""), c.value);
      EXPECT_EQ(matched, c.name);
    } else {
      EXPECT_FALSE(value);
      EXPECT_EQ(matched, "unchanged");
    }
  }
}

} // namespace
