// The assignment cache, global assignments and assignment statements.
#include "gtn/gtn_asgn.h"

#include "gen/gen_text_util.h"

#include "acf/acf.h"

#include <cstdlib>
#include <strings.h>

namespace {
// Attachment slots of a database used by this layer.
const int ASGN_CACHE_SLOT = 1;
// Must differ from the cache slot: each slot's content is static_cast to its own type without a
// check.
const int DEFAULT_VALUES_SLOT = 2;

const char GLOBAL_COMMAND[] = "set_global_assignment";
const char INSTANCE_COMMAND[] = "set_instance_assignment";

/// The default values recorded for a database: (setting, value argument), in order.
struct DEFAULT_VALUES : DDM_DB_ATTACHMENT {
  // Order matters, because gtn_get_global_asgn_info takes the last match. The arguments are raw
  // pointers that this attachment does not delete.
  std::vector<std::pair<ACF_VARIABLE_TYPE_ENUM, DDM_CONSTRAINT_ARG*>> values;
};

/// The cache slot holds the cache with the manager's generation it was built for.
struct CACHE_HOLDER : DDM_DB_ATTACHMENT {
  // Building the holder scans the whole database tree, since the cache constructor does that work.
  CACHE_HOLDER(const DDM_DB* db, int generation) : cache(db), generation(generation) {}
  GTN_ASGN_CACHE cache;
  int generation;
};

// Reads the setting from the "-name" argument; a statement without one yields
// ACF_VARIABLE_TYPE_NONE.
ACF_VARIABLE_TYPE_ENUM variable_of(const DDM_CONSTRAINT_STMT* stmt) {
  DDM_CONSTRAINT_ARG* name = stmt->find_arg("-name");
  return name ? acf_user_name_to_variable_type(name->get_value_as_string().c_str())
              : ACF_VARIABLE_TYPE_NONE;
}

GTN_CONSTRAINT_STMT* as_gtn(DDM_CONSTRAINT_STMT* stmt) {
  return static_cast<GTN_CONSTRAINT_STMT*>(stmt); // every statement is made as one
}

template <typename VISIT>
void for_each_stmt(const DDM_DB* db, VISIT visit) {
  // Lets callers pass a null database, which simply visits nothing.
  if (!db)
    return;
  // A database's own statements come before those of its leaves, and the leaves follow depth
  // first. Callers that collect into a list inherit this order.
  for (DDM_CONSTRAINT_STMT* stmt : db->get_constraint_stmts())
    visit(as_gtn(stmt));
  for (const DDM_DB* leaf : db->get_leaf_dbs())
    for_each_stmt(leaf, visit);
}

// Shared by the functions that create assignments: it adds "-name" and "value", and the caller
// then appends what sets its kind apart, such as "-to" or "-entity". The database must not be
// null, as it is used unchecked.
GTN_CONSTRAINT_STMT* make_assignment_stmt(DDM_DB* db, const char* command,
                                          ACF_VARIABLE_TYPE_ENUM variable, const std::string& value,
                                          const std::string& file, int line) {
  GTN_CONSTRAINT_STMT* stmt = db->create_constraint_stmt(command, file, line);
  // A code the settings catalogue does not know has no name: the argument stays empty.
  const char* name = acf_get_variable_user_name(variable);
  stmt->add_string_arg("-name", name ? name : "");
  stmt->add_string_arg("value", value);
  return stmt;
}
} // namespace

//------------------------------------------------------------------------------
// GTN_ASGN_CACHE
//------------------------------------------------------------------------------

const GTN_ASGN_CACHE::ASGN_INFOS GTN_ASGN_CACHE::m_empty_infos;

// An assignment whose statement has no "value" argument carries a null m_value; the getters then
// answer with an empty text, false or 0.
std::string GTN_ASGN_CACHE::ASGN_INFO::get_string_value() const {
  return m_value ? m_value->get_value_as_string() : std::string();
}

bool GTN_ASGN_CACHE::ASGN_INFO::get_bool_value() const {
  return m_value && m_value->get_bool_value();
}

int GTN_ASGN_CACHE::ASGN_INFO::get_int_value() const {
  return m_value ? m_value->get_int_value() : 0;
}

// Goes through the integer value, so a missing argument reads as the enumerator with value 0.
ACF_ENUM_VALUE_ENUM GTN_ASGN_CACHE::ASGN_INFO::get_enum_value() const {
  return static_cast<ACF_ENUM_VALUE_ENUM>(get_int_value());
}

const GTN_ASGN_CACHE::ASGN_INFOS&
GTN_ASGN_CACHE::VARIABLE_ASGNS::get_entity_assignments(const std::string& name) const {
  auto found = m_by_entity.find(name);
  // A miss returns the shared empty list, so the reference is valid either way and nothing is
  // inserted into the map.
  return found == m_by_entity.end() ? m_empty_infos : found->second;
}

const GTN_ASGN_CACHE::ASGN_INFOS&
GTN_ASGN_CACHE::VARIABLE_ASGNS::get_lc_entity_assignments(const std::string& lc_name) const {
  auto found = m_by_lc_entity.find(lc_name);
  return found == m_by_lc_entity.end() ? m_empty_infos : found->second;
}

// Takes a snapshot of the entity assignments in the tree; statements created later are not in it
// until the cache is rebuilt.
GTN_ASGN_CACHE::GTN_ASGN_CACHE(const DDM_DB* db) {
  for_each_stmt(db, [this](GTN_CONSTRAINT_STMT* stmt) {
    DDM_CONSTRAINT_ARG* entity = stmt->find_arg("-entity");
    // Only instance assignments that carry "-entity" are kept; those aimed at a path with "-to"
    // alone are passed over.
    if (stmt->get_command() != INSTANCE_COMMAND || !entity)
      return;
    ACF_VARIABLE_TYPE_ENUM variable = variable_of(stmt);
    ASGN_INFO info(stmt, variable, stmt->find_arg("value"));
    VARIABLE_ASGNS& asgns = m_by_variable[variable];
    // Each assignment is filed twice, under the exact and the lower-cased name. With entities
    // "Top" and "TOP", an exact lookup finds one list each, while the lower-case lookup of "top"
    // finds both assignments in one list.
    asgns.m_by_entity[entity->get_value_as_string()].push_back(info);
    asgns.m_by_lc_entity[gen_ascii_lower_copy(entity->get_value_as_string())].push_back(info);
  });
}

const GTN_ASGN_CACHE::VARIABLE_ASGNS&
GTN_ASGN_CACHE::get_assignments_for_variable(ACF_VARIABLE_TYPE_ENUM variable) const {
  static const VARIABLE_ASGNS none;
  auto found = m_by_variable.find(variable);
  return found == m_by_variable.end() ? none : found->second;
}

//------------------------------------------------------------------------------
// GTN_ASGN_MANAGER
//------------------------------------------------------------------------------

GTN_ASGN_MANAGER& GTN_ASGN_MANAGER::get() {
  static GTN_ASGN_MANAGER instance;
  return instance;
}

// Builds the cache on first use and again after clear(). The database must not be null. The
// returned reference lasts only until a rebuild, because the new holder replaces and destroys the
// old one.
GTN_ASGN_CACHE& GTN_ASGN_MANAGER::get_asgn_cache(DDM_DB* db) {
  std::unique_ptr<DDM_DB_ATTACHMENT>& slot = db->attachment_slot(ASGN_CACHE_SLOT);
  auto* holder = static_cast<CACHE_HOLDER*>(slot.get());
  // A holder built at generation 0 no longer matches once clear() has raised the counter to 1, so
  // it is rebuilt here.
  if (!holder || holder->generation != m_generation) {
    slot = std::make_unique<CACHE_HOLDER>(db, m_generation);
    holder = static_cast<CACHE_HOLDER*>(slot.get());
  }
  return holder->cache;
}

void GTN_ASGN_MANAGER::clear() {
  // Makes the caches of all databases stale at once without visiting them; each is replaced when
  // it is next requested.
  ++m_generation;
}

GTN_CONSTRAINT_STMT* GTN_ASGN_MANAGER::create_source_assignment(
    DDM_MODULE* module, DDM_CONSTRAINT_COLLECTION*, const std::string& target_path,
    ACF_VARIABLE_TYPE_ENUM variable, const std::string& value, const std::string& file, int line) {
  // Callers must expect null: for a missing module, a module without a database, or while m_refuse
  // is set.
  if (!module || !module->get_db() || m_refuse)
    return nullptr;
  GTN_CONSTRAINT_STMT* stmt =
      make_assignment_stmt(module->get_db(), INSTANCE_COMMAND, variable, value, file, line);
  stmt->add_string_arg("-to", target_path);
  // The path is stored both as the "-to" argument and as the target; here the target is tied to
  // the module, whereas create_instance_assignment passes none.
  stmt->set_target(module, nullptr, target_path);
  return stmt;
}

GTN_CONSTRAINT_STMT* GTN_ASGN_MANAGER::create_instance_assignment(DDM_DB* db,
                                                                  DDM_CONSTRAINT_COLLECTION*,
                                                                  const std::string& target_path,
                                                                  ACF_VARIABLE_TYPE_ENUM variable,
                                                                  const std::string& value) {
  if (!db || m_refuse)
    return nullptr;
  GTN_CONSTRAINT_STMT* stmt = make_assignment_stmt(db, INSTANCE_COMMAND, variable, value, "", 0);
  stmt->add_string_arg("-to", target_path);
  stmt->set_target(nullptr, nullptr, target_path);
  return stmt;
}

//------------------------------------------------------------------------------
// Global assignments
//------------------------------------------------------------------------------

std::vector<GTN_ASGN_CACHE::ASGN_INFO> gtn_get_global_asgn_infos(const DDM_DB* db,
                                                                 ACF_VARIABLE_TYPE_ENUM variable) {
  std::vector<GTN_ASGN_CACHE::ASGN_INFO> infos;
  if (!db)
    return infos;
  // The const_cast is needed to call attachment_slot; the slot is only read here, and when empty
  // there are no defaults to add.
  auto& slot = const_cast<DDM_DB*>(db)->attachment_slot(DEFAULT_VALUES_SLOT);
  if (auto* defaults = static_cast<DEFAULT_VALUES*>(slot.get()))
    for (const auto& entry : defaults->values)
      if (entry.first == variable)
        infos.emplace_back(nullptr, variable, entry.second);
  for_each_stmt(db, [&](GTN_CONSTRAINT_STMT* stmt) {
    // A global statement that also names an entity is not counted as global.
    if (stmt->get_command() == GLOBAL_COMMAND && !stmt->find_arg("-entity") &&
        variable_of(stmt) == variable)
      infos.emplace_back(stmt, variable, stmt->find_arg("value"));
  });
  return infos;
}

boost::optional<GTN_ASGN_CACHE::ASGN_INFO>
gtn_get_global_asgn_info(const DDM_DB* db, ACF_VARIABLE_TYPE_ENUM variable) {
  std::vector<GTN_ASGN_CACHE::ASGN_INFO> infos = gtn_get_global_asgn_infos(db, variable);
  if (infos.empty())
    return boost::none;
  return infos.back(); // statements come after defaults, the last made wins
}

void gtn_apply_constraint_stmts_on_hierarchy_tree(DDM_DB&,
                                                  const std::list<GTN_CONSTRAINT_STMT*>& stmts) {
  for (GTN_CONSTRAINT_STMT* stmt : stmts)
    if (stmt)
      stmt->note_applied();
}

// Records the application on both sides, the instance and the statement. With either one missing
// it changes nothing and returns false.
bool GTN::UTILS::do_apply_constraint_stmt(DDM_UNFOLDED_INSTANCE* instance,
                                          GTN_CONSTRAINT_STMT* stmt, DDM_CONSTRAINT_MATCH_TYPE) {
  if (!instance || !stmt)
    return false;
  instance->note_applied(stmt);
  stmt->note_applied();
  return true;
}

//------------------------------------------------------------------------------
// Construction API
//------------------------------------------------------------------------------

GTN_CONSTRAINT_STMT* gtn_add_global_assignment(DDM_DB* db, ACF_VARIABLE_TYPE_ENUM variable,
                                               const std::string& value, const std::string& file,
                                               int line, bool is_default) {
  GTN_CONSTRAINT_STMT* stmt = make_assignment_stmt(db, GLOBAL_COMMAND, variable, value, file, line);
  // The flag only marks the statement: it still counts as a statement in the lookups, unlike a
  // value from gtn_add_global_default_value.
  if (is_default)
    stmt->set_flag(9);
  return stmt;
}

GTN_CONSTRAINT_STMT* gtn_add_entity_assignment(DDM_DB* db, const std::string& entity,
                                               ACF_VARIABLE_TYPE_ENUM variable,
                                               const std::string& value, const std::string& file,
                                               int line) {
  GTN_CONSTRAINT_STMT* stmt =
      make_assignment_stmt(db, INSTANCE_COMMAND, variable, value, file, line);
  // This argument is what makes the GTN_ASGN_CACHE constructor pick the statement up.
  stmt->add_string_arg("-entity", entity);
  return stmt;
}

void gtn_add_global_default_value(DDM_DB* db, ACF_VARIABLE_TYPE_ENUM variable,
                                  const std::string& value) {
  auto& slot = db->attachment_slot(DEFAULT_VALUES_SLOT);
  if (!slot)
    slot = std::make_unique<DEFAULT_VALUES>();
  // Appends without replacing: after "ON" and then "OFF" for one setting both stay listed, and
  // "OFF" is the later one.
  static_cast<DEFAULT_VALUES*>(slot.get())
      ->values.emplace_back(variable, DDM_CONSTRAINT_ARG::allocate_string_arg(db, "value", value));
}
