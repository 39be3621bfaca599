// The netlist access layer's database and node queries.
#include "cdb/cdb_snaw.h"

namespace {
// Shared by the whole process. set_ddm() writes both fields together, and the database is not
// owned here.
struct SNAW_STATE {
  bool ddm = false;
  DDM_DB* db = nullptr;
};

SNAW_STATE& state() {
  static SNAW_STATE instance;
  return instance;
}

// The pointer form of boost::get gives null when the node holds another type, where the reference
// form would throw. Null thus means an empty node, a different type or a stored null pointer.
template <typename T>
T* node_as(const SNAW_NODE& node) {
  if (!node.get())
    return nullptr;
  T* const* value = boost::get<T*>(&*node.get());
  return value ? *value : nullptr;
}
} // namespace

bool CDB_SNAW::is_ddm() {
  return state().ddm;
}

DDM_DB* CDB_SNAW::get_ddm_db() {
  return state().db;
}

void CDB_SNAW::set_ddm(bool on, DDM_DB* db) {
  state().ddm = on;
  state().db = db;
}

DDM_MODULE* CDB_SNAW::get_ddm_module(const SNAW_NODE& node) {
  return node_as<DDM_MODULE>(node);
}

// A node may hold the instance directly or a hierarchical instance that leads to it; the direct
// one is tried first.
DDM_INSTANCE* CDB_SNAW::get_ddm_instance(const SNAW_NODE& node) {
  if (DDM_INSTANCE* instance = node_as<DDM_INSTANCE>(node))
    return instance;
  DDM_HIER_INSTANCE* hier = node_as<DDM_HIER_INSTANCE>(node);
  return hier ? hier->get_instance() : nullptr;
}

HDB_INSTANCE_NAME* CDB_SNAW::get_hdb_name(const SNAW_NODE& node) {
  return node_as<HDB_INSTANCE_NAME>(node);
}

// The first kind that matches decides. A node of none of these kinds gives an empty string.
std::string CDB_SNAW::get_short_hpath(const SNAW_NODE& node, int) {
  if (HDB_INSTANCE_NAME* name = get_hdb_name(node))
    return name->get_short_hpath();
  if (DDM_MODULE* module = get_ddm_module(node))
    return module->get_name();
  if (DDM_INSTANCE* instance = get_ddm_instance(node))
    return instance->get_name();
  return "";
}
