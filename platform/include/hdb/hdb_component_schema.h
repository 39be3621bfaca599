//------------------------------------------------------------------------------
// hdb_component_schema.h
// Hierarchy-database component schema: the parameters an elaboration records for a
// source component.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "acf/acf_types.h"

#include <string>
#include <vector>

class HDB_SOURCE_COMPONENT;
class MSG_LOCATION_SCHEMA;

/// One parameter of a component schema.
struct PLATFORM_API HDB_SCHEMA_PARAMETER {
  std::string name;                                     ///< parameter name
  std::string value;                                    ///< value text
  const MSG_LOCATION_SCHEMA* location = nullptr;        ///< where it was set, not owned
  ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_TYPE_NONE; ///< parameter type code
  bool flag = false;                                    ///< the creator's first flag
  bool second_flag = false;                             ///< the creator's second flag
};

/// The parameters recorded for one source component (which may be null). The stand-in
/// keeps them in creation order; a schema is a value and may be copied.
class PLATFORM_API HDB_COMPONENT_SCHEMA {
public:
  /// An empty schema on `component` (not owned; may be null).
  explicit HDB_COMPONENT_SCHEMA(HDB_SOURCE_COMPONENT* component) : m_component(component) {}

  /// The source component the schema describes.
  HDB_SOURCE_COMPONENT* get_source_component() const { return m_component; }

  /// Records a parameter; a parameter of the same name (exact match) is replaced.
  void create_parameter(const char* name, const char* value, const MSG_LOCATION_SCHEMA* location,
                        ACF_VARIABLE_TYPE_ENUM type, bool flag, bool second_flag);
  /// The parameters in creation order.
  const std::vector<HDB_SCHEMA_PARAMETER>& get_parameters() const { return m_parameters; }
  /// The parameter named `name`, or null.
  const HDB_SCHEMA_PARAMETER* find_parameter(const char* name) const;

private:
  HDB_SOURCE_COMPONENT* m_component;
  std::vector<HDB_SCHEMA_PARAMETER> m_parameters;
};
