//------------------------------------------------------------------------------
// cdb_snaw.h
// Netlist access layer: which database the netlist runs on, and netlist nodes.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "ddm/ddm_objects.h"
#include "hdb/hdb_instance_name.h"

#include <boost/optional.hpp>
#include <boost/variant.hpp>

#include <string>

/// A reference to a netlist node: nothing, or one of a hierarchy-database instance name, a
/// design-data-model instance, module or hierarchical instance.
class PLATFORM_API SNAW_NODE {
public:
  using NODE = boost::variant<HDB_INSTANCE_NAME*, DDM_INSTANCE*, DDM_MODULE*, DDM_HIER_INSTANCE*>;

  SNAW_NODE() = default;
  SNAW_NODE(HDB_INSTANCE_NAME* name) : m_node(NODE(name)) {}
  SNAW_NODE(DDM_INSTANCE* instance) : m_node(NODE(instance)) {}
  SNAW_NODE(DDM_MODULE* module) : m_node(NODE(module)) {}
  SNAW_NODE(DDM_HIER_INSTANCE* instance) : m_node(NODE(instance)) {}

  const boost::optional<NODE>& get() const { return m_node; }

private:
  boost::optional<NODE> m_node;
};

/// The layer's process-wide state and node queries. The database is set by the host and
/// forgotten by DMS_MANAGER when that database closes.
class PLATFORM_API CDB_SNAW {
public:
  /// Whether the netlist runs on the design data model.
  static bool is_ddm();
  /// The database of the netlist, or null.
  static DDM_DB* get_ddm_db();
  /// Makes the netlist run on the design data model (`on`) with `db` (may be null).
  static void set_ddm(bool on, DDM_DB* db);

  /// The module of a module node, else null.
  static DDM_MODULE* get_ddm_module(const SNAW_NODE& node);
  /// The instance of an instance node or of a hierarchical-instance node, else null.
  static DDM_INSTANCE* get_ddm_instance(const SNAW_NODE& node);
  /// The instance name of a hierarchy-database node, else null.
  static HDB_INSTANCE_NAME* get_hdb_name(const SNAW_NODE& node);
  /// The short hierarchical path: an instance name's short path, a DDM instance's name, a
  /// module's name, a hierarchical instance's instance name; "" for an empty node. Only
  /// format 0 is known; other formats give the same.
  static std::string get_short_hpath(const SNAW_NODE& node, int format);
};
