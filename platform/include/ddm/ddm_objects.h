//------------------------------------------------------------------------------
// ddm_objects.h
// Objects of the design data model: entities, source files, modules, instances and the
// unfolded (elaborated) instances.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "ddm/ddm_fwd.h"

#include <boost/optional.hpp>
#include <boost/range/iterator_range.hpp>

#include <map>
#include <string>
#include <utility>
#include <vector>

/// A design entity. Made by DDM_DB::create_entity, always as a GTN_ENTITY, so that a
/// DDM_ENTITY* may be used as the GTN_ENTITY* of the same object.
/// Type: the low byte is an HDB_DESIGN_UNIT::TYPE, the next byte a GTN_ENTITY_TYPE.
/// A hidden entity (set_hidden) is passed over by the database walks.
class PLATFORM_API DDM_ENTITY {
public:
  DDM_ENTITY(DDM_DB* db, std::string name, std::string library, unsigned type, int line);
  virtual ~DDM_ENTITY() = default;
  DDM_ENTITY(const DDM_ENTITY&) = delete;
  DDM_ENTITY& operator=(const DDM_ENTITY&) = delete;

  DDM_DB* get_db() const { return m_db; }
  const std::string& get_name() const { return m_name; }
  const std::string& get_library() const { return m_library; }
  unsigned get_type() const { return m_type; }
  int get_file_lineno() const { return m_line; }
  DDM_SOURCE_FILE* get_source_file() const { return m_file; }
  void set_source_file(DDM_SOURCE_FILE* file) { m_file = file; }
  bool is_hidden() const { return m_hidden; }
  void set_hidden(bool hidden) { m_hidden = hidden; }

private:
  DDM_DB* m_db;
  std::string m_name;
  std::string m_library;
  unsigned m_type;
  int m_line;
  DDM_SOURCE_FILE* m_file = nullptr;
  bool m_hidden = false;
};

/// A design source file. Made by DDM_DB::create_source_file, always as a GTN_SOURCE_FILE.
/// Type: the low byte is a FIO_FILE_TYPE. Flags: a pair of 32-bit words, the first reserved
/// for the database (always 0 in the stand-in), the second the file's flag word (bit n set
/// for flag n, numbered as HDB_SOURCE_FILE::FLAG_ENUM).
class PLATFORM_API DDM_SOURCE_FILE {
public:
  using FLAGS = std::pair<unsigned, unsigned>;

  DDM_SOURCE_FILE(DDM_DB* db, unsigned type, std::string full_name, std::string library,
                  std::string extra);
  virtual ~DDM_SOURCE_FILE() = default;
  DDM_SOURCE_FILE(const DDM_SOURCE_FILE&) = delete;
  DDM_SOURCE_FILE& operator=(const DDM_SOURCE_FILE&) = delete;

  DDM_DB* get_db() const { return m_db; }
  const std::string& get_full_name() const { return m_full_name; }
  const std::string& get_library() const { return m_library; }
  unsigned get_type() const { return m_type; }
  /// The extra text given at creation (passed through, not interpreted).
  const std::string& get_extra() const { return m_extra; }
  FLAGS get_flags() const { return FLAGS(0u, m_flag_word); }

protected:
  unsigned m_flag_word = 0;

private:
  DDM_DB* m_db;
  unsigned m_type;
  std::string m_full_name;
  std::string m_library;
  std::string m_extra;
};

/// A module: the netlist of an entity, with its source file.
class PLATFORM_API DDM_MODULE {
public:
  DDM_MODULE(DDM_DB* db, std::string name, DDM_ENTITY* entity, DDM_SOURCE_FILE* file)
      : m_db(db), m_name(std::move(name)), m_entity(entity), m_file(file) {}

  DDM_DB* get_db() const { return m_db; }
  const std::string& get_name() const { return m_name; }
  /// The entity, or null.
  DDM_ENTITY* get_entity() const { return m_entity; }
  /// The source file, or null.
  DDM_SOURCE_FILE* get_source_file() const { return m_file; }

private:
  DDM_DB* m_db;
  std::string m_name;
  DDM_ENTITY* m_entity;
  DDM_SOURCE_FILE* m_file;
};

/// An instance of a master module inside a parent module.
class PLATFORM_API DDM_INSTANCE {
public:
  using UNFOLDED_RANGE = boost::iterator_range<std::vector<DDM_UNFOLDED_INSTANCE*>::const_iterator>;

  DDM_INSTANCE(DDM_DB* db, std::string name, DDM_MODULE* parent, DDM_MODULE* master)
      : m_db(db), m_name(std::move(name)), m_parent(parent), m_master(master) {}

  DDM_DB* get_db() const { return m_db; }
  const std::string& get_name() const { return m_name; }
  DDM_MODULE* get_parent_module() const { return m_parent; }
  DDM_MODULE* get_master() const { return m_master; }
  /// The unfolded instances of this instance, in the order they were made. The flag would
  /// ask for those of nested instances too; the stand-in keeps no nesting and gives the same.
  UNFOLDED_RANGE iter_unfolded_instances(bool nested) const;

private:
  friend class DDM_DB;
  DDM_DB* m_db;
  std::string m_name;
  DDM_MODULE* m_parent;
  DDM_MODULE* m_master;
  std::vector<DDM_UNFOLDED_INSTANCE*> m_unfolded;
};

/// An instance as seen from the top of the hierarchy (the netlist layer names nodes by it).
class PLATFORM_API DDM_HIER_INSTANCE {
public:
  explicit DDM_HIER_INSTANCE(DDM_INSTANCE* instance) : m_instance(instance) {}
  DDM_INSTANCE* get_instance() const { return m_instance; }

private:
  DDM_INSTANCE* m_instance;
};

/// One elaborated occurrence of an instance, under its parent occurrence (null at the top).
/// An arrayed occurrence has a range (msb, lsb). Records the statements applied to it.
class PLATFORM_API DDM_UNFOLDED_INSTANCE {
public:
  DDM_UNFOLDED_INSTANCE(DDM_INSTANCE* instance, DDM_UNFOLDED_INSTANCE* parent,
                        boost::optional<std::pair<int, int>> range)
      : m_instance(instance), m_parent(parent), m_range(range) {}

  DDM_INSTANCE* get_instance() const { return m_instance; }
  DDM_UNFOLDED_INSTANCE* get_parent() const { return m_parent; }
  /// The names from the top down to this occurrence joined by `separator`, each followed by
  /// its range printed with `range_format` (printf form with two %d: msb, lsb) when it has
  /// one. With `with_root` the top-level name "|" is put first.
  std::string get_full_name(bool with_root, const char* separator, const char* range_format) const;

  const std::vector<DDM_CONSTRAINT_STMT*>& get_applied_stmts() const { return m_applied; }
  void note_applied(DDM_CONSTRAINT_STMT* stmt) { m_applied.push_back(stmt); }

private:
  DDM_INSTANCE* m_instance;
  DDM_UNFOLDED_INSTANCE* m_parent;
  boost::optional<std::pair<int, int>> m_range;
  std::vector<DDM_CONSTRAINT_STMT*> m_applied;
};
