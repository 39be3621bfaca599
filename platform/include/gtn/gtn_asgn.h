//------------------------------------------------------------------------------
// gtn_asgn.h
// Assignments of the generic-netlist layer: the assignment cache, the effective global
// assignments, the creation and application of assignment statements.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "gtn/gtn_objects.h"

#include <boost/optional.hpp>

#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

/// How statements read as assignments (meanings of the stand-in):
/// - global assignment: command "set_global_assignment" without a "-entity" argument;
/// - entity assignment: command "set_instance_assignment" with a "-entity" argument;
/// the setting is the "-name" argument read through acf_user_name_to_variable_type (acf/acf.h), the
/// value the "value" argument. Among the global assignments of one setting the effective
/// one is the last made statement; without statements, the last default value recorded
/// with gtn_add_global_default_value.

/// The assignment cache of one database: per setting, the entity assignments by entity.
class PLATFORM_API GTN_ASGN_CACHE : public DDM_DB_ATTACHMENT {
public:
  /// One assignment: its statement (null for a recorded default value) and its setting.
  class PLATFORM_API ASGN_INFO {
  public:
    ASGN_INFO(GTN_CONSTRAINT_STMT* stmt, ACF_VARIABLE_TYPE_ENUM variable, DDM_CONSTRAINT_ARG* value)
        : m_stmt(stmt), m_variable(variable), m_value(value) {}

    GTN_CONSTRAINT_STMT* get_stmt() const { return m_stmt; }
    ACF_VARIABLE_TYPE_ENUM get_variable() const { return m_variable; }
    /// Argument 0 is the value argument; other numbers and a missing value give null.
    DDM_CONSTRAINT_ARG* get_cached_arg(int index) const { return index == 0 ? m_value : nullptr; }
    /// Typed reads of the value text ("" without value): Boolean "ON", "TRUE" or "1";
    /// integers and enumeration values the decimal number at the start.
    std::string get_string_value() const;
    bool get_bool_value() const;
    int get_int_value() const;
    ACF_ENUM_VALUE_ENUM get_enum_value() const;

  private:
    GTN_CONSTRAINT_STMT* m_stmt;
    ACF_VARIABLE_TYPE_ENUM m_variable;
    DDM_CONSTRAINT_ARG* m_value;
  };
  using ASGN_INFOS = std::vector<ASGN_INFO>;

  /// The entity assignments of one setting.
  class PLATFORM_API VARIABLE_ASGNS {
  public:
    /// The assignments of entity `name` (exact), in statement order; m_empty_infos when none.
    const ASGN_INFOS& get_entity_assignments(const std::string& name) const;
    /// The assignments of the entity whose lower-cased name is `lc_name`.
    const ASGN_INFOS& get_lc_entity_assignments(const std::string& lc_name) const;

  private:
    friend class GTN_ASGN_CACHE;
    std::unordered_map<std::string, ASGN_INFOS> m_by_entity;
    std::unordered_map<std::string, ASGN_INFOS> m_by_lc_entity;
  };

  /// An always-empty list.
  static const ASGN_INFOS m_empty_infos;

  /// Builds the cache from the statements of `db` and its leaf databases.
  explicit GTN_ASGN_CACHE(const DDM_DB* db);
  const VARIABLE_ASGNS& get_assignments_for_variable(ACF_VARIABLE_TYPE_ENUM variable) const;

private:
  std::unordered_map<int, VARIABLE_ASGNS> m_by_variable;
};

/// The assignment caches and the statements made for modules and instances.
/// A cache is built on first request after a clear() and then kept, so statements made
/// later show in it only after the next clear(); it dies with its database.
class PLATFORM_API GTN_ASGN_MANAGER {
public:
  static GTN_ASGN_MANAGER& get();

  GTN_ASGN_CACHE& get_asgn_cache(DDM_DB* db);
  /// Drops every cache (references into them become invalid).
  void clear();
  /// Number of clear() calls so far.
  int clear_count() const { return m_generation; }

  /// A statement "set_instance_assignment -name <setting> value <value> -to <path>" made at
  /// `file`:`line` in the module's database, targeting `module`. The collection is accepted
  /// and not used. Null when the module or its database is null or while refused.
  GTN_CONSTRAINT_STMT*
  create_source_assignment(DDM_MODULE* module, DDM_CONSTRAINT_COLLECTION* collection,
                           const std::string& target_path, ACF_VARIABLE_TYPE_ENUM variable,
                           const std::string& value, const std::string& file, int line);
  /// The same statement in `db` for an instance at `target_path`.
  GTN_CONSTRAINT_STMT* create_instance_assignment(DDM_DB* db, DDM_CONSTRAINT_COLLECTION* collection,
                                                  const std::string& target_path,
                                                  ACF_VARIABLE_TYPE_ENUM variable,
                                                  const std::string& value);
  /// Lets tests exercise their callers' failure path: while on, the create_* give null.
  void set_refuse_creation(bool refuse) { m_refuse = refuse; }

private:
  int m_generation = 0;
  bool m_refuse = false;
};

/// The effective global assignment of `variable` in `db` (and its leaf databases), if any.
PLATFORM_API boost::optional<GTN_ASGN_CACHE::ASGN_INFO>
gtn_get_global_asgn_info(const DDM_DB* db, ACF_VARIABLE_TYPE_ENUM variable);
/// Every global assignment of `variable`: recorded defaults first, then statements, each
/// in the order made.
PLATFORM_API std::vector<GTN_ASGN_CACHE::ASGN_INFO>
gtn_get_global_asgn_infos(const DDM_DB* db, ACF_VARIABLE_TYPE_ENUM variable);

/// Applies `stmts` to the hierarchy of `db` (the stand-in counts the application on each).
PLATFORM_API void
gtn_apply_constraint_stmts_on_hierarchy_tree(DDM_DB& db,
                                             const std::list<GTN_CONSTRAINT_STMT*>& stmts);

namespace GTN {
namespace UTILS {
/// Applies `stmt` to `instance` (recorded on both); false when either is null.
PLATFORM_API bool do_apply_constraint_stmt(DDM_UNFOLDED_INSTANCE* instance,
                                           GTN_CONSTRAINT_STMT* stmt,
                                           DDM_CONSTRAINT_MATCH_TYPE match);
} // namespace UTILS
} // namespace GTN

//------------------------------------------------------------------------------
// Construction API
//------------------------------------------------------------------------------

/// Makes "set_global_assignment -name <setting> value <value>" at `file`:`line`; with
/// `is_default` the statement carries flag 9.
PLATFORM_API GTN_CONSTRAINT_STMT*
gtn_add_global_assignment(DDM_DB* db, ACF_VARIABLE_TYPE_ENUM variable, const std::string& value,
                          const std::string& file = "", int line = 0, bool is_default = false);
/// Makes "set_instance_assignment -name <setting> value <value> -entity <entity>".
PLATFORM_API GTN_CONSTRAINT_STMT*
gtn_add_entity_assignment(DDM_DB* db, const std::string& entity, ACF_VARIABLE_TYPE_ENUM variable,
                          const std::string& value, const std::string& file = "", int line = 0);
/// Records a default value of `variable` that has no statement (an assignment without
/// statement, as the project defaults give).
PLATFORM_API void gtn_add_global_default_value(DDM_DB* db, ACF_VARIABLE_TYPE_ENUM variable,
                                               const std::string& value);
