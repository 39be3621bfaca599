//------------------------------------------------------------------------------
// gtn_managers.h
// The generic-netlist layer's managers of entities, source files and statements, and the
// secure dependencies of modules.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "gtn/gtn_objects.h"

#include <boost/range/iterator_range.hpp>

#include <set>
#include <string>
#include <vector>

/// Orders entities by ASCII lower-cased name, then library; the unique-entity sets use it.
struct PLATFORM_API GTN_ENTITY_UNIQUE_LESS {
  bool operator()(const GTN_ENTITY* a, const GTN_ENTITY* b) const;
};

/// Orders files by full name, then library, then address.
struct PLATFORM_API GTN_SOURCE_FILE_LESS {
  bool operator()(const GTN_SOURCE_FILE* a, const GTN_SOURCE_FILE* b) const;
};

/// Entities of databases. Every operation covers the database and its leaf databases.
class PLATFORM_API GTN_ENTITY_MANAGER {
public:
  using UNIQUE_SET = std::set<GTN_ENTITY*, GTN_ENTITY_UNIQUE_LESS>;

  static GTN_ENTITY_MANAGER& get();

  /// Every entity not passed over, in walk order (see DDM_HIER_DB_TABLE_ITER).
  boost::iterator_range<DDM_DB_HIER_ENTITY_ITER> iter_entities(const DDM_DB* db) const;
  /// One entity per lower-cased name and library: the first of the walk.
  UNIQUE_SET get_unique_entities(const DDM_DB* db) const;
  /// The first entity of the walk named `name` (exactly, or ASCII case-blind) in library
  /// `library` (null or "": any). Hidden entities are not found. The last argument (a
  /// candidate list) is accepted and not used. Null when none (also for a null db).
  GTN_ENTITY* find_entity(const DDM_DB* db, const std::string& name, bool case_sensitive,
                          const char* library, std::vector<GTN_ENTITY*>* candidates) const;
};

/// Source files of databases. Every operation covers the database and its leaf databases.
class PLATFORM_API GTN_SOURCE_FILE_MANAGER {
public:
  static GTN_SOURCE_FILE_MANAGER& get();

  boost::iterator_range<DDM_DB_HIER_SOURCE_FILE_ITER> iter_source_files(const DDM_DB* db) const;
  /// One file per full name and library: the first of the walk, in walk order.
  std::vector<GTN_SOURCE_FILE*> get_unique_source_files(const DDM_DB* db) const;
  /// The first file of the walk whose full name is `file` (with `exact` false, a file whose
  /// last path component is `file` also matches), in library `library` ("" any) with extra
  /// text `extra` ("" any). Null when none.
  GTN_SOURCE_FILE* find(const DDM_DB* db, const std::string& file, const std::string& library,
                        const std::string& extra, bool exact) const;
  /// The file of `db` itself with full name `path`, library `library` and extra text
  /// `extra` (all compared exactly), made with type `type` when missing. Null for a null db.
  GTN_SOURCE_FILE* find_or_create(DDM_DB* db, FIO_FILE_TYPE type, const std::string& path,
                                  const std::string& library, const std::string& extra);
  /// Number of find calls so far (lets tests count lookups).
  int find_call_count() const { return m_find_calls; }

private:
  mutable int m_find_calls = 0;
};

/// Makes statements.
class PLATFORM_API GTN_CONSTRAINT_STMT_MANAGER {
public:
  static GTN_CONSTRAINT_STMT_MANAGER& get();

  /// A new statement of `db` with `command`, made at `file`:`line`; null for a null db, an
  /// empty command, or while creation is refused.
  GTN_CONSTRAINT_STMT* create(DDM_DB* db, const std::string& command, const std::string& file,
                              int line);
  /// Lets tests exercise their callers' failure path: while on, create gives null.
  void set_refuse_creation(bool refuse) { m_refuse = refuse; }

private:
  bool m_refuse = false;
};

/// Secure files (encrypted: flag 8 or 13) that modules depend on
/// (DDM_DB::add_file_dependency).
class PLATFORM_API GTN_SOURCE_FILE_DEPENDENCIES {
public:
  using FILE_SET = std::set<GTN_SOURCE_FILE*, GTN_SOURCE_FILE_LESS>;
  /// The secure files `module` depends on; with `nested`, also those of the masters of the
  /// instances inside it. A null module gives the empty set.
  static FILE_SET get_secure_dependencies(const DDM_MODULE* module, bool nested);
};
