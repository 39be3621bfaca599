//------------------------------------------------------------------------------
// ddm_constraint.h
// Constraint statements of the design data model: a command with arguments and
// properties, made from a settings source or by a front end.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "ddm/ddm_fwd.h"

#include <map>
#include <string>
#include <vector>

/// How a statement is matched to the objects it is applied to.
enum class DDM_CONSTRAINT_MATCH_TYPE { TARGET, SOURCE };

/// The value of a statement's property.
class PLATFORM_API DDM_PROPERTY_VALUE {
public:
  DDM_PROPERTY_VALUE() = default;
  explicit DDM_PROPERTY_VALUE(std::string text) : m_text(std::move(text)) {}
  const std::string& get_string() const { return m_text; }

private:
  std::string m_text;
};

/// One named argument of a statement: a string, a Boolean or an integer. Made by its
/// database (allocate_*), which owns it. Text form: strings as they are, Booleans "ON" or
/// "OFF", integers in decimal.
class PLATFORM_API DDM_CONSTRAINT_ARG {
public:
  enum KIND { STRING, BOOL, INT };

  DDM_CONSTRAINT_ARG(std::string name, KIND kind, std::string text)
      : m_name(std::move(name)), m_kind(kind), m_text(std::move(text)) {}

  /// A new string argument owned by `db`.
  static DDM_CONSTRAINT_ARG* allocate_string_arg(DDM_DB* db, const std::string& name,
                                                 const std::string& value);
  static DDM_CONSTRAINT_ARG* allocate_bool_arg(DDM_DB* db, const std::string& name, bool value);
  static DDM_CONSTRAINT_ARG* allocate_int_arg(DDM_DB* db, const std::string& name, int value);

  const std::string& get_name() const { return m_name; }
  KIND get_kind() const { return m_kind; }
  const std::string& get_value_as_string() const { return m_text; }
  /// Makes the argument a string argument holding `value`.
  void set_string_value(const std::string& value) {
    m_kind = STRING;
    m_text = value;
  }
  bool get_bool_value() const;
  int get_int_value() const;

private:
  std::string m_name;
  KIND m_kind;
  std::string m_text;
};

/// A constraint statement of a database. Flags are bit numbers below 32 (9: holds the
/// setting's default value; 5: made by a front end). A target module, instance and path
/// are set on statements made for one. Owned by its database.
class PLATFORM_API DDM_CONSTRAINT_STMT {
public:
  DDM_CONSTRAINT_STMT(DDM_DB* db, std::string command, std::string file, int line);
  virtual ~DDM_CONSTRAINT_STMT() = default;
  DDM_CONSTRAINT_STMT(const DDM_CONSTRAINT_STMT&) = delete;
  DDM_CONSTRAINT_STMT& operator=(const DDM_CONSTRAINT_STMT&) = delete;

  DDM_DB* get_db() const { return m_db; }
  const std::string& get_command() const { return m_command; }
  const std::string& get_file_name() const { return m_file; }
  int get_file_lineno() const { return m_line; }

  // --- Arguments and properties ---
  void add_string_arg(const std::string& name, const std::string& value);
  void add_bool_arg(const std::string& name, bool value);
  void add_int_arg(const std::string& name, int value);
  /// Appends an argument made by DDM_CONSTRAINT_ARG::allocate_*.
  void add_constraint_arg(DDM_CONSTRAINT_ARG* arg) { m_args.push_back(arg); }
  /// The first argument named `name`, or null.
  DDM_CONSTRAINT_ARG* find_arg(const std::string& name) const;
  const std::vector<DDM_CONSTRAINT_ARG*>& get_args() const { return m_args; }
  void set_property(const std::string& name, const DDM_PROPERTY_VALUE& value) {
    m_properties[name] = value;
  }
  const std::map<std::string, DDM_PROPERTY_VALUE>& get_properties() const { return m_properties; }

  // --- Flags ---
  bool test_flag(int flag) const { return flag >= 0 && flag < 32 && (m_flags >> flag) & 1u; }
  void set_flag(int flag) {
    if (flag >= 0 && flag < 32)
      m_flags |= 1u << flag;
  }

  // --- Target ---
  DDM_MODULE* get_target_module() const { return m_target_module; }
  DDM_INSTANCE* get_target_instance() const { return m_target_instance; }
  const std::string& get_target_path() const { return m_target_path; }
  void set_target(DDM_MODULE* module, DDM_INSTANCE* instance, std::string path);

  /// Number of times the statement was applied (to the tree or to unfolded instances).
  int get_apply_count() const { return m_apply_count; }
  void note_applied() { ++m_apply_count; }

private:
  DDM_DB* m_db;
  std::string m_command;
  std::string m_file;
  int m_line;
  std::vector<DDM_CONSTRAINT_ARG*> m_args;
  std::map<std::string, DDM_PROPERTY_VALUE> m_properties;
  unsigned m_flags = 0;
  DDM_MODULE* m_target_module = nullptr;
  DDM_INSTANCE* m_target_instance = nullptr;
  std::string m_target_path;
  int m_apply_count = 0;
};

/// A group of statements (the stand-in keeps every statement in its database; the type is
/// named by callers only).
class PLATFORM_API DDM_CONSTRAINT_COLLECTION {};
