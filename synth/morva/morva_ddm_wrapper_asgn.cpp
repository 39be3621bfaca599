// The facade's global, entity and instance assignments in both flows, and the device
// queries built on them.
#include "morva_ddm_wrapper_internal.h"

#include "acf/acf.h"
#include "gen/gen_string.h"
#include "gtn/gtn_managers.h"
#include "kcu/kcu_facade_util.h"
#include "morva_msgs.h"

// Reads and writes assignments through one of two back ends: constraint statements in a DDM
// database, or options and assignments reached from the HDB namespace. A getter picks the back end
// first, looks the variable up there and hands back the caller's default when nothing is set.
// Global writes insist on the DDM flow, build a statement completely and only then, on request,
// apply it to the hierarchy. New assignments on a module or instance choose the back end by the
// kind of netlist node instead. The device and family queries reuse the global getters in their
// DDM or SAS branches and otherwise ask the HDB chip or the facade.
MORVA_UNIT_REGISTRATION()

namespace {
const ACF_SECTION_TYPE_ENUM ENTITY_SECTION = ACF_SECTION_TYPE_SOURCE_COMPONENT; // kind 39
// The same index is tested on DDM statements and on HDB assignments, so a change here affects both
// back ends at once.
const int DEFAULT_VALUE_FLAG = 9;
// Like the flag above, this index is shared: it is set on DDM statements and on HDB assignments
// alike.
const int FRONT_END_FLAG = 5;
const char GLOBAL_COMMAND[] = "set_global_assignment";

/// The compiler facade's current namespace, or null when there is no facade.
HDB_NAMESPACE* current_namespace() {
  CMP_FACADE* facade = KCU_FACADE_UTIL::get_instance()->get_facade();
  return facade ? facade->get_current_namespace() : nullptr;
}

/// The origin of a DDM assignment: "<file>:<line>" of its statement ("" without one).
std::string ddm_origin(const GTN_ASGN_CACHE::ASGN_INFO& info) {
  const GTN_CONSTRAINT_STMT* stmt = info.get_stmt();
  return stmt ? stmt->get_file_name() + ":" + std::to_string(stmt->get_file_lineno()) : "";
}

/// The effective global DDM assignment of `variable`, if any.
boost::optional<GTN_ASGN_CACHE::ASGN_INFO> ddm_global(ACF_VARIABLE_TYPE_ENUM variable) {
  return gtn_get_global_asgn_info(MORVA_DDM_WRAPPER::get_ddm_db(), variable);
}

/// The lower-case copy of `text` (ASCII letters only).
std::string lower_case(std::string text) {
  // Works in place on the by-value parameter, so the caller's string keeps its case.
  gen_tolower(&text[0]);
  return text;
}

/// The first chip's device of the current namespace; reports the missing chip or device.
HDB_DEVICE* first_chip_device() {
  HDB_NAMESPACE* ns = current_namespace();
  // The order of the tests matters: the namespace is checked before its chips are asked for, and
  // an empty chip range gives null instead of dereferencing the end iterator. Both cases then end
  // in the one assertion below.
  HDB_CHIP* hdb_chip = ns && ns->begin_chip() != ns->end_chip() ? *ns->begin_chip() : nullptr;
  MORVA_DDM_ASSERT(hdb_chip != 0, "hdb_chip != 0");
  HDB_DEVICE* device = hdb_chip->get_device();
  MORVA_DDM_ASSERT(device, "device");
  return device;
}

/// Applies one new global statement to the hierarchy of `db`.
void apply_on_tree(DDM_DB* db, GTN_CONSTRAINT_STMT* stmt) {
  // The hierarchy call takes a list, so the single statement is wrapped in one. The statement
  // should be complete by now, which is why callers add arguments, properties and flags first.
  gtn_apply_constraint_stmts_on_hierarchy_tree(*db, std::list<GTN_CONSTRAINT_STMT*>{stmt});
}

/// A new "set_global_assignment -name <variable>" statement of the DDM database.
GTN_CONSTRAINT_STMT* new_global_stmt(DDM_DB* db, ACF_VARIABLE_TYPE_ENUM variable) {
  GTN_CONSTRAINT_STMT* stmt = GTN_CONSTRAINT_STMT_MANAGER::get().create(db, GLOBAL_COMMAND, "", 0);
  MORVA_DDM_ASSERT(stmt, "stmt");
  // A settings model that knows no name for the code gives null: the argument stays empty.
  const char* name = acf_get_variable_user_name(variable);
  stmt->add_string_arg("-name", name ? name : "");
  // The statement has only its name argument at this point; each caller adds the "value" argument
  // itself, because its type differs between the bool and string writers.
  return stmt;
}
} // namespace

//------------------------------------------------------------------------------
// HDB global lookups
//------------------------------------------------------------------------------

HDB_OPTION* morva_get_global_hdb_assignment(ACF_SECTION_TYPE_ENUM section,
                                            ACF_VARIABLE_TYPE_ENUM variable) {
  CMP_FACADE* facade = KCU_FACADE_UTIL::get_instance()->get_facade();
  // A missing facade or namespace counts as "not set", so the single-value getters fall back to
  // their default instead of asserting.
  if (!facade)
    return nullptr;
  HDB_NAMESPACE* ns = facade->get_current_namespace();
  if (!ns)
    return nullptr;
  // Without a section the namespace itself is asked for the option. With one, the section has to
  // exist first, and its absence also means "not set".
  if (section == ACF_SECTION_TYPE_NONE)
    return ns->get_option(variable, "");
  HDB_SECTION* found = ns->find_section(section, "");
  if (!found)
    return nullptr;
  return HDB_OPTION::get_option(found, variable, true, HDB_OPTION::PROCESSING_THIS_SECTION_ONLY);
}

void morva_get_global_hdb_multi_assignment(ACF_VARIABLE_TYPE_ENUM variable,
                                           std::list<HDB_OPTION*>& out) {
  CMP_FACADE* facade = KCU_FACADE_UTIL::get_instance()->get_facade();
  // Stricter than the single lookup: a missing facade or namespace is an assertion here, not an
  // empty result, so callers must have both in the HDB flow.
  MORVA_DDM_ASSERT(facade, "facade");
  HDB_NAMESPACE* ns = facade->get_current_namespace();
  MORVA_DDM_ASSERT(ns, "ns");
  ns->get_options(variable, out);
}

//------------------------------------------------------------------------------
// Global getters
//------------------------------------------------------------------------------

namespace {
/// A typed global read: the effective DDM assignment or the HDB option, else `value`.
template <typename T>
T read_global(ACF_VARIABLE_TYPE_ENUM variable, T value, ACF_SECTION_TYPE_ENUM section,
              T (GTN_ASGN_CACHE::ASGN_INFO::*ddm_read)() const, T (HDB_OPTION::*hdb_read)() const) {
  // The section plays no part in the DDM flow; it only steers the HDB lookup. T is deduced from
  // the default and from both member pointers, so the two back ends must offer getters of exactly
  // the same type.
  if (MORVA_DDM_WRAPPER::is_ddm_flow()) {
    auto info = ddm_global(variable);
    return info ? ((*info).*ddm_read)() : value;
  }
  HDB_OPTION* option = morva_get_global_hdb_assignment(section, variable);
  // Only a missing option selects the default, not a particular stored value: with a default of 4,
  // an option holding 0 yields 0, and no option yields 4.
  return option ? (option->*hdb_read)() : value;
}
} // namespace

bool MORVA_DDM_WRAPPER::get_global_bool_assignment(ACF_VARIABLE_TYPE_ENUM variable, bool value,
                                                   ACF_SECTION_TYPE_ENUM section) {
  return read_global(variable, value, section, &GTN_ASGN_CACHE::ASGN_INFO::get_bool_value,
                     &HDB_OPTION::get_bool_value);
}

int MORVA_DDM_WRAPPER::get_global_int_assignment(ACF_VARIABLE_TYPE_ENUM variable, int value,
                                                 ACF_SECTION_TYPE_ENUM section) {
  return read_global(variable, value, section, &GTN_ASGN_CACHE::ASGN_INFO::get_int_value,
                     &HDB_OPTION::get_int_value);
}

ACF_ENUM_VALUE_ENUM MORVA_DDM_WRAPPER::get_global_enum_assignment(ACF_VARIABLE_TYPE_ENUM variable,
                                                                  ACF_ENUM_VALUE_ENUM value,
                                                                  ACF_SECTION_TYPE_ENUM section) {
  return read_global(variable, value, section, &GTN_ASGN_CACHE::ASGN_INFO::get_enum_value,
                     &HDB_OPTION::get_enum_value);
}

std::string MORVA_DDM_WRAPPER::get_global_string_assignment(ACF_VARIABLE_TYPE_ENUM variable,
                                                            std::string value,
                                                            ACF_SECTION_TYPE_ENUM section) {
  // This test comes before the flow test, so a DDM database held by CDB_SNAW wins over the
  // wrapper's own. Once this branch is taken the search ends here: a variable missing from that
  // database gives the default and neither of the later lookups is tried.
  if (CDB_SNAW::is_ddm() && CDB_SNAW::get_ddm_db()) {
    auto info = gtn_get_global_asgn_info(CDB_SNAW::get_ddm_db(), variable);
    return info ? info->get_string_value() : value;
  }
  if (is_ddm_flow()) {
    auto info = ddm_global(variable);
    return info ? info->get_string_value() : value;
  }
  HDB_OPTION* option = morva_get_global_hdb_assignment(section, variable);
  return option ? option->get_string_value() : value;
}

std::string MORVA_DDM_WRAPPER::get_global_assignment_as_string(ACF_VARIABLE_TYPE_ENUM variable,
                                                               std::string value,
                                                               ACF_SECTION_TYPE_ENUM section) {
  // Outside the DDM flow the plain string getter does the work, and it may still read the database
  // of CDB_SNAW before it turns to HDB.
  if (!is_ddm_flow())
    return get_global_string_assignment(variable, value, section);
  auto info = ddm_global(variable);
  // A statement without value argument has no text to give.
  DDM_CONSTRAINT_ARG* value_arg = info ? info->get_cached_arg(0) : nullptr;
  // The text comes from the first cached argument, not from the typed string getter used
  // elsewhere. The default covers two cases, no assignment and an assignment without that
  // argument.
  return value_arg ? value_arg->get_value_as_string() : value;
}

bool MORVA_DDM_WRAPPER::is_global_assignment_default_value(ACF_VARIABLE_TYPE_ENUM variable,
                                                           ACF_SECTION_TYPE_ENUM section) {
  if (is_ddm_flow()) {
    auto info = ddm_global(variable);
    // A variable nobody has assigned counts as being at its default, in both flows.
    if (!info)
      return true;
    GTN_CONSTRAINT_STMT* stmt = info->get_stmt();
    MORVA_DDM_ASSERT(stmt, "stmt");
    // The answer rests on the flag, not on comparing values: a statement that spells out the
    // default value but lacks the flag is reported as not default.
    return stmt->test_flag(DEFAULT_VALUE_FLAG);
  }
  HDB_OPTION* option = morva_get_global_hdb_assignment(section, variable);
  if (!option)
    return true;
  return option->get_assignment()->test_flag(DEFAULT_VALUE_FLAG, nullptr);
}

void MORVA_DDM_WRAPPER::get_global_multi_string_assignment(ACF_VARIABLE_TYPE_ENUM variable,
                                                           std::vector<std::string>& out) {
  // Values are appended, so whatever the caller already has in the vector stays. Repeated values
  // are kept as separate entries, and no assignment means nothing is added.
  if (is_ddm_flow()) {
    for (const auto& info : gtn_get_global_asgn_infos(get_ddm_db(), variable))
      out.push_back(info.get_string_value());
    return;
  }
  std::list<HDB_OPTION*> options;
  morva_get_global_hdb_multi_assignment(variable, options);
  for (HDB_OPTION* option : options)
    out.push_back(option->get_string_value());
}

void MORVA_DDM_WRAPPER::get_global_multi_string_assignment_to_origin_map(
    ACF_VARIABLE_TYPE_ENUM variable, std::vector<std::pair<std::string, std::string>>& out) {
  // Despite the name, the result is a vector of value and origin pairs, so one value assigned in
  // two places gives two entries, each with its own origin.
  if (is_ddm_flow()) {
    for (const auto& info : gtn_get_global_asgn_infos(get_ddm_db(), variable))
      out.emplace_back(info.get_string_value(), ddm_origin(info));
    return;
  }
  std::list<HDB_OPTION*> options;
  morva_get_global_hdb_multi_assignment(variable, options);
  for (HDB_OPTION* option : options)
    out.emplace_back(option->get_string_value(), option->get_assignment()->get_info_origin_str());
}

//------------------------------------------------------------------------------
// Entity assignments
//------------------------------------------------------------------------------

const MORVA_DDM_WRAPPER::ASGN_INFOS& MORVA_DDM_WRAPPER::get_asgn_infos_for_entity_assignment(
    ACF_VARIABLE_TYPE_ENUM variable, const std::string& entity, bool case_sensitive) {
  // Entity lookups go through the wrapper's design handle, whereas the global ones use
  // get_ddm_db().
  DMS_DESIGN_HANDLE design = m_dms_design;
  // The result is a reference, so the cache's static empty list is returned when there is no
  // usable design. Callers then see "no assignments" and need no separate check.
  if (!design.is_valid() || !design.ddm_db_available())
    return GTN_ASGN_CACHE::m_empty_infos;
  const GTN_ASGN_CACHE::VARIABLE_ASGNS& asgns = GTN_ASGN_MANAGER::get()
                                                    .get_asgn_cache(design.get_ddm_db())
                                                    .get_assignments_for_variable(variable);
  const ASGN_INFOS& infos = asgns.get_entity_assignments(entity);
  // The exact spelling is tried first, and the lower-case index only when that finds nothing. For
  // "Top" with case_sensitive false, assignments under "Top" are returned alone if there are any;
  // otherwise "top" is looked up in the lower-case index.
  if (infos.empty() && !case_sensitive)
    return asgns.get_lc_entity_assignments(lower_case(entity));
  return infos;
}

namespace {
/// The assignment container of the entity's section of kind 39, or null.
HDB_ASGN_CONTAINER* hdb_entity_assignments(HDB_SOURCE_COMPONENT* component) {
  // Accepts a null component, so callers can pass the result of the component lookup straight in.
  // An unknown entity and an entity without the section both come out as null.
  HDB_SECTION* section = component ? component->find_section(ENTITY_SECTION, "") : nullptr;
  return section ? section->get_asgn_container() : nullptr;
}
} // namespace

bool MORVA_DDM_WRAPPER::entity_has_string_assignment(ACF_VARIABLE_TYPE_ENUM variable,
                                                     const std::string& entity, bool case_sensitive,
                                                     HDB_NAMESPACE* ns) {
  if (is_ddm_flow())
    return !get_asgn_infos_for_entity_assignment(variable, entity, case_sensitive).empty();
  // The namespace is needed only from here on; in the DDM flow it is not looked at and may be
  // null.
  MORVA_DDM_ASSERT(ns, "ns");
  HDB_ASGN_CONTAINER* container =
      hdb_entity_assignments(get_src_component_from_entity_name(entity, case_sensitive, ns));
  if (!container)
    return false;
  std::list<HDB_ASSIGNMENT*> assignments;
  container->find_assignment(variable, assignments);
  return !assignments.empty();
}

std::string MORVA_DDM_WRAPPER::get_entity_string_assignment(ACF_VARIABLE_TYPE_ENUM variable,
                                                            const std::string& entity,
                                                            bool case_sensitive, std::string value,
                                                            HDB_NAMESPACE* ns) {
  if (is_ddm_flow()) {
    const ASGN_INFOS& infos =
        get_asgn_infos_for_entity_assignment(variable, entity, case_sensitive);
    // When several assignments exist, the first in the list supplies the value.
    return infos.empty() ? value : infos.front().get_string_value();
  }
  MORVA_DDM_ASSERT(ns, "ns");
  HDB_ASGN_CONTAINER* container =
      hdb_entity_assignments(get_src_component_from_entity_name(entity, case_sensitive, ns));
  // Uses the overload that returns a single assignment, unlike the list overload used by the other
  // two entity queries.
  HDB_ASSIGNMENT* assignment = container ? container->find_assignment(variable) : nullptr;
  return assignment ? assignment->get_value_str(nullptr) : value;
}

void MORVA_DDM_WRAPPER::get_entity_string_assignments_and_origins(ACF_VARIABLE_TYPE_ENUM variable,
                                                                  const std::string& entity,
                                                                  bool case_sensitive,
                                                                  STRING_MAP& out,
                                                                  HDB_NAMESPACE* ns) {
  if (is_ddm_flow()) {
    // The map is keyed by value, so equal values collapse into one entry and the last origin
    // stays. The value "on" set at a.qsf:3 and then at a.qsf:7 leaves only "on" with "a.qsf:7".
    // Entries already in the map under other keys are kept.
    for (const auto& info : get_asgn_infos_for_entity_assignment(variable, entity, case_sensitive))
      out[info.get_string_value()] = ddm_origin(info);
    return;
  }
  MORVA_DDM_ASSERT(ns, "ns");
  HDB_ASGN_CONTAINER* container =
      hdb_entity_assignments(get_src_component_from_entity_name(entity, case_sensitive, ns));
  if (!container)
    return;
  std::list<HDB_ASSIGNMENT*> assignments;
  container->find_assignment(variable, assignments);
  // Same collapsing as in the DDM branch: a later assignment with an equal value overwrites the
  // origin stored before it.
  for (HDB_ASSIGNMENT* assignment : assignments)
    out[assignment->get_value_str(nullptr)] = assignment->get_origin_str();
}

//------------------------------------------------------------------------------
// Writes of the DDM flow
//------------------------------------------------------------------------------

void MORVA_DDM_WRAPPER::add_global_bool_assignment_with_properties(ACF_VARIABLE_TYPE_ENUM variable,
                                                                   bool value,
                                                                   const STRING_MAP& properties,
                                                                   bool apply) {
  // There is no HDB counterpart for this write, so callers must check the flow before calling.
  MORVA_DDM_ASSERT(is_ddm_flow(), "MORVA_DDM_WRAPPER::is_ddm_flow()");
  DDM_DB* db = get_ddm_db();
  GTN_CONSTRAINT_STMT* stmt = new_global_stmt(db, variable);
  stmt->add_bool_arg("value", value);
  // These become properties of the statement, not arguments of the command, in contrast to the
  // string writer below.
  for (const auto& property : properties)
    stmt->set_property(property.first, DDM_PROPERTY_VALUE(property.second));
  // Applied last, so that the value and all properties are on the statement when the hierarchy
  // sees it. With apply false the statement is created but not applied here.
  if (apply)
    apply_on_tree(db, stmt);
}

void MORVA_DDM_WRAPPER::add_global_string_assignment_with_arguments(ACF_VARIABLE_TYPE_ENUM variable,
                                                                    const std::string& value,
                                                                    const STRING_MAP& arguments,
                                                                    bool mark, bool apply) {
  MORVA_DDM_ASSERT(is_ddm_flow(), "MORVA_DDM_WRAPPER::is_ddm_flow()");
  DDM_DB* db = get_ddm_db();
  GTN_CONSTRAINT_STMT* stmt = new_global_stmt(db, variable);
  stmt->add_string_arg("value", value);
  // Each map key is used as the argument name as it stands, so the caller must include a leading
  // dash where the command expects one, as "-name" does.
  for (const auto& argument : arguments)
    stmt->add_string_arg(argument.first, argument.second);
  // The flag is set before the statement is applied, so the apply step works on a statement that
  // is already marked.
  if (mark)
    stmt->set_flag(FRONT_END_FLAG);
  if (apply)
    apply_on_tree(db, stmt);
}

void MORVA_DDM_WRAPPER::modify_existing_string_assignment_with_arguments(
    ACF_VARIABLE_TYPE_ENUM variable, const STRING_MAP& arguments) {
  MORVA_DDM_ASSERT(is_ddm_flow(), "MORVA_DDM_WRAPPER::is_ddm_flow()");
  DDM_DB* db = get_ddm_db();
  auto asgn_info_result = gtn_get_global_asgn_info(db, variable);
  // This only edits: the variable must already have an effective global assignment, and that
  // assignment must come from a statement. Nothing is created in its place.
  MORVA_DDM_ASSERT(asgn_info_result, "asgn_info_result");
  GTN_CONSTRAINT_STMT* stmt = asgn_info_result->get_stmt();
  MORVA_DDM_ASSERT(stmt, "stmt");
  for (const auto& argument : arguments) {
    // An argument already present has its value overwritten, a new one is added, and arguments the
    // map does not mention stay as they are. With {"value", name} from set_device_name, only the
    // value changes and the "-name" argument is untouched.
    if (auto existing = stmt->get_arg(argument.first))
      existing->set_string_value(argument.second);
    else
      stmt->add_constraint_arg(
          DDM_CONSTRAINT_ARG::allocate_string_arg(db, argument.first, argument.second));
  }
}

//------------------------------------------------------------------------------
// New assignments on modules and instances
//------------------------------------------------------------------------------

namespace {
/// The statement of a DDM target: on its module when it has one, else on its instance.
GTN_CONSTRAINT_STMT* create_ddm_assignment(const SNAW_NODE& target, const std::string& path,
                                           ACF_VARIABLE_TYPE_ENUM variable,
                                           const std::string& value) {
  // The module takes precedence, so a node that has both a module and an instance gets its
  // statement on the module. Only a node without a module reaches the instance branch.
  if (DDM_MODULE* module = CDB_SNAW::get_ddm_module(target)) {
    MORVA_DDM_ASSERT(module->get_db(), "ddm_db");
    GTN_CONSTRAINT_STMT* asgn = GTN_ASGN_MANAGER::get().create_source_assignment(
        module, nullptr, path, variable, value, "", 0);
    MORVA_DDM_ASSERT(asgn != nullptr, "asgn != nullptr");
    // Testing the level first avoids building the statement's text when this debug output is
    // switched off.
    if (msg_vdebug_is_enabled(MSG_D_LEVEL_2))
      msg_vdebug_impl(MSG_D_LEVEL_2, "Creating new assignment on DDM Module ({})",
                      asgn->to_string());
    return asgn;
  }
  DDM_INSTANCE* instance = CDB_SNAW::get_ddm_instance(target);
  // Reaching this point without an instance means the node is neither a DDM module nor a DDM
  // instance, which is a caller error.
  MORVA_DDM_ASSERT(instance, "Calling MORVA_DDM_WRAPPER::create_new_assignment for an "
                             "unsupported SNAW underlying type");
  MORVA_DDM_ASSERT(instance->get_db(), "ddm_db");
  GTN_CONSTRAINT_STMT* asgn = GTN_ASGN_MANAGER::get().create_instance_assignment(
      instance->get_db(), nullptr, path, variable, value);
  MORVA_DDM_ASSERT(asgn != nullptr, "asgn != nullptr");
  if (msg_vdebug_is_enabled(MSG_D_LEVEL_2))
    msg_vdebug_impl(MSG_D_LEVEL_2, "Creating new assignment on DDM Instance ({})",
                    asgn->to_string());
  return asgn;
}

/// Applies `asgn` to every unfolded instance of the target's instance; a module target
/// without instance has none, so nothing is applied.
void apply_on_unfolded_instances(const SNAW_NODE& target, GTN_CONSTRAINT_STMT* asgn) {
  DDM_INSTANCE* instance = CDB_SNAW::get_ddm_instance(target);
  if (!instance)
    return;
  // The same statement object is applied to each of the unfolded instances; no copy is made per
  // instance.
  for (DDM_UNFOLDED_INSTANCE* unfolded : instance->iter_unfolded_instances(false)) {
    if (msg_vdebug_is_enabled(MSG_D_LEVEL_2))
      msg_vdebug_impl(MSG_D_LEVEL_2, "Applying assignment {} on unfolded instance {}",
                      asgn->to_string(), unfolded->get_full_name(false, "|", "[%d:%d]"));
    GTN::UTILS::do_apply_constraint_stmt(unfolded, asgn, DDM_CONSTRAINT_MATCH_TYPE::TARGET);
  }
}

/// The assignment and option of an HDB target.
void create_hdb_assignment(const SNAW_NODE& target, const std::string& path,
                           ACF_SECTION_TYPE_ENUM section, ACF_VARIABLE_TYPE_ENUM variable,
                           const std::string& value, bool apply) {
  HDB_INSTANCE_NAME* n = CDB_SNAW::get_hdb_name(target);
  // A node that names no HDB instance has no namespace to write into.
  MORVA_DDM_ASSERT(n, "iname");
  HDB_CREATE_ASGN_INFO info;
  info.section = section;
  info.variable = variable;
  info.value = value;
  info.target = n;
  info.target_path = path;
  // The assignment is created on the source component of the namespace's root, not on the target's
  // own component. The target is identified only through the name and path stored in the info.
  HDB_SOURCE_COMPONENT* component = n->get_namespace()->get_root()->get_source_component();
  HDB_ASSIGNMENT* asgn = component ? component->create_assignment(info) : nullptr;
  // Catches two failures at once: a root without a source component and a creation that returned
  // nothing.
  MORVA_DDM_ASSERT(asgn != nullptr, "asgn != nullptr");
  asgn->set_flag(FRONT_END_FLAG, nullptr);
  // Without apply only the assignment exists. With it, an option is generated on the target name
  // as well, after the flag has been set on the assignment.
  if (apply) {
    HDB_OPTION* generated_option = asgn->create_option(n);
    MORVA_DDM_ASSERT(generated_option != nullptr, "generated_option != nullptr");
  }
}
} // namespace

void MORVA_DDM_WRAPPER::create_new_assignment(SNAW_NODE target, ACF_SECTION_TYPE_ENUM section,
                                              ACF_VARIABLE_TYPE_ENUM variable, std::string value,
                                              bool apply,
                                              std::vector<GTN_CONSTRAINT_STMT*>* created) {
  // Computed once before the branch, so both back ends and the final debug message use the same
  // path.
  std::string path = CDB_SNAW::get_short_hpath(target, 0);
  // The branch follows the netlist type behind the node, not is_ddm_flow(), because the target
  // must be resolved by the matching CDB_SNAW accessor. The section is used only in the HDB
  // branch.
  if (CDB_SNAW::is_ddm()) {
    GTN_CONSTRAINT_STMT* asgn = create_ddm_assignment(target, path, variable, value);
    asgn->set_flag(FRONT_END_FLAG);
    // The statement is flagged first, then applied, then handed to the caller, so whoever receives
    // it sees it in its finished state.
    if (apply)
      apply_on_unfolded_instances(target, asgn);
    // The list is optional and is filled only for DDM targets; for an HDB target it is left as it
    // was.
    if (created)
      created->push_back(asgn);
  } else {
    create_hdb_assignment(target, path, section, variable, value, apply);
  }
  msg_vdebug_impl(MSG_D_LEVEL_3, "Added string assignment on %s", path);
}

//------------------------------------------------------------------------------
// Device
//------------------------------------------------------------------------------

std::string MORVA_DDM_WRAPPER::get_device_name() {
  // The condition covers both DDM branches of get_global_string_assignment, so this call does not
  // fall through to the HDB options. Without a device assignment the result is an empty string,
  // whereas the HDB path below asserts when there is no chip or device.
  if (is_ddm_flow() || (CDB_SNAW::is_ddm() && CDB_SNAW::get_ddm_db()))
    return get_global_string_assignment(ACF_VARIABLE_TYPE_DEVICE, "", ACF_SECTION_TYPE_NONE);
  return first_chip_device()->get_name();
}

void MORVA_DDM_WRAPPER::set_device_name(const std::string& name) {
  if (is_ddm_flow()) {
    // Changes the existing device assignment in place, so one must already be there; otherwise the
    // called method asserts.
    modify_existing_string_assignment_with_arguments(ACF_VARIABLE_TYPE_DEVICE, {{"value", name}});
    return;
  }
  first_chip_device()->set_name(name);
}

DEV_FAMILY_ENUM MORVA_DDM_WRAPPER::get_base_family_enum() {
  // The family depends on the SAS flow test, not on the DDM one. The getter called here then
  // chooses its own back end.
  if (is_sas_flow()) {
    std::string text =
        get_global_assignment_as_string(ACF_VARIABLE_TYPE_FAMILY, "", ACF_SECTION_TYPE_NONE);
    // An empty text, which is also what a missing assignment gives, maps to the default family
    // without asking the family manager.
    return text.empty() ? DEV_FAMILY_DEFAULT : DEV_FAMILY_MANAGER().get_family_enum_by_string(text);
  }
  CMP_FACADE* facade = KCU_FACADE_UTIL::get_instance()->get_facade();
  // A missing facade gives the default family, so this query can be made before a facade exists.
  return facade ? facade->get_current_family() : DEV_FAMILY_DEFAULT;
}
