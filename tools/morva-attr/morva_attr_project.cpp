//------------------------------------------------------------------------------
// morva_attr_project.cpp
//------------------------------------------------------------------------------
#include "morva_attr_project.h"

#include "morva_ddm_wrapper.h"
#include "morva_elab_info_core.h"
#include "morva_string_table.h"

#include "kcu/kcu_facade_util.h"

namespace {

// The entities that stand for the modules of Verilog sources, the entities of VHDL sources,
// and the design entity of texts from no source file (-e texts, standard input).
const char* const VERILOG_MODULE = "morva_attr_module";
const char* const VHDL_ENTITY = "morva_attr_vhdl_entity";
const char* const UNNAMED_ENTITY = "morva_attr_entity";
const char* const LIBRARY = "work";

// What the string table may spend on one interned text beyond its characters: the entry,
// the allocator's rounding and a place in the text index.
constexpr std::size_t ENTRY_CHARGE = 64;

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
    : m_namespace("morva-attr"), m_previous_facade(KCU_FACADE_UTIL::get_instance()->get_facade()),
      m_string_table(new MORVA_STRING_TABLE) {
  m_facade.set_project_name("morva-attr");
  m_facade.set_current_namespace(&m_namespace);
  m_facade.set_action_point_instance(&m_namespace);
  KCU_FACADE_UTIL::get_instance()->set_facade(&m_facade);
}

MORVA_ATTR_PROJECT::~MORVA_ATTR_PROJECT() {
  MORVA_DDM_WRAPPER::cleanup_wrappers();
  KCU_FACADE_UTIL::get_instance()->set_facade(m_previous_facade);
  clear_name_maps();
}

void MORVA_ATTR_PROJECT::clear_name_maps() {
  for (auto& entry : m_msg_location_map)
    delete entry.second;
  m_msg_location_map.clear();
  m_group_map.clear();
}

// The library interns the names of a context in the string table it is given and never
// lets one go, so one table for every check would grow with every distinct instance name
// and attribute text of the run. The context names are only the running check's, though:
// the checker copies out every text of a check's messages and assignments and destroys its
// context before the next check; the library keeps nothing from a context past its end
// (its process-wide rv2 names are built-in texts, and the attribute parser's table pointer
// is set anew at the start of every parse); and it never compares a context's interned
// texts with those of the table it was started with. So once the names hold more than
// NAMES_BOUND, the project replaces the table, together with the two maps keyed by its
// texts, before the next context is initialized.
//
// What a check interns is at most its instance name and the words of its text (and
// catalogue values they convert to, as short). A site is charged its instance name and,
// unless it is the text the previous site was charged (the labels of one statement share
// it, and their repeats are found, not added), its text, each with ENTRY_CHARGE bytes for
// the table's entry; repeats of a name are charged again, so the charge is never below
// what the table took in.
void MORVA_ATTR_PROJECT::renew_names_when_full(const MORVA_ATTR_SITE& site) {
  std::size_t charge = site.instance.size() + ENTRY_CHARGE;
  if (site.text.str() != m_charged_text) {
    charge += site.text.size() + ENTRY_CHARGE;
    m_charged_text = site.text.str();
  }
  m_names_charge += charge;
  if (m_names_charge <= NAMES_BOUND)
    return;
  clear_name_maps();
  m_string_table.reset(); // the old table goes first: two are never held at once
  m_string_table.reset(new MORVA_STRING_TABLE);
  m_names_charge = charge;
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
                                            const MORVA_ATTR_SITE& site) {
  renew_names_when_full(site);
  context.initialize(entity_for(site), nullptr, nullptr, &m_msg_location_map, &m_group_map,
                     &m_namespace, m_string_table.get(), &m_facade, &m_default_value_list,
                     &m_namespace);
}
