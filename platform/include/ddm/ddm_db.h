//------------------------------------------------------------------------------
// ddm_db.h
// A design-data-model database: entities, source files, modules, instances, unfolded
// instances, constraint statements, its leaf databases, and the walks over them.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "ddm/ddm_constraint.h"
#include "ddm/ddm_objects.h"
#include "fio/fio_path.h"
#include "hdb/hdb_design_unit.h"

#include <boost/iterator/iterator_facade.hpp>
#include <boost/range/iterator_range.hpp>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class GTN_ENTITY;
class GTN_SOURCE_FILE;
class GTN_CONSTRAINT_STMT;
enum GTN_ENTITY_TYPE : unsigned char;

/// Something another layer keeps per database and that dies with it.
class PLATFORM_API DDM_DB_ATTACHMENT {
public:
  virtual ~DDM_DB_ATTACHMENT() = default;
};

/// A database. Owns every object it holds and its leaf databases; pointers it hands out
/// live as long as the database. Entities and files are indexed by name for fast lookup.
/// A database is normally opened and closed through DMS_MANAGER, whose close notification
/// tells every holder of pointers into it to let them go before it is destroyed.
///
/// Construction API:
///   auto db = std::make_unique<DDM_DB>("top");
///   GTN_SOURCE_FILE* f = db->create_source_file(FIO_FILE_TYPE_VERILOG, "rtl/top.v", "work");
///   GTN_ENTITY* e = db->create_entity("top", "work", f, HDB_DESIGN_UNIT::TYPE_MODULE);
///   DDM_MODULE* m = db->create_module("top", e, f);
///   DDM_INSTANCE* i = db->create_instance("u1", m, m2);
///   db->create_unfolded_instance(i, nullptr);
///   (statements: see gtn/gtn_asgn.h for the helpers that make assignments)
class PLATFORM_API DDM_DB {
public:
  explicit DDM_DB(std::string name, DDM_DB* parent = nullptr);
  ~DDM_DB();
  DDM_DB(const DDM_DB&) = delete;
  DDM_DB& operator=(const DDM_DB&) = delete;

  const std::string& get_name() const { return m_name; }
  /// The database this one is a leaf of, or null.
  DDM_DB* get_parent_db() const { return m_parent; }

  // --- Leaf databases ---
  DDM_DB* add_leaf_db(const std::string& name);
  const std::vector<DDM_DB*>& get_leaf_dbs() const { return m_leaf_list; }

  // --- Objects ---
  GTN_SOURCE_FILE* create_source_file(FIO_FILE_TYPE type, const std::string& full_name,
                                      const std::string& library, const std::string& extra = "");
  GTN_ENTITY* create_entity(const std::string& name, const std::string& library,
                            GTN_SOURCE_FILE* file,
                            HDB_DESIGN_UNIT::TYPE type = HDB_DESIGN_UNIT::TYPE_ENTITY,
                            int line = 1);
  /// As above with an explicit generic-netlist entity type.
  GTN_ENTITY* create_entity(const std::string& name, const std::string& library,
                            GTN_SOURCE_FILE* file, HDB_DESIGN_UNIT::TYPE type,
                            GTN_ENTITY_TYPE gtn_type, int line);
  DDM_MODULE* create_module(const std::string& name, DDM_ENTITY* entity, DDM_SOURCE_FILE* file);
  DDM_INSTANCE* create_instance(const std::string& name, DDM_MODULE* parent, DDM_MODULE* master);
  DDM_UNFOLDED_INSTANCE*
  create_unfolded_instance(DDM_INSTANCE* instance, DDM_UNFOLDED_INSTANCE* parent,
                           boost::optional<std::pair<int, int>> range = boost::none);
  GTN_CONSTRAINT_STMT* create_constraint_stmt(const std::string& command, const std::string& file,
                                              int line);
  /// Takes over an argument (DDM_CONSTRAINT_ARG::allocate_*); returns it.
  DDM_CONSTRAINT_ARG* adopt_arg(std::unique_ptr<DDM_CONSTRAINT_ARG> arg);

  // --- Tables (this database only, creation order) ---
  const std::vector<DDM_ENTITY*>& get_entities() const { return m_entity_list; }
  const std::vector<DDM_SOURCE_FILE*>& get_source_files() const { return m_file_list; }
  const std::vector<DDM_CONSTRAINT_STMT*>& get_constraint_stmts() const { return m_stmt_list; }

  // --- Name indexes (this database only) ---
  /// Entities named `name` exactly, in creation order.
  const std::vector<DDM_ENTITY*>& find_entities(const std::string& name) const;
  /// Entities whose ASCII lower-cased name is `lc_name`, in creation order.
  const std::vector<DDM_ENTITY*>& find_entities_lc(const std::string& lc_name) const;
  /// Files whose full name is `full_name`, in creation order.
  const std::vector<DDM_SOURCE_FILE*>& find_source_files(const std::string& full_name) const;

  // --- Dependencies of modules on files ---
  void add_file_dependency(DDM_MODULE* module, DDM_SOURCE_FILE* file);
  const std::vector<DDM_SOURCE_FILE*>& get_file_dependencies(const DDM_MODULE* module) const;

  /// The attachment slot of another layer (see DDM_DB_ATTACHMENT); dies with the database.
  std::unique_ptr<DDM_DB_ATTACHMENT>& attachment_slot(int slot) { return m_attachments[slot]; }

private:
  std::string m_name;
  DDM_DB* m_parent;
  std::vector<std::unique_ptr<DDM_DB>> m_leaf_dbs;
  std::vector<DDM_DB*> m_leaf_list;
  std::vector<std::unique_ptr<DDM_SOURCE_FILE>> m_files;
  std::vector<DDM_SOURCE_FILE*> m_file_list;
  std::vector<std::unique_ptr<DDM_ENTITY>> m_entities;
  std::vector<DDM_ENTITY*> m_entity_list;
  std::vector<std::unique_ptr<DDM_MODULE>> m_modules;
  std::vector<std::unique_ptr<DDM_INSTANCE>> m_instances;
  std::vector<std::unique_ptr<DDM_UNFOLDED_INSTANCE>> m_unfolded;
  std::vector<std::unique_ptr<DDM_CONSTRAINT_STMT>> m_stmts;
  std::vector<DDM_CONSTRAINT_STMT*> m_stmt_list;
  std::vector<std::unique_ptr<DDM_CONSTRAINT_ARG>> m_args;
  std::unordered_map<std::string, std::vector<DDM_ENTITY*>> m_entities_by_name;
  std::unordered_map<std::string, std::vector<DDM_ENTITY*>> m_entities_by_lc_name;
  std::unordered_map<std::string, std::vector<DDM_SOURCE_FILE*>> m_files_by_name;
  std::unordered_map<const DDM_MODULE*, std::vector<DDM_SOURCE_FILE*>> m_dependencies;
  std::unordered_map<int, std::unique_ptr<DDM_DB_ATTACHMENT>> m_attachments;
};

//------------------------------------------------------------------------------
// Walks
//------------------------------------------------------------------------------

/// Forward iterator over one database's table of OBJ (its own objects only). The
/// default-constructed iterator is the end of every table.
template <typename OBJ, const std::vector<OBJ*>& (DDM_DB::*TABLE)() const>
class DDM_DB_TABLE_ITER : public boost::iterator_facade<DDM_DB_TABLE_ITER<OBJ, TABLE>, OBJ* const,
                                                        boost::forward_traversal_tag> {
public:
  DDM_DB_TABLE_ITER() = default;
  explicit DDM_DB_TABLE_ITER(const DDM_DB* db) : m_table(db ? &(db->*TABLE)() : nullptr) {}

  bool at_end() const { return !m_table || m_index >= m_table->size(); }
  OBJ* const& dereference() const { return (*m_table)[m_index]; }
  void increment() { ++m_index; }
  bool equal(const DDM_DB_TABLE_ITER& other) const {
    if (at_end() || other.at_end())
      return at_end() == other.at_end();
    return m_table == other.m_table && m_index == other.m_index;
  }

protected:
  const std::vector<OBJ*>* m_table = nullptr;
  std::size_t m_index = 0;
};

/// The entity table of one database. should_skip() is true on a hidden entity.
class PLATFORM_API DDM_DB_ENTITY_ITER
    : public DDM_DB_TABLE_ITER<DDM_ENTITY, &DDM_DB::get_entities> {
public:
  using DDM_DB_TABLE_ITER::DDM_DB_TABLE_ITER;
  /// Whether the walks pass over the current entity.
  bool should_skip() const { return (*m_table)[m_index]->is_hidden(); }
};

/// The source-file table of one database; no file is passed over.
class PLATFORM_API DDM_DB_SOURCE_FILE_ITER
    : public DDM_DB_TABLE_ITER<DDM_SOURCE_FILE, &DDM_DB::get_source_files> {
public:
  using DDM_DB_TABLE_ITER::DDM_DB_TABLE_ITER;
  bool should_skip() const { return false; }
};

/// Forward iterator over the objects of a database and of its leaf databases (depth
/// first, the database itself first), passing over objects whose table iterator says
/// should_skip(). setup(db) takes the database and all its leaf databases into the walk and
/// positions on the first object of the database itself, returning whether there is one;
/// setup_leaf_dbs_iter() then positions on the first object of the leaf databases (call it
/// when setup returned false). The default-constructed iterator is the end.
template <typename TABLE_ITER>
class DDM_HIER_DB_TABLE_ITER : public boost::iterator_facade<DDM_HIER_DB_TABLE_ITER<TABLE_ITER>,
                                                             typename TABLE_ITER::value_type const,
                                                             boost::forward_traversal_tag> {
public:
  DDM_HIER_DB_TABLE_ITER() = default;

  bool setup(const DDM_DB* db) {
    m_dbs.clear();
    collect(db);
    m_db_index = 0;
    m_table = TABLE_ITER(db);
    skip_within_table();
    return !m_table.at_end();
  }

  void setup_leaf_dbs_iter() {
    if (!m_table.at_end() || m_db_index >= m_dbs.size())
      return;
    advance_to_next_table();
  }

  bool at_end() const { return m_db_index >= m_dbs.size() || m_table.at_end(); }

  void increment() {
    m_table.increment();
    skip_within_table();
    if (m_table.at_end())
      advance_to_next_table();
  }

  typename TABLE_ITER::value_type const& dereference() const { return *m_table; }

  bool equal(const DDM_HIER_DB_TABLE_ITER& other) const {
    if (at_end() || other.at_end())
      return at_end() == other.at_end();
    return m_db_index == other.m_db_index && m_table == other.m_table;
  }

private:
  void collect(const DDM_DB* db) {
    if (!db)
      return;
    m_dbs.push_back(db);
    for (const DDM_DB* leaf : db->get_leaf_dbs())
      collect(leaf);
  }
  void skip_within_table() {
    while (!m_table.at_end() && m_table.should_skip())
      m_table.increment();
  }
  void advance_to_next_table() {
    while (m_table.at_end() && ++m_db_index < m_dbs.size()) {
      m_table = TABLE_ITER(m_dbs[m_db_index]);
      skip_within_table();
    }
  }

  std::vector<const DDM_DB*> m_dbs;
  std::size_t m_db_index = 0;
  TABLE_ITER m_table;
};

using DDM_DB_HIER_ENTITY_ITER = DDM_HIER_DB_TABLE_ITER<DDM_DB_ENTITY_ITER>;
using DDM_DB_HIER_SOURCE_FILE_ITER = DDM_HIER_DB_TABLE_ITER<DDM_DB_SOURCE_FILE_ITER>;

/// Every entity of `db` and its leaf databases that the walk does not pass over.
PLATFORM_API boost::iterator_range<DDM_DB_HIER_ENTITY_ITER> ddm_hier_entities(const DDM_DB* db);
/// Every source file of `db` and its leaf databases.
PLATFORM_API boost::iterator_range<DDM_DB_HIER_SOURCE_FILE_ITER>
ddm_hier_source_files(const DDM_DB* db);
