//------------------------------------------------------------------------------
// hdb_instance_name.h
// Hierarchy-database instance names: the nodes of the design hierarchy.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "hdb/hdb_section.h"

#include <string>
#include <vector>

class HDB_NAMESPACE;
class HDB_SOURCE_COMPONENT;

/// A node of the hierarchy: an instance of a source component under its parent (the root
/// has no parent and an empty name). Owned by its HDB_NAMESPACE. Options made for this
/// instance (HDB_ASSIGNMENT::create_option) live in its own section.
class PLATFORM_API HDB_INSTANCE_NAME {
public:
  HDB_INSTANCE_NAME(HDB_NAMESPACE* ns, HDB_INSTANCE_NAME* parent, std::string name,
                    HDB_SOURCE_COMPONENT* component);

  HDB_NAMESPACE* get_namespace() const { return m_namespace; }
  HDB_INSTANCE_NAME* get_parent() const { return m_parent; }
  const std::string& get_name() const { return m_name; }
  HDB_SOURCE_COMPONENT* get_source_component() const { return m_component; }
  void set_source_component(HDB_SOURCE_COMPONENT* component) { m_component = component; }
  const std::vector<HDB_INSTANCE_NAME*>& get_children() const { return m_children; }
  /// The names from below the root down to this one, joined by "|"; "" for the root.
  std::string get_short_hpath() const;
  /// The options made for this instance.
  HDB_SECTION* get_section() { return &m_section; }

private:
  friend class HDB_NAMESPACE;
  HDB_NAMESPACE* m_namespace;
  HDB_INSTANCE_NAME* m_parent;
  std::string m_name;
  HDB_SOURCE_COMPONENT* m_component;
  std::vector<HDB_INSTANCE_NAME*> m_children;
  HDB_SECTION m_section;
};
