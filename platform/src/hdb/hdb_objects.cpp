// Source files, design units, options, assignments and sections of the hierarchy database.
#include "hdb/hdb_component.h"
#include "hdb/hdb_design_unit.h"
#include "hdb/hdb_file_dependencies.h"
#include "hdb/hdb_instance_name.h"
#include "hdb/hdb_section.h"
#include "hdb/hdb_source_file.h"

#include "gen/gen_file.h"

#include <cstdlib>
#include <strings.h>

//------------------------------------------------------------------------------
// HDB_SOURCE_FILE
//------------------------------------------------------------------------------

HDB_SOURCE_FILE::HDB_SOURCE_FILE(std::string fullpath, TYPE type)
    : m_fullpath(std::move(fullpath)), m_type(type), m_fio_type(hdb_type_to_fio_type(type)) {
  // Reads the member because the fullpath argument has already been moved from.
  m_unmodified = gen_get_relative_path_if_starts_with_project_dir(m_fullpath);
}

namespace {
struct TYPE_PAIR {
  HDB_SOURCE_FILE::TYPE hdb;
  FIO_FILE_TYPE fio;
};
// Both conversions search this table and take the first matching row, so a new type needs one row
// to work in both directions. A type without a row converts to the unknown value.
const TYPE_PAIR TYPE_PAIRS[] = {
    {HDB_SOURCE_FILE::TYPE_VERILOG, FIO_FILE_TYPE_VERILOG},
    {HDB_SOURCE_FILE::TYPE_SYSTEMVERILOG, FIO_FILE_TYPE_SYSTEMVERILOG},
    {HDB_SOURCE_FILE::TYPE_VHDL, FIO_FILE_TYPE_VHDL},
    {HDB_SOURCE_FILE::TYPE_HEADER, FIO_FILE_TYPE_HEADER},
    {HDB_SOURCE_FILE::TYPE_TCL, FIO_FILE_TYPE_TCL},
    {HDB_SOURCE_FILE::TYPE_SETTINGS, FIO_FILE_TYPE_SETTINGS_KSF},
};
} // namespace

HDB_SOURCE_FILE::TYPE HDB_SOURCE_FILE::fio_type_to_hdb_type(FIO_FILE_TYPE type) {
  for (const TYPE_PAIR& pair : TYPE_PAIRS)
    if (pair.fio == type)
      return pair.hdb;
  return TYPE_UNKNOWN;
}

FIO_FILE_TYPE HDB_SOURCE_FILE::hdb_type_to_fio_type(TYPE type) {
  for (const TYPE_PAIR& pair : TYPE_PAIRS)
    if (pair.hdb == type)
      return pair.fio;
  return FIO_FILE_TYPE_UNKNOWN;
}

// The output is written even when the path is empty; the return value tells the two cases apart.
bool HDB_SOURCE_FILE::get_fullpath(std::string* out) const {
  if (out)
    *out = m_fullpath;
  return !m_fullpath.empty();
}

void HDB_SOURCE_FILE::set_library(const char* library) {
  // The separate flag keeps a null library distinct from one whose name is the empty string.
  m_has_library = library != nullptr;
  m_library = library ? library : "";
}

// Copies the stored digest and does not compute one from the text.
void HDB_SOURCE_FILE::get_md5_digest(std::string* out) const {
  if (out)
    *out = m_md5;
}

// Passing null for out just tests for presence. The returned pointer refers to the stored string,
// so a later add_argument of the same kind can invalidate it.
bool HDB_SOURCE_FILE::get_argument_value(ACF_ARGUMENT_TYPE_ENUM kind, const char** out) const {
  auto found = m_arguments.find(kind);
  if (found == m_arguments.end())
    return false;
  if (out)
    *out = found->second.c_str();
  return true;
}

// A second value for the same kind replaces the first, while a null value is refused and leaves
// the old one alone.
bool HDB_SOURCE_FILE::add_argument(ACF_ARGUMENT_TYPE_ENUM kind, const char* value) {
  if (!value)
    return false;
  m_arguments[kind] = value;
  return true;
}

//------------------------------------------------------------------------------
// HDB_DESIGN_UNIT
//------------------------------------------------------------------------------

HDB_DESIGN_UNIT::HDB_DESIGN_UNIT(std::string name, std::string library, TYPE type)
    : m_name(std::move(name)), m_library(std::move(library)), m_type(type) {}

const char* HDB_DESIGN_UNIT::type_string(TYPE type) {
  switch (type) {
  case TYPE_ENTITY:
    return "entity";
  case TYPE_MODULE:
    return "module";
  case TYPE_PACKAGE:
    return "package";
  case TYPE_CONFIGURATION:
    return "configuration";
  case TYPE_INTERFACE:
    return "interface";
  default:
    return "unknown";
  }
}

// Builds its own location from the source, line and column, so the caller's object need not
// outlive the call. Null clears the location.
void HDB_DESIGN_UNIT::set_location(const MSG_LOCATION_SCHEMA* location) {
  if (!location) {
    m_location.reset();
    return;
  }
  m_location =
      std::make_unique<MSG_TEXT_LOCATION_SCHEMA>(location->get_unmodified_source()->get_string(),
                                                 location->get_line(), location->get_column());
}

//------------------------------------------------------------------------------
// HDB_OPTION
//------------------------------------------------------------------------------

HDB_OPTION::HDB_OPTION(ACF_VARIABLE_TYPE_ENUM variable, std::string value,
                       HDB_ASSIGNMENT* assignment)
    : m_variable(variable), m_value(std::move(value)), m_assignment(assignment) {}

// Searches from the given section up through its parents and stops at the nearest one that has the
// variable. If that section holds 1 and then 2, effective selects 2, the last added, and otherwise
// 1 is returned.
HDB_OPTION* HDB_OPTION::get_option(const HDB_SECTION* section, ACF_VARIABLE_TYPE_ENUM variable,
                                   bool effective, unsigned flags) {
  for (const HDB_SECTION* s = section; s; s = s->get_parent_section()) {
    std::list<HDB_OPTION*> options;
    s->get_options(variable, options);
    if (!options.empty())
      return effective ? options.back() : options.front();
    // Tested after the search, so the starting section is examined even when the parents are
    // excluded.
    if (flags & PROCESSING_THIS_SECTION_ONLY)
      break;
  }
  return nullptr;
}

// ON and TRUE match in any letter case, and 1 must match exactly. Other text, such as "yes" or an
// empty value, reads as false.
bool HDB_OPTION::get_bool_value() const {
  return strcasecmp(m_value.c_str(), "ON") == 0 || strcasecmp(m_value.c_str(), "TRUE") == 0 ||
         m_value == "1";
}

// Conversion stops at the first character that does not fit: "12ns" gives 12, and text without a
// leading number gives 0.
int HDB_OPTION::get_int_value() const {
  return static_cast<int>(std::strtol(m_value.c_str(), nullptr, 10));
}

// Expects the number of the enum value as text; a symbolic name would read as 0.
ACF_ENUM_VALUE_ENUM HDB_OPTION::get_enum_value() const {
  return static_cast<ACF_ENUM_VALUE_ENUM>(get_int_value());
}

//------------------------------------------------------------------------------
// HDB_ASSIGNMENT and HDB_ASGN_CONTAINER
//------------------------------------------------------------------------------

HDB_ASSIGNMENT::HDB_ASSIGNMENT(ACF_SECTION_TYPE_ENUM section, ACF_VARIABLE_TYPE_ENUM variable,
                               std::string value, std::string origin)
    : m_section(section), m_variable(variable), m_value(std::move(value)),
      m_origin(std::move(origin)) {}

HDB_ASSIGNMENT::~HDB_ASSIGNMENT() = default;

std::string HDB_ASSIGNMENT::get_value_str(const HDB_NAMESPACE*) const {
  return m_value;
}

std::string HDB_ASSIGNMENT::get_info_origin_str() const {
  // An assignment without a recorded origin reports itself as "default".
  return m_origin.empty() ? std::string("default") : m_origin;
}

// The flag is a bit number, not a mask: flag 3 tests the bit with value 8. The range check comes
// first because shifting a 32-bit value by a negative count or by 32 or more is undefined.
bool HDB_ASSIGNMENT::test_flag(int flag, const HDB_NAMESPACE*) const {
  return flag >= 0 && flag < 32 && (m_flags & (1u << flag)) != 0;
}

void HDB_ASSIGNMENT::set_flag(int flag, const HDB_NAMESPACE*) {
  // A number outside 0 to 31 is ignored without notice.
  if (flag >= 0 && flag < 32)
    m_flags |= 1u << flag;
}

void HDB_ASSIGNMENT::set_target(HDB_INSTANCE_NAME* target, std::string path) {
  m_target = target;
  m_target_path = std::move(path);
}

// The target's section owns the new option, which points back to this assignment. The option gets
// the value held now.
HDB_OPTION* HDB_ASSIGNMENT::create_option(HDB_INSTANCE_NAME* target) {
  if (!target)
    return nullptr;
  return target->get_section()->adopt_option(
      std::make_unique<HDB_OPTION>(m_variable, m_value, this));
}

// Searches backwards, so the most recently added assignment for the variable wins.
HDB_ASSIGNMENT* HDB_ASGN_CONTAINER::find_assignment(ACF_VARIABLE_TYPE_ENUM variable) const {
  for (auto it = m_assignments.rbegin(); it != m_assignments.rend(); ++it)
    if ((*it)->get_variable() == variable)
      return it->get();
  return nullptr;
}

// Appends all matches, oldest first, without clearing the list. The result reports matches from
// this call, not whether the list has content.
bool HDB_ASGN_CONTAINER::find_assignment(ACF_VARIABLE_TYPE_ENUM variable,
                                         std::list<HDB_ASSIGNMENT*>& out) const {
  bool found = false;
  for (const auto& assignment : m_assignments)
    if (assignment->get_variable() == variable) {
      out.push_back(assignment.get());
      found = true;
    }
  return found;
}

// Takes ownership. The returned pointer survives later additions, since only the unique_ptr can
// move, not the assignment.
HDB_ASSIGNMENT* HDB_ASGN_CONTAINER::add(std::unique_ptr<HDB_ASSIGNMENT> assignment) {
  m_assignments.push_back(std::move(assignment));
  return m_assignments.back().get();
}

//------------------------------------------------------------------------------
// HDB_SECTION
//------------------------------------------------------------------------------

HDB_SECTION::HDB_SECTION(ACF_SECTION_TYPE_ENUM kind, std::string name, HDB_SECTION* parent)
    : m_kind(kind), m_name(std::move(name)), m_parent(parent) {}

HDB_SECTION::~HDB_SECTION() = default;

// Looks at direct children only, and both kind and name must match.
HDB_SECTION* HDB_SECTION::find_section(ACF_SECTION_TYPE_ENUM kind, const std::string& name) const {
  for (const auto& section : m_sections)
    if (section->m_kind == kind && section->m_name == name)
      return section.get();
  return nullptr;
}

HDB_SECTION* HDB_SECTION::create_section(ACF_SECTION_TYPE_ENUM kind, const std::string& name) {
  if (HDB_SECTION* existing = find_section(kind, name))
    return existing;
  // Passing this as parent forms the chain that HDB_OPTION::get_option climbs.
  m_sections.push_back(std::make_unique<HDB_SECTION>(kind, name, this));
  return m_sections.back().get();
}

// Options are found by variable alone, so a non-empty name finds nothing. Among several, the last
// added is returned, and parent sections are not consulted.
HDB_OPTION* HDB_SECTION::get_option(ACF_VARIABLE_TYPE_ENUM variable,
                                    const std::string& name) const {
  if (!name.empty())
    return nullptr;
  for (auto it = m_options.rbegin(); it != m_options.rend(); ++it)
    if ((*it)->get_variable() == variable)
      return it->get();
  return nullptr;
}

// Oldest first is part of the contract: HDB_OPTION::get_option takes the front or back of this
// list as the first or last added option.
void HDB_SECTION::get_options(ACF_VARIABLE_TYPE_ENUM variable, std::list<HDB_OPTION*>& out) const {
  for (const auto& option : m_options)
    if (option->get_variable() == variable)
      out.push_back(option.get());
}

// Records the value twice, as an assignment that carries the origin and as the option that lookups
// read. The assignment comes first because the option needs its address.
HDB_OPTION* HDB_SECTION::add_option(ACF_VARIABLE_TYPE_ENUM variable, const std::string& value,
                                    const std::string& origin, bool is_default) {
  HDB_ASSIGNMENT* assignment =
      m_assignments.add(std::make_unique<HDB_ASSIGNMENT>(m_kind, variable, value, origin));
  // The flag goes on the assignment, so a reader of the option must follow its link to learn that
  // the value is a default.
  if (is_default)
    assignment->set_flag(HDB_ASSIGNMENT::FLAG_DEFAULT_VALUE, nullptr);
  return adopt_option(std::make_unique<HDB_OPTION>(variable, value, assignment));
}

// Takes ownership and places the option last, which makes it the effective one for its variable in
// this section.
HDB_OPTION* HDB_SECTION::adopt_option(std::unique_ptr<HDB_OPTION> option) {
  m_options.push_back(std::move(option));
  return m_options.back().get();
}

//------------------------------------------------------------------------------
// HDB_SOURCE_COMPONENT
//------------------------------------------------------------------------------

HDB_ASSIGNMENT* HDB_SOURCE_COMPONENT::create_assignment(const HDB_CREATE_ASGN_INFO& info) {
  // An assignment without a variable could not be looked up usefully, so none is created.
  if (info.variable == ACF_VARIABLE_TYPE_NONE)
    return nullptr;
  auto assignment =
      std::make_unique<HDB_ASSIGNMENT>(info.section, info.variable, info.value, "front end");
  // The target must be set before the next line moves the pointer away.
  assignment->set_target(info.target, info.target_path);
  return get_asgn_container()->add(std::move(assignment));
}

HDB_ASSIGNMENT* HDB_SOURCE_COMPONENT::add_entity_assignment(ACF_VARIABLE_TYPE_ENUM variable,
                                                            const std::string& value,
                                                            const std::string& origin) {
  // Entity assignments share one unnamed child section, created on first use. Only an assignment
  // is added, with no option, so option lookups do not see it.
  HDB_SECTION* section = create_section(ACF_SECTION_TYPE_SOURCE_COMPONENT, "");
  return section->get_asgn_container()->add(
      std::make_unique<HDB_ASSIGNMENT>(ACF_SECTION_TYPE_SOURCE_COMPONENT, variable, value, origin));
}

//------------------------------------------------------------------------------
// HDB_INSTANCE_NAME and HDB_FILE_DEPENDENCIES
//------------------------------------------------------------------------------

HDB_INSTANCE_NAME::HDB_INSTANCE_NAME(HDB_NAMESPACE* ns, HDB_INSTANCE_NAME* parent, std::string name,
                                     HDB_SOURCE_COMPONENT* component)
    : m_namespace(ns), m_parent(parent), m_name(std::move(name)), m_component(component) {}

// Joins the names from below the root down to this instance: u2 inside u1 gives "u1|u2". The root
// yields an empty string, which is why no bar precedes the first name.
std::string HDB_INSTANCE_NAME::get_short_hpath() const {
  if (!m_parent)
    return "";
  std::string parent_path = m_parent->get_short_hpath();
  return parent_path.empty() ? m_name : parent_path + "|" + m_name;
}

// Repeated additions of the same file are kept; the set filled by get_secure_tree_dependents
// merges them.
void HDB_FILE_DEPENDENCIES::add_dependency(HDB_INSTANCE_NAME* instance, HDB_SOURCE_FILE* file) {
  m_dependencies[instance].push_back(file);
}

// Gathers the files carrying either encryption flag for the instance and everything below it. The
// set is added to, not cleared, which lets the recursion share it.
void HDB_FILE_DEPENDENCIES::get_secure_tree_dependents(HDB_INSTANCE_NAME* instance,
                                                       std::set<HDB_SOURCE_FILE*>& out,
                                                       const void* filter) const {
  if (!instance)
    return;
  auto found = m_dependencies.find(instance);
  // An instance with no recorded files does not end the walk, because its children may have some.
  if (found != m_dependencies.end())
    for (HDB_SOURCE_FILE* file : found->second)
      if (file->test_flag(HDB_SOURCE_FILE::FLAG_ENCRYPTED) ||
          file->test_flag(HDB_SOURCE_FILE::FLAG_ENCRYPTED_IP))
        out.insert(file);
  for (HDB_INSTANCE_NAME* child : instance->get_children())
    get_secure_tree_dependents(child, out, filter);
}
