//------------------------------------------------------------------------------
// morva_attr_project.cpp
//------------------------------------------------------------------------------
#include "morva_attr_project.h"

#include "morva_ddm_wrapper.h"
#include "morva_elab_info_core.h"

#include "kcu/kcu_facade_util.h"

namespace {

// The entities that stand for the modules of Verilog sources, the entities of VHDL sources,
// and the design entity of texts from no source file (-e texts, standard input).
const char* const VERILOG_MODULE = "morva_attr_module";
const char* const VHDL_ENTITY = "morva_attr_vhdl_entity";
const char* const UNNAMED_ENTITY = "morva_attr_entity";
const char* const LIBRARY = "work";

HDB_SOURCE_FILE::TYPE file_type_of(const std::string& file) {
  switch (morva_attr_language_of(file)) {
  case MORVA_HDL_LANGUAGE::VHDL:
    return HDB_SOURCE_FILE::TYPE_VHDL;
  case MORVA_HDL_LANGUAGE::VERILOG:
    return HDB_SOURCE_FILE::TYPE_VERILOG;
  case MORVA_HDL_LANGUAGE::UNKNOWN:
    break;
  }
  return HDB_SOURCE_FILE::TYPE_UNKNOWN;
}

HDB_DESIGN_UNIT::TYPE unit_type_of(HDB_SOURCE_FILE::TYPE file_type) {
  return file_type == HDB_SOURCE_FILE::TYPE_VHDL ? HDB_DESIGN_UNIT::TYPE_ENTITY
                                                 : HDB_DESIGN_UNIT::TYPE_MODULE;
}

} // namespace

MORVA_ATTR_PROJECT::MORVA_ATTR_PROJECT()
    : m_namespace("morva-attr"), m_previous_facade(KCU_FACADE_UTIL::get_instance()->get_facade()) {
  m_facade.set_project_name("morva-attr");
  m_facade.set_current_namespace(&m_namespace);
  m_facade.set_action_point_instance(&m_namespace);
  KCU_FACADE_UTIL::get_instance()->set_facade(&m_facade);
}

MORVA_ATTR_PROJECT::~MORVA_ATTR_PROJECT() {
  MORVA_DDM_WRAPPER::cleanup_wrappers();
  KCU_FACADE_UTIL::get_instance()->set_facade(m_previous_facade);
  for (auto& entry : m_msg_location_map)
    delete entry.second;
}

// The wrapper comes from the library's own lookup, as a front end gets it. The library's
// registration of an attribute reads of its entity only the kind of design unit (module or
// VHDL entity); so one entity of each kind stands for every module, which spares the
// project an entity per module (a third of the time on sources of many small modules).
MORVA_ENTITY* MORVA_ATTR_PROJECT::entity_for(const MORVA_ATTR_SITE& site) {
  if (site.file != m_last_file) { // sites come file by file
    m_last_file = site.file;
    m_last_type = file_type_of(site.file);
  }
  HDB_SOURCE_FILE::TYPE type = m_last_type;
  MORVA_ENTITY*& entity = m_entities[type];
  if (entity)
    return entity;
  HDB_DESIGN_UNIT::TYPE unit = unit_type_of(type);
  std::string name = unit == HDB_DESIGN_UNIT::TYPE_ENTITY ? VHDL_ENTITY : VERILOG_MODULE;
  if (type == HDB_SOURCE_FILE::TYPE_UNKNOWN)
    name = UNNAMED_ENTITY;
  if (!m_namespace.find_entity(name, true, LIBRARY, nullptr))
    m_namespace.create_entity(name, LIBRARY,
                              m_namespace.create_source_file(site.file.c_str(), type), unit);
  entity = MORVA_DDM_WRAPPER::get_entity(name, LIBRARY, true);
  return entity;
}

void MORVA_ATTR_PROJECT::initialize_context(MORVA_ELAB_INFO_CORE& context,
                                            const MORVA_ATTR_SITE& site,
                                            MORVA_STRING_TABLE& string_table) {
  context.initialize(entity_for(site), nullptr, nullptr, &m_msg_location_map, &m_group_map,
                     &m_namespace, &string_table, &m_facade, &m_default_value_list, &m_namespace);
}
