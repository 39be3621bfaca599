// The elaboration context's assignments: registration from the front end and from
// attribute texts, rejected and parser-only assignments, renames, additional sources and
// dependencies, exports and read queries.
#include "morva_elab_info_core.h"

#include "morva_global_option.h"
#include "morva_internal_error.h"
#include "morva_msgs.h"
#include "morva_pragma_parser.h"
#include "morva_pragma_state.h"
#include "morva_string_table.h"

#include "acf/acf.h"
#include "cfg/cfg.h"
#include "cmp/cmp_facade.h"
#include "hdb/hdb_namespace.h"
#include "hdb/hdb_option.h"
#include "msg/msg.h"

#include <cstring>
#include <memory>

MORVA_UNIT_REGISTRATION()

namespace {

// Processing-flag word of option lookups.
constexpr unsigned OPTION_PROCESSING_FLAGS = 4;

const char* text_or_empty(const char* text) {
  return text ? text : "";
}

// A new text location copied from `location`, which must be a text location.
MSG_TEXT_LOCATION_SCHEMA* copy_text_location(MSG_LOCATION_SCHEMA* location) {
  MSG_TEXT_LOCATION_SCHEMA* text_location = location->cast_to_text();
  MORVA_ASSERT(text_location != nullptr);
  return new MSG_TEXT_LOCATION_SCHEMA(*text_location);
}

// Attaches `location` (with its unmodified source text), posts and deletes `message`.
void post_at(MSG_POST* message, MSG_LOCATION_SCHEMA* location) {
  message->add_location(location->get_unmodified_source()->get_string(), location, "", "");
  message->post();
  delete message;
}

// Whether an instance assignment naming only a target gets the instance as its source;
// read on the first instance internal option of the process.
bool auto_fill_source_for_instance_asgn() {
  static const bool auto_fill =
      cfg_is_on("morva_auto_fill_source_for_instance_asgn_with_target", false);
  return auto_fill;
}

// The list (or map) behind `holder`, created on first use.
template <typename T>
T& created(std::shared_ptr<T>& holder) {
  if (!holder)
    holder = std::make_shared<T>();
  return *holder;
}

} // namespace

// A rejected or parser-only assignment: `name` is required; the location is kept as given.
template <typename RECORD>
RECORD MORVA_ELAB_INFO_CORE::make_front_end_record(const char* name, const char* value,
                                                   MSG_LOCATION_SCHEMA* location,
                                                   const char* detail) const {
  MORVA_ASSERT(name != nullptr);
  RECORD record;
  record.name = intern(name);
  record.value = value ? intern(value) : nullptr;
  record.location = location;
  record.detail = detail ? intern(detail) : nullptr;
  return record;
}

//------------------------------------------------------------------------------
// Assignment list and records
//------------------------------------------------------------------------------

MORVA_ASGN_LIST& MORVA_ELAB_INFO_CORE::asgn_list() {
  if (!m_asgn_list) {
    // The list's holders own the text locations the context copies into its records.
    m_asgn_list = std::shared_ptr<MORVA_ASGN_LIST>(new MORVA_ASGN_LIST, &morva_delete_asgn_list);
  }
  return *m_asgn_list;
}

void MORVA_ELAB_INFO_CORE::append_parsed_record(MORVA_ASGN_TYPE record,
                                                MSG_LOCATION_SCHEMA* location,
                                                MORVA_ASGN_LIST* out_list) {
  record.location = copy_text_location(location);
  (out_list ? *out_list : asgn_list()).push_back(record);
}

//------------------------------------------------------------------------------
// Registration from the front end
//------------------------------------------------------------------------------

void MORVA_ELAB_INFO_CORE::register_assignment(const char* name, ACF_VARIABLE_TYPE_ENUM setting,
                                               const char* value, MSG_LOCATION_SCHEMA* location) {
  MORVA_ASGN_LIST& list = asgn_list();
  MORVA_ASSERT_TEXT(name != nullptr, "Name is empty");
  MORVA_ASSERT_TEXT(setting != ACF_VARIABLE_TYPE_NONE, "Assignment is empty");
  MORVA_ASSERT_TEXT(value != nullptr, "Value is empty");
  MORVA_ASGN_TYPE record{};
  record.target = intern(name);
  record.type = setting;
  record.value = intern(value);
  record.location = location ? copy_text_location(location) : nullptr;
  list.push_back(record);
}

void MORVA_ELAB_INFO_CORE::register_entity_assignment(ACF_VARIABLE_TYPE_ENUM setting,
                                                      const char* value,
                                                      MSG_LOCATION_SCHEMA* location) {
  MORVA_ASGN_LIST& list = asgn_list();
  MORVA_ASSERT_TEXT(setting != ACF_VARIABLE_TYPE_NONE, "Assignment is empty");
  MORVA_ASSERT_TEXT(value != nullptr, "Value is empty");
  MORVA_ASSERT_TEXT(location != nullptr, "Location is empty");
  MORVA_ASGN_TYPE record{};
  record.type = setting;
  record.value = intern(value);
  record.location = copy_text_location(location);
  list.push_back(record);
}

//------------------------------------------------------------------------------
// Registration from attribute texts
//------------------------------------------------------------------------------

bool MORVA_ELAB_INFO_CORE::parse_internal_option(const char* text, MORVA_ASGN_LIST* list,
                                                 MSG_LOCATION_SCHEMA* location) {
  // The scanner reads its own copy of the text; the borrowed scanner is reset for it.
  const char* input = text_or_empty(text);
  int status = 0;
  {
    const MORVA_PRAGMA_SCANNER scanner(input, std::strlen(input));
    morva_init_parser(m_string_table, list, location ? location->cast_to_text() : nullptr);
    status = morva_yyparse(scanner.get());
  }
  if (status != 0)
    list->clear();
  return status == 0;
}

bool MORVA_ELAB_INFO_CORE::register_entity_internal_option(const char* text,
                                                           MSG_LOCATION_SCHEMA* location,
                                                           MORVA_ASGN_LIST* out_list) {
  MORVA_ASSERT_TEXT(location != nullptr, "location");
  const std::unique_ptr<MSG_LOCATION_SCHEMA> owned_location(location);
  MORVA_ASGN_LIST parsed;
  if (!parse_internal_option(text, &parsed, location)) {
    post_at(MSG_MORVA::E::BAD_TOVARI_ATTRIBUTE(text_or_empty(text)), location);
    return false;
  }
  if (out_list)
    out_list->clear();
  else
    asgn_list();
  bool result = true;
  for (const MORVA_ASGN_TYPE& record : parsed) {
    if (record.source && !record.target) { // a point-to-point form without its target
      post_at(MSG_MORVA::E::INCOMPLETE_PT2PT(), location);
      result = false;
      continue;
    }
    append_parsed_record(record, location, out_list);
  }
  return result;
}

bool MORVA_ELAB_INFO_CORE::register_instance_internal_option(const char* instance, const char* text,
                                                             MSG_LOCATION_SCHEMA* location,
                                                             MORVA_ASGN_LIST* out_list) {
  MORVA_ASSERT_TEXT(location != nullptr, "location");
  const std::unique_ptr<MSG_LOCATION_SCHEMA> owned_location(location);
  MORVA_ASSERT(instance != nullptr);
  MORVA_ASGN_LIST parsed;
  const bool parsed_ok = parse_internal_option(text, &parsed, location);
  const bool auto_fill = auto_fill_source_for_instance_asgn();
  if (!parsed_ok) {
    post_at(MSG_MORVA::E::BAD_INST_TOVARI_ATTRIBUTE(text_or_empty(text), instance), location);
    return false;
  }
  if (out_list)
    out_list->clear();
  else
    asgn_list();
  const char* instance_name = intern(instance);
  bool result = true;
  for (MORVA_ASGN_TYPE record : parsed) {
    if (record.target && record.source) {
      post_at(MSG_MORVA::E::FULLY_SPECIFIED(record.source, record.target), location);
      result = false; // still registered, with both ends
    } else if (record.target) {
      if (auto_fill)
        record.source = instance_name;
      msg_vdebug_impl(MSG_D_LEVEL_2,
                      auto_fill ? "Setting source %s on assignment %s value %s target %s"
                                : "Not setting source %s on assignment %s value %s target %s",
                      instance_name, text_or_empty(acf_get_variable_user_name(record.type)),
                      text_or_empty(record.value), record.target);
    } else {
      record.target = instance_name;
    }
    append_parsed_record(record, location, out_list);
  }
  return result;
}

//------------------------------------------------------------------------------
// Rejected and parser-only assignments, renames, sources and dependencies
//------------------------------------------------------------------------------

bool MORVA_ELAB_INFO_CORE::register_invalid_assignment(const char* name, const char* value,
                                                       MSG_LOCATION_SCHEMA* location,
                                                       MORVA_INVALID_ASSIGNMENT_REASON reason,
                                                       const char* detail) {
  MORVA_INVALID_ASGN_LIST& list = created(m_invalid_asgn_list);
  list.push_back(make_front_end_record<MORVA_INVALID_ASSIGNMENT>(name, value, location, detail));
  list.back().reason = reason;
  return true;
}

void MORVA_ELAB_INFO_CORE::register_verific_only_assignment(const char* name, const char* value,
                                                            MSG_LOCATION_SCHEMA* location,
                                                            const char* detail) {
  created(m_verific_only_asgn_list)
      .push_back(make_front_end_record<VERIFIC_ONLY_ASSIGNMENT>(name, value, location, detail));
}

void MORVA_ELAB_INFO_CORE::register_edif_rename_info(const char* first, const char* key,
                                                     const char* second, const char* third) {
  MORVA_ASSERT(key != nullptr);
  created(m_rename_map)[key] = MORVA_EDIF_RENAME_TYPE{first, second, third};
}

void MORVA_ELAB_INFO_CORE::register_additional_source(const char* source) {
  created(m_additional_source_list).emplace_back(text_or_empty(source));
}

void MORVA_ELAB_INFO_CORE::register_additional_dependency(const char* dependency) {
  created(m_additional_dependency_list).emplace_back(text_or_empty(dependency));
}

//------------------------------------------------------------------------------
// Export
//------------------------------------------------------------------------------

void morva_delete_asgn_list(MORVA_ASGN_LIST* list) {
  if (!list)
    return;
  for (MORVA_ASGN_TYPE& record : *list)
    delete record.location;
  delete list;
}

MORVA_ASGN_LIST* MORVA_ELAB_INFO_CORE::export_assignment() {
  if (!m_asgn_list)
    return nullptr;
  // The caller gets a list of its own, as with the additional sources: the records (and
  // the locations they own) move when nobody else holds the list, and are copied, with
  // copies of their locations, when a copy of the context or a clone information does.
  MORVA_ASGN_LIST_PTR exported(new MORVA_ASGN_LIST);
  if (m_asgn_list.use_count() == 1) {
    exported->splice(exported->end(), *m_asgn_list);
  } else {
    for (MORVA_ASGN_TYPE record : *m_asgn_list) {
      std::unique_ptr<MSG_TEXT_LOCATION_SCHEMA> location(
          record.location ? new MSG_TEXT_LOCATION_SCHEMA(*record.location) : nullptr);
      record.location = location.get();
      exported->push_back(record);
      location.release(); // the exported list owns it now
    }
  }
  m_asgn_list.reset();
  return exported.release();
}

std::unique_ptr<MORVA_STRING_LIST> MORVA_ELAB_INFO_CORE::export_additional_source() {
  if (!m_additional_source_list)
    return nullptr;
  // The caller gets a list of its own; a clone information sharing the context's list
  // keeps its entries, so no list ever has two owners.
  std::unique_ptr<MORVA_STRING_LIST> exported;
  if (m_additional_source_list.use_count() == 1)
    exported = std::make_unique<MORVA_STRING_LIST>(std::move(*m_additional_source_list));
  else
    exported = std::make_unique<MORVA_STRING_LIST>(*m_additional_source_list);
  m_additional_source_list.reset();
  return exported;
}

bool MORVA_ELAB_INFO_CORE::has_additional_dependencies() const {
  return m_additional_dependency_list && !m_additional_dependency_list->empty();
}

MORVA_STRING_LIST::const_iterator
MORVA_ELAB_INFO_CORE::get_additional_dependencies_iter_begin() const {
  MORVA_ASSERT_TEXT(m_additional_dependency_list != nullptr,
                    "m_additional_dependency_list != NULL");
  return m_additional_dependency_list->cbegin();
}

MORVA_STRING_LIST::const_iterator
MORVA_ELAB_INFO_CORE::get_additional_dependencies_iter_end() const {
  MORVA_ASSERT_TEXT(m_additional_dependency_list != nullptr,
                    "m_additional_dependency_list != NULL");
  return m_additional_dependency_list->cend();
}

std::unordered_map<std::string, std::string>
MORVA_ELAB_INFO_CORE::get_kdb_file_partition_assignment_cache() const {
  return m_kdb_file_partition_assignment_cache;
}

void MORVA_ELAB_INFO_CORE::set_kdb_file_partition_assignment_cache(
    std::unordered_map<std::string, std::string> cache) {
  m_kdb_file_partition_assignment_cache = std::move(cache);
}

//------------------------------------------------------------------------------
// Read queries
//------------------------------------------------------------------------------

HDB_OPTION* MORVA_ELAB_INFO_CORE::get_assignment(ACF_VARIABLE_TYPE_ENUM setting) const {
  return HDB_OPTION::get_option(m_iname ? m_iname->get_section() : nullptr, setting, true,
                                OPTION_PROCESSING_FLAGS);
}

HDB_OPTION* MORVA_ELAB_INFO_CORE::get_global_assignment(ACF_SECTION_TYPE_ENUM section,
                                                        ACF_VARIABLE_TYPE_ENUM setting) const {
  HDB_NAMESPACE* action_pt_inst = facade().get_action_point_instance();
  MORVA_ASSERT(action_pt_inst != nullptr);
  return morva_find_global_option(action_pt_inst, section, setting);
}
