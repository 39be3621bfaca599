// The elaboration context: construction, the two initializations, destruction, the
// computed queries and the small services (message locations, posting, generated names).
#include "morva_elab_info_core.h"

#include "morva_internal_error.h"
#include "morva_string_table.h"

#include "cdb/cdb_sgate.h"
#include "cmp/cmp_facade.h"
#include "hdb/hdb_component_schema.h"
#include "hdb/hdb_namespace.h"
#include "kcu/kcu_facade_util.h"
#include "msg/msg.h"

#include <fmt/format.h>

#include <cstring>

// Carries the state for elaborating one entity and offers the queries and services that work on
// it. One of the two initializations has to run first: both go through a common part that resets
// the results of the previous run, then set what their own flow needs. Project queries and file
// flags are read from the facade, while names go through the string table. The global text buffer
// is shared by all contexts and is used for building generated names.
MORVA_UNIT_REGISTRATION()

std::string morva_temp_buffer;

namespace {
// Names up to this length are built without the shared buffer having to allocate again.
constexpr std::size_t TEMP_BUFFER_CAPACITY = 2048;

// Facade flag-word bits read by the context.
constexpr unsigned VHDL_FILE_BIT = 9;
constexpr unsigned VERILOG_FILE_BIT = 10;
constexpr unsigned XML_INTERFACE_FILE_BIT = 26;
} // namespace

//------------------------------------------------------------------------------
// Construction and destruction
//------------------------------------------------------------------------------

MORVA_ELAB_INFO_CORE::MORVA_ELAB_INFO_CORE() {
  // The buffer is global, so only the first context normally has to reserve. The test also avoids
  // calling reserve with less than the present capacity, which before C++20 could be taken as a
  // request to shrink.
  if (morva_temp_buffer.capacity() < TEMP_BUFFER_CAPACITY)
    morva_temp_buffer.reserve(TEMP_BUFFER_CAPACITY);
  m_kdb_file_partition_assignment_cache.max_load_factor(1.0f);
}

// The copy shares the reference-counted lists with the original, so a change made inside such a
// list is seen through both. Re-initializing one of them only lets go of its own hold.
MORVA_ELAB_INFO_CORE::MORVA_ELAB_INFO_CORE(const MORVA_ELAB_INFO_CORE& other) = default;

// Nothing to decide here: every list is freed by its last holder, so a clone information
// taken from this context keeps what it carries, and a list nobody took dies with the
// context (whatever "tolva_clone_netlists" says).
MORVA_ELAB_INFO_CORE::~MORVA_ELAB_INFO_CORE() = default;

//------------------------------------------------------------------------------
// Initialization
//------------------------------------------------------------------------------

void MORVA_ELAB_INFO_CORE::initialize_common(MORVA_ENTITY* entity,
                                             MORVA_MSG_LOCATION_MAP* msg_location_map,
                                             MORVA_GROUP_MAP* group_map,
                                             MORVA_STRING_TABLE* string_table, CMP_FACADE* facade,
                                             MORVA_DEFAULT_VALUE_LIST* default_value_list,
                                             HDB_NAMESPACE* root_cap_inst) {
  // The entity, location map, string table, facade and namespace are kept as plain pointers, so
  // the caller's objects must outlive their use here.
  m_entity = entity;
  m_msg_location_map = msg_location_map;
  // The same caller's object given again keeps its holder, so it never gets two owners.
  if (m_group_map.get() != group_map)
    m_group_map = morva_share_callers_object(group_map);
  if (m_default_value_list.get() != default_value_list)
    m_default_value_list = morva_share_callers_object(default_value_list);
  m_string_table = string_table;
  m_facade = facade;
  m_root_cap_inst = root_cap_inst;
  m_sgate_hierarchy = nullptr;
  m_successful = false;
  // Letting go frees each list unless a clone information or a copy still holds it.
  m_rename_map.reset();
  m_asgn_list.reset();
  m_invalid_asgn_list.reset();
  m_additional_source_list.reset();
  m_additional_dependency_list.reset();
  // A fresh list is made instead of emptying the old one, because a copy may still hold that one.
  // Unlike the lists just reset, which are null until someone sets them, this one can be used at
  // once.
  m_relevant_parameter_list = std::make_shared<MORVA_PARAM_OPTION_LIST>();
  m_mode_flags = MODE_NONE;
  // The parser-only list is kept on purpose: it outlives re-initializations.
}

void MORVA_ELAB_INFO_CORE::initialize(MORVA_ENTITY* entity, HDB_INSTANCE_NAME* iname,
                                      CDB_SGATE_COMPONENT* comp,
                                      MORVA_MSG_LOCATION_MAP* msg_location_map,
                                      MORVA_GROUP_MAP* group_map, HDB_NAMESPACE* action_pt_inst,
                                      MORVA_STRING_TABLE* string_table, CMP_FACADE* facade,
                                      MORVA_DEFAULT_VALUE_LIST* default_value_list,
                                      HDB_NAMESPACE* root_cap_inst) {
  initialize_common(entity, msg_location_map, group_map, string_table, facade, default_value_list,
                    root_cap_inst);
  m_iname = iname;
  // Cleared first so that a null `iname` leaves an empty path and not the one from an earlier
  // initialization.
  m_hpath.clear();
  m_sgate_comp = comp;
  m_action_pt_inst = action_pt_inst;
  m_is_full_ddm_flow = false;
  if (iname)
    m_hpath = iname->get_short_hpath();
  // The schema is made only when there is a map to register locations in. Without an instance name
  // it is still made, with a null source component.
  m_curr_comp_schema.reset(
      msg_location_map ? new HDB_COMPONENT_SCHEMA(iname ? iname->get_source_component() : nullptr)
                       : nullptr);
  // No component to elaborate under means that this is the top entity; initialize_for_ddm applies
  // the same rule to its module.
  m_is_top_entity = comp == nullptr;
}

void MORVA_ELAB_INFO_CORE::initialize_for_ddm(MORVA_ENTITY* entity, DDM_MODULE* module,
                                              MORVA_MSG_LOCATION_MAP* msg_location_map,
                                              MORVA_GROUP_MAP* group_map,
                                              MORVA_STRING_TABLE* string_table,
                                              MORVA_DEFAULT_VALUE_LIST* default_value_list,
                                              HDB_NAMESPACE* root_cap_inst,
                                              DDMX_CONNECTIVITY_UTIL* conn_util) {
  // This flow takes no facade from its caller, so the current one is fetched from the facade
  // utility. It may be null, and facade() checks it when it is first needed.
  initialize_common(entity, msg_location_map, group_map, string_table,
                    KCU_FACADE_UTIL::get_instance()->get_facade(), default_value_list,
                    root_cap_inst);
  m_is_top_entity = module == nullptr;
  m_is_full_ddm_flow = true;
  m_ddm_module = module;
  m_ddmx_conn_util = conn_util;
}

//------------------------------------------------------------------------------
// Accessors with a body
//------------------------------------------------------------------------------

std::unique_ptr<HDB_COMPONENT_SCHEMA> MORVA_ELAB_INFO_CORE::release_curr_comp_schema() {
  return m_curr_comp_schema.release();
}

void MORVA_ELAB_INFO_CORE::set_dms_design(DMS_DESIGN_HANDLE design) {
  m_dms_design = std::move(design);
}

DMS_DESIGN_HANDLE MORVA_ELAB_INFO_CORE::get_dms_design() const {
  return m_dms_design;
}

//------------------------------------------------------------------------------
// Computed queries
//------------------------------------------------------------------------------

const char* MORVA_ELAB_INFO_CORE::get_architecture() const {
  // Null when there is no component, as for a top entity, so callers must test the result.
  return m_sgate_comp ? m_sgate_comp->get_architecture_name() : nullptr;
}

HDB_SOURCE_COMPONENT_COL* MORVA_ELAB_INFO_CORE::get_source_components() const {
  // The namespace is handed in through initialize; initialize_for_ddm has no parameter for it. The
  // result points into that namespace and is valid no longer than it.
  MORVA_ASSERT(m_action_pt_inst != nullptr);
  return &m_action_pt_inst->get_source_components();
}

// The project queries and the flag test below all come through here, so the null check is made in
// one place.
const CMP_FACADE& MORVA_ELAB_INFO_CORE::facade() const {
  MORVA_ASSERT(m_facade != nullptr);
  return *m_facade;
}

std::string MORVA_ELAB_INFO_CORE::get_project_name() const {
  return facade().get_project_name();
}

FIO_PATH MORVA_ELAB_INFO_CORE::get_project_path() const {
  return facade().get_project_path();
}

bool MORVA_ELAB_INFO_CORE::facade_flag(unsigned bit) const {
  // Moves the wanted bit to the lowest place and masks the rest. For bit 10, a word of 0x400 gives
  // 1 and a word of 0x200 gives 0. `bit` must be smaller than the width of the flag word.
  return (facade().get_flags() >> bit) & 1u;
}

bool MORVA_ELAB_INFO_CORE::is_create_vhdl_file() const {
  return facade_flag(VHDL_FILE_BIT);
}

bool MORVA_ELAB_INFO_CORE::is_create_verilog_file() const {
  return facade_flag(VERILOG_FILE_BIT);
}

bool MORVA_ELAB_INFO_CORE::is_create_xml_interface_file() const {
  return facade_flag(XML_INTERFACE_FILE_BIT);
}

//------------------------------------------------------------------------------
// Services
//------------------------------------------------------------------------------

const char* MORVA_ELAB_INFO_CORE::intern(const char* text) const {
  // Callers check their own null texts with their own condition texts; this is the net
  // under any that does not, so no null text ever reaches strlen.
  MORVA_ASSERT(text != nullptr);
  return intern(text, std::strlen(text));
}

// `length` spares a second count when the caller knows it. The returned text belongs to the string
// table, and generate_string_name relies on it staying valid after its own buffer is cleared.
const char* MORVA_ELAB_INFO_CORE::intern(const char* text, std::size_t length) const {
  MORVA_ASSERT(m_string_table != nullptr);
  return m_string_table->find_string(text, length);
}

// The map takes over `location`: registering A and then B under the same name deletes A and keeps
// B. Locations must therefore come from new, and nobody may go on using one that has been
// replaced.
void MORVA_ELAB_INFO_CORE::register_msg_location(const char* name,
                                                 MSG_LOCATION_SCHEMA* location) const {
  MORVA_ASSERT(m_msg_location_map != nullptr);
  MORVA_ASSERT_TEXT(name != nullptr, "Name is empty");
  // The key is the string table's text, not the caller's, so the entry does not depend on how long
  // `name` lives.
  const char* key = intern(name);
  auto found = m_msg_location_map->find(key);
  if (found == m_msg_location_map->end()) {
    m_msg_location_map->emplace(key, location);
    return;
  }
  MSG_LOCATION_SCHEMA* previous = found->second;
  found->second = location;
  if (previous != location) // the same location given again must survive
    delete previous;
}

// Takes over the message and sets the caller's pointer to null, so a second call with the same
// variable does nothing. The message is deleted whether or not it was enabled for posting.
void MORVA_ELAB_INFO_CORE::post_msg(MSG_POST** post) {
  if (!post)
    return;
  MSG_POST* message = *post;
  *post = nullptr;
  if (!message)
    return;
  if (msg_get_default_report()->is_message_enabled(*message))
    message->post();
  delete message;
}

// With path "a|b|c", prefix "p", suffix "s", index1 3 and kind 1 the result is "a|b|p:c[3]~s".
// With kind 2 and index2 5 the index part becomes "[5][3]", and other kinds add none. The text is
// built in the global buffer, so calls must not overlap, and no argument may point into that
// buffer.
const char* MORVA_ELAB_INFO_CORE::generate_string_name(const char* path, const char* prefix,
                                                       const char* suffix, int index1, int index2,
                                                       int kind) {
  std::string& text = morva_temp_buffer;
  text.clear();
  const std::string whole_path = path ? path : "";
  if (prefix) {
    const std::size_t bar = whole_path.rfind('|');
    // The prefix goes in front of the last path element. Without a bar the whole path is that
    // element, so "c" becomes "p:c".
    const std::size_t tail_start = bar == std::string::npos ? 0 : bar + 1;
    text.append(whole_path, 0, tail_start).append(prefix).append(":");
    text.append(whole_path, tail_start, std::string::npos);
  } else {
    text = whole_path;
  }
  // Appended in place, so the buffer keeps its reserved room.
  if (kind == 1)
    text += fmt::format("[{}]", index1);
  else if (kind == 2)
    text += fmt::format("[{}][{}]", index2, index1); // the second index is printed first
  if (suffix) {
    text += '~';
    // A suffix of "~" or of one blank both end the name in "~ ", which avoids a doubled tilde. An
    // empty suffix adds the tilde alone.
    const bool blank_suffix = std::strcmp(suffix, "~") == 0 || std::strcmp(suffix, " ") == 0;
    text += blank_suffix ? " " : suffix;
  }
  const char* name = intern(text.c_str(), text.size());
  // Clearing keeps the capacity, so the next name reuses the room.
  text.clear();
  return name;
}
