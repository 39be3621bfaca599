// The front-end interfaces: analyzer and elaborator bases, the analysis information record
// and the default bodies of the elaboration context interface.
#include "morva_root.h"

#include "morva_internal_error.h"

MORVA_UNIT_REGISTRATION()

//------------------------------------------------------------------------------
// Analyzer and elaborator bases
//------------------------------------------------------------------------------

MORVA_ANALYZER::~MORVA_ANALYZER() = default;

MORVA_EXTRACT_INFO::~MORVA_EXTRACT_INFO() = default;

MORVA_ELABORATOR::~MORVA_ELABORATOR() = default;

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

//------------------------------------------------------------------------------
// Elaboration context interface: the operations with default bodies
//------------------------------------------------------------------------------

MORVA_ELABORATE_INFO::~MORVA_ELABORATE_INFO() = default;

NL_CLONE_INFO* MORVA_ELABORATE_INFO::get_clone_info() {
  return nullptr;
}

void MORVA_ELABORATE_INFO::set_clone_info(NL_CLONE_INFO* /*info*/) {}

bool MORVA_ELABORATE_INFO::is_processing_non_user_hier() {
  return false;
}

void MORVA_ELABORATE_INFO::set_processing_non_user_hier(bool /*processing*/) {}

HDB_NAMESPACE* MORVA_ELABORATE_INFO::get_root_cap_inst() const {
  return nullptr;
}

CMP_FACADE* MORVA_ELABORATE_INFO::get_facade() {
  return nullptr;
}
