//------------------------------------------------------------------------------
// gtn_ddm_object_managers.h
// The three object indexes of the generic-netlist layer: source files by their identifier,
// entities by their identifier and by their lower-case identifier.
//------------------------------------------------------------------------------
#pragma once

#include "gtn_ddm_object_manager.h"

#include "ddm/ddm_db.h"
#include "gtn/gtn_ids.h"

#include <boost/range/iterator_range.hpp>

/// All entities of a database and its leaf databases, passing over those to skip.
using GTN_DDM_ENTITY_RANGE = boost::iterator_range<DDM_DB_HIER_ENTITY_ITER>;
/// All source files of a database and its leaf databases.
using GTN_DDM_SOURCE_FILE_RANGE = boost::iterator_range<DDM_DB_HIER_SOURCE_FILE_ITER>;

/// The walk over the objects of `db` and of its leaf databases, database first: the
/// iterator is set up on the database and, when the database itself has nothing to give,
/// moved on to its leaf databases. Objects the table says to skip are passed over.
template <class HIER_ITER>
boost::iterator_range<HIER_ITER> gtn_ddm_hier_walk(const DDM_DB* db) {
  HIER_ITER first;
  if (!first.setup(db))
    first.setup_leaf_dbs_iter();
  return boost::iterator_range<HIER_ITER>(first, HIER_ITER());
}

/// Entities by the identifier ID; the two entity indexes differ only in it.
template <class ID>
class GTN_DDM_ENTITY_INDEX : public GTN_DDM_OBJECT_MANAGER<DDM_ENTITY, ID, GTN_DDM_ENTITY_RANGE> {
public:
  /// A manager called `name`.
  explicit GTN_DDM_ENTITY_INDEX(const char* name)
      : GTN_DDM_OBJECT_MANAGER<DDM_ENTITY, ID, GTN_DDM_ENTITY_RANGE>(name) {}
  /// Every entity of `db` and its leaf databases not passed over, in walk order.
  GTN_DDM_ENTITY_RANGE get_ddm_iter_range(DDM_DB* db) const override {
    return gtn_ddm_hier_walk<DDM_DB_HIER_ENTITY_ITER>(db);
  }
};

/// Entities by name and library.
class GTN_ENTITY_CACHE_IMPL : public GTN_DDM_ENTITY_INDEX<GTN_ENTITY_ID> {
public:
  using GTN_DDM_ENTITY_INDEX::GTN_DDM_ENTITY_INDEX;
};

/// Entities by lower-cased name and library.
class GTN_LOWER_CASE_ENTITY_CACHE_IMPL : public GTN_DDM_ENTITY_INDEX<GTN_LOWER_CASE_ENTITY_ID> {
public:
  using GTN_DDM_ENTITY_INDEX::GTN_DDM_ENTITY_INDEX;
};

/// Source files by full name, library and extra text.
class GTN_SOURCE_FILE_CACHE_IMPL
    : public GTN_DDM_OBJECT_MANAGER<DDM_SOURCE_FILE, GTN_SOURCE_FILE_ID,
                                    GTN_DDM_SOURCE_FILE_RANGE> {
public:
  /// A manager called `name`.
  explicit GTN_SOURCE_FILE_CACHE_IMPL(const char* name) : GTN_DDM_OBJECT_MANAGER(name) {}
  /// Every source file of `db` and its leaf databases, in walk order.
  GTN_DDM_SOURCE_FILE_RANGE get_ddm_iter_range(DDM_DB* db) const override {
    return gtn_ddm_hier_walk<DDM_DB_HIER_SOURCE_FILE_ITER>(db);
  }
};
