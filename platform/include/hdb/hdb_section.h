//------------------------------------------------------------------------------
// hdb_section.h
// Hierarchy-database sections, assignments and assignment containers.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "acf/acf_types.h"
#include "hdb/hdb_option.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

class HDB_NAMESPACE;
class HDB_INSTANCE_NAME;
class HDB_SECTION;

/// One assignment as written in a settings source: a setting, its value and where it was
/// made. Owned by an HDB_ASGN_CONTAINER.
/// Flags are bit numbers below 32; the library reads 9 (holds the setting's default value)
/// and sets 5 (made by a front end). The namespace arguments are accepted and not used.
class PLATFORM_API HDB_ASSIGNMENT {
public:
  enum FLAG : int {
    FLAG_FROM_FRONT_END = 5,
    FLAG_DEFAULT_VALUE = 9,
  };

  HDB_ASSIGNMENT(ACF_SECTION_TYPE_ENUM section, ACF_VARIABLE_TYPE_ENUM variable, std::string value,
                 std::string origin);
  ~HDB_ASSIGNMENT();
  HDB_ASSIGNMENT(const HDB_ASSIGNMENT&) = delete;
  HDB_ASSIGNMENT& operator=(const HDB_ASSIGNMENT&) = delete;

  ACF_SECTION_TYPE_ENUM get_section() const { return m_section; }
  ACF_VARIABLE_TYPE_ENUM get_variable() const { return m_variable; }
  /// The type code of a parameter assignment, which carries it as its variable.
  ACF_VARIABLE_TYPE_ENUM get_type() const { return m_variable; }
  std::string get_value_str(const HDB_NAMESPACE* ns) const;
  /// Where the assignment was made, as given at creation.
  const std::string& get_origin_str() const { return m_origin; }
  /// The origin as shown with global settings: "<origin>" or "default" when empty.
  std::string get_info_origin_str() const;
  bool test_flag(int flag, const HDB_NAMESPACE* ns) const;
  void set_flag(int flag, const HDB_NAMESPACE* ns);

  /// The target instance name and its path, when the assignment has one.
  HDB_INSTANCE_NAME* get_target() const { return m_target; }
  const std::string& get_target_path() const { return m_target_path; }
  void set_target(HDB_INSTANCE_NAME* target, std::string path);

  /// Makes the option of this assignment on `target` (the target's own section owns it);
  /// null when `target` is null.
  HDB_OPTION* create_option(HDB_INSTANCE_NAME* target);

private:
  ACF_SECTION_TYPE_ENUM m_section;
  ACF_VARIABLE_TYPE_ENUM m_variable;
  std::string m_value;
  std::string m_origin;
  unsigned m_flags = 0;
  HDB_INSTANCE_NAME* m_target = nullptr;
  std::string m_target_path;
};

/// The assignments of a section, in the order they were added.
class PLATFORM_API HDB_ASGN_CONTAINER {
public:
  /// The last assignment of `variable`, or null.
  HDB_ASSIGNMENT* find_assignment(ACF_VARIABLE_TYPE_ENUM variable) const;
  /// Appends every assignment of `variable` to `out`; returns whether any was found.
  bool find_assignment(ACF_VARIABLE_TYPE_ENUM variable, std::list<HDB_ASSIGNMENT*>& out) const;
  /// Takes `assignment` over and returns it.
  HDB_ASSIGNMENT* add(std::unique_ptr<HDB_ASSIGNMENT> assignment);
  std::size_t size() const { return m_assignments.size(); }

private:
  std::vector<std::unique_ptr<HDB_ASSIGNMENT>> m_assignments;
};

/// A section: a kind, a name, its options, its assignments and nested sections.
/// Open to extension (virtual destructor). Owns its options, assignments and sections.
class PLATFORM_API HDB_SECTION {
public:
  explicit HDB_SECTION(ACF_SECTION_TYPE_ENUM kind = ACF_SECTION_TYPE_NONE, std::string name = "",
                       HDB_SECTION* parent = nullptr);
  virtual ~HDB_SECTION();
  HDB_SECTION(const HDB_SECTION&) = delete;
  HDB_SECTION& operator=(const HDB_SECTION&) = delete;

  ACF_SECTION_TYPE_ENUM get_kind() const { return m_kind; }
  const std::string& get_section_name() const { return m_name; }
  /// The enclosing section, or null.
  HDB_SECTION* get_parent_section() const { return m_parent; }

  // --- Nested sections ---
  /// The nested section of `kind` named `name`, or null.
  HDB_SECTION* find_section(ACF_SECTION_TYPE_ENUM kind, const std::string& name) const;
  /// The nested section of `kind` named `name`, made when missing.
  HDB_SECTION* create_section(ACF_SECTION_TYPE_ENUM kind, const std::string& name);

  // --- Options of this section ---
  /// The last option of `variable` set directly in this section, or null. Options have no
  /// name in the stand-in: `name` must be empty to match.
  HDB_OPTION* get_option(ACF_VARIABLE_TYPE_ENUM variable, const std::string& name) const;
  /// Appends every option of `variable` of this section to `out`, in the order set.
  void get_options(ACF_VARIABLE_TYPE_ENUM variable, std::list<HDB_OPTION*>& out) const;
  /// Builds a setting: an assignment (origin `origin`, flag 9 when `is_default`) in this
  /// section's container and its option here. Returns the option.
  HDB_OPTION* add_option(ACF_VARIABLE_TYPE_ENUM variable, const std::string& value,
                         const std::string& origin = "", bool is_default = false);
  /// Takes over an option made from an assignment kept elsewhere.
  HDB_OPTION* adopt_option(std::unique_ptr<HDB_OPTION> option);

  // --- Assignments of this section ---
  HDB_ASGN_CONTAINER* get_asgn_container() { return &m_assignments; }
  const HDB_ASGN_CONTAINER* get_asgn_container() const { return &m_assignments; }

private:
  ACF_SECTION_TYPE_ENUM m_kind;
  std::string m_name;
  HDB_SECTION* m_parent;
  std::vector<std::unique_ptr<HDB_SECTION>> m_sections;
  std::vector<std::unique_ptr<HDB_OPTION>> m_options;
  HDB_ASGN_CONTAINER m_assignments;
};
