//------------------------------------------------------------------------------
// hdb_component.h
// Hierarchy-database components and source components.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "hdb/hdb_section.h"

#include <string>

class HDB_INSTANCE_NAME;

/// What a source component needs to make an assignment.
struct PLATFORM_API HDB_CREATE_ASGN_INFO {
  ACF_SECTION_TYPE_ENUM section = ACF_SECTION_TYPE_NONE; ///< section kind; 0 for none
  ACF_VARIABLE_TYPE_ENUM variable = ACF_VARIABLE_TYPE_NONE;
  std::string value;
  HDB_INSTANCE_NAME* target = nullptr; ///< the instance the assignment is for
  std::string target_path;             ///< the target's short hierarchical path
};

/// A component of the project: a named section with nested sections and options. Open to
/// extension: subclasses (component schemas) may add data. Owned by its HDB_NAMESPACE.
class PLATFORM_API HDB_COMPONENT : public HDB_SECTION {
public:
  explicit HDB_COMPONENT(std::string name, HDB_SECTION* parent = nullptr)
      : HDB_SECTION(ACF_SECTION_TYPE_NONE, "", parent), m_name(std::move(name)) {}

  const std::string& get_name() const { return m_name; }

private:
  std::string m_name;
};

/// The component made from a design unit of a source file; entity assignments live in its
/// section of kind 39 (ACF_SECTION_TYPE_SOURCE_COMPONENT) with an empty name.
class PLATFORM_API HDB_SOURCE_COMPONENT : public HDB_COMPONENT {
public:
  using HDB_COMPONENT::HDB_COMPONENT;

  /// Makes an assignment from `info` in this component's container (origin "front end"),
  /// with the target from `info`; returns it. Refuses (null) an `info` without variable.
  HDB_ASSIGNMENT* create_assignment(const HDB_CREATE_ASGN_INFO& info);
  /// Builds an entity assignment: in the section of kind 39 (made when missing), an
  /// assignment of `variable` with `value` and `origin`. Returns it.
  HDB_ASSIGNMENT* add_entity_assignment(ACF_VARIABLE_TYPE_ENUM variable, const std::string& value,
                                        const std::string& origin);
};
