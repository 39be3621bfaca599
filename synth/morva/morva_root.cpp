// The front-end interfaces: analyzer and elaborator bases, the analysis information record
// and the default bodies of the elaboration context interface.
#include "morva_root.h"

#include "morva_global_option.h"
#include "morva_internal_error.h"

#include "cmp/cmp_facade.h"
#include "hdb/hdb_namespace.h"
#include "hdb/hdb_option.h"

// Holds what analyzers and elaborators share: a record of pointers describing one analysis, and
// do-nothing defaults for the elaboration context. The record stores the pointers it is given and
// answers project questions by forwarding them to its facade, whose flag word also carries the
// file-creation switches. Option lookup goes from the facade's action point instance to a section
// and then to the setting, and gives null when the instance or the section is absent.
MORVA_UNIT_REGISTRATION()

//------------------------------------------------------------------------------
// Analyzer and elaborator bases
//------------------------------------------------------------------------------

MORVA_ANALYZER::~MORVA_ANALYZER() = default;

MORVA_EXTRACT_INFO::~MORVA_EXTRACT_INFO() = default;

MORVA_ELABORATOR::~MORVA_ELABORATOR() = default;

// An elaborator that is run with an extract info has to override this; the base body does nothing
// but raise an internal error.
bool MORVA_ELABORATOR::elaborate(MORVA_EXTRACT_INFO* /*extract_info*/) {
  MORVA_INTERNAL_ERROR("Elaborate function using Extract Info not implemented");
}

//------------------------------------------------------------------------------
// Analysis information
//------------------------------------------------------------------------------

MORVA_ANALYZE_INFO::MORVA_ANALYZE_INFO(std::list<MORVA_ENTITY*>* entities,
                                       std::list<std::string>* path, MORVA_SRC_FILE* src,
                                       std::list<MORVA_SRC_FILE*>* includes,
                                       std::list<MORVA_SRC_FILE*>* dependents, CMP_FACADE* facade,
                                       MORVA_STRING_TABLE* string_table,
                                       MACRO_USAGE_MAP* macro_usage, PRAGMA_USAGE_MAP* pragma_usage)
    : m_entities(entities), m_path(path), m_src(src), m_includes(includes),
      m_dependents(dependents), m_facade(facade), m_string_table(string_table),
      m_macro_usage(macro_usage), m_pragma_usage(pragma_usage) {}

// The constructor accepts a null facade, so the check sits here: such a record can be built, but
// asking it for project data is an internal error.
const CMP_FACADE& MORVA_ANALYZE_INFO::facade() const {
  MORVA_ASSERT(m_facade != nullptr);
  return *m_facade;
}

std::string MORVA_ANALYZE_INFO::get_project_name() const {
  return facade().get_project_name();
}

FIO_PATH MORVA_ANALYZE_INFO::get_project_path() const {
  return facade().get_project_path();
}

HDB_NAMESPACE* MORVA_ANALYZE_INFO::get_action_pt_inst() const {
  return facade().get_action_point_instance();
}

// Shifts the asked bit down to position 0 and masks the rest away: bit 5 tests 0x20, bit 26 tests
// 0x4000000. `bit` must be smaller than the width of the flag word.
bool MORVA_ANALYZE_INFO::facade_flag(unsigned bit) const {
  return (facade().get_flags() >> bit) & 1u;
}

bool MORVA_ANALYZE_INFO::is_create_default_include_file() const {
  return facade_flag(5);
}

bool MORVA_ANALYZE_INFO::is_create_default_instantiation_file() const {
  return facade_flag(6);
}

bool MORVA_ANALYZE_INFO::is_create_default_component_file() const {
  return facade_flag(7);
}

bool MORVA_ANALYZE_INFO::is_create_default_symbol_file() const {
  return facade_flag(8);
}

bool MORVA_ANALYZE_INFO::is_create_xml_interface_file() const {
  return facade_flag(26);
}

HDB_OPTION* MORVA_ANALYZE_INFO::get_global_assignment(ACF_SECTION_TYPE_ENUM section,
                                                      ACF_VARIABLE_TYPE_ENUM setting) const {
  // A missing instance means no assignment here, whereas morva_find_global_option treats it as an
  // internal error, so it is filtered out first.
  HDB_NAMESPACE* action_pt_inst = get_action_pt_inst();
  return action_pt_inst ? morva_find_global_option(action_pt_inst, section, setting) : nullptr;
}

HDB_OPTION* morva_find_global_option(HDB_NAMESPACE* action_pt_inst, ACF_SECTION_TYPE_ENUM section,
                                     ACF_VARIABLE_TYPE_ENUM setting) {
  MORVA_ASSERT(action_pt_inst != nullptr);
  // Only the low eight bits of the section select the kind: 0x102 would look up 0x02.
  const auto kind = static_cast<ACF_SECTION_TYPE_ENUM>(static_cast<unsigned char>(section));
  HDB_SECTION* found = action_pt_inst->find_section(kind, "");
  return found ? HDB_OPTION::get_option(found, setting, true,
                                        HDB_OPTION::PROCESSING_THIS_SECTION_ONLY)
               : nullptr;
}

//------------------------------------------------------------------------------
// Elaboration context interface: the operations with default bodies
//------------------------------------------------------------------------------

MORVA_ELABORATE_INFO::~MORVA_ELABORATE_INFO() = default;

NL_CLONE_INFO* MORVA_ELABORATE_INFO::get_clone_info() {
  return nullptr;
}

// The argument is dropped, so the getter above still gives null afterwards. A context that needs
// the value back has to override both.
void MORVA_ELABORATE_INFO::set_clone_info(NL_CLONE_INFO* /*info*/) {}

bool MORVA_ELABORATE_INFO::is_processing_non_user_hier() {
  return false;
}

void MORVA_ELABORATE_INFO::set_processing_non_user_hier(bool /*processing*/) {}

HDB_NAMESPACE* MORVA_ELABORATE_INFO::get_root_cap_inst() const {
  return nullptr;
}

// Callers working through the interface must be ready for null from a context that keeps this
// default.
CMP_FACADE* MORVA_ELABORATE_INFO::get_facade() {
  return nullptr;
}
