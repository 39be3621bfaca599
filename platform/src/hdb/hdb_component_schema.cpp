// Hierarchy-database component schema stand-in.
#include "hdb/hdb_component_schema.h"

#include <cstring>

// Keeps a component's parameters in a list with one entry per name, which the lookup scans from
// the front. Null names and values are stored as empty strings.
void HDB_COMPONENT_SCHEMA::create_parameter(const char* name, const char* value,
                                            const MSG_LOCATION_SCHEMA* location,
                                            ACF_VARIABLE_TYPE_ENUM type, bool flag,
                                            bool second_flag) {
  HDB_SCHEMA_PARAMETER parameter{name ? name : "", value ? value : "", location, type, flag,
                                 second_flag};
  for (HDB_SCHEMA_PARAMETER& existing : m_parameters) {
    if (existing.name == parameter.name) {
      // Overwriting in place keeps the parameter's original position in the list.
      existing = parameter;
      return;
    }
  }
  m_parameters.push_back(parameter);
}

// The pointer refers to the list's own element, so a later create_parameter may change or move it.
const HDB_SCHEMA_PARAMETER* HDB_COMPONENT_SCHEMA::find_parameter(const char* name) const {
  for (const HDB_SCHEMA_PARAMETER& parameter : m_parameters)
    if (name && parameter.name == name)
      return &parameter;
  return nullptr;
}
