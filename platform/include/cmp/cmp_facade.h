//------------------------------------------------------------------------------
// cmp_facade.h
// Compiler facade: what the running compiler tells its components about the project.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "dev/dev_family.h"
#include "fio/fio_path.h"

#include <string>

class HDB_NAMESPACE;

/// The compiler's view of the project. Holds pointers it does not own; the host sets them.
class PLATFORM_API CMP_FACADE {
public:
  /// The current project scope, or null.
  HDB_NAMESPACE* get_current_namespace() const { return m_namespace; }
  void set_current_namespace(HDB_NAMESPACE* ns) { m_namespace = ns; }
  /// The family of the current device.
  DEV_FAMILY_ENUM get_current_family() const { return m_family; }
  void set_current_family(DEV_FAMILY_ENUM family) { m_family = family; }
  const std::string& get_project_name() const { return m_project_name; }
  void set_project_name(const std::string& name) { m_project_name = name; }
  const FIO_PATH& get_project_path() const { return m_project_path; }
  void set_project_path(const FIO_PATH& path) { m_project_path = path; }
  /// The scope in which global settings are looked up by action points, or null.
  HDB_NAMESPACE* get_action_point_instance() const { return m_action_point; }
  void set_action_point_instance(HDB_NAMESPACE* ns) { m_action_point = ns; }
  /// The compiler's flag word (bits read by the front-end interfaces).
  unsigned get_flags() const { return m_flags; }
  void set_flags(unsigned flags) { m_flags = flags; }

private:
  HDB_NAMESPACE* m_namespace = nullptr;
  DEV_FAMILY_ENUM m_family = DEV_FAMILY_UNKNOWN;
  std::string m_project_name;
  FIO_PATH m_project_path;
  HDB_NAMESPACE* m_action_point = nullptr;
  unsigned m_flags = 0;
};
