//------------------------------------------------------------------------------
// hdb_file_dependencies.h
// Which source files each instance of the hierarchy depends on.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include <map>
#include <set>
#include <vector>

class HDB_INSTANCE_NAME;
class HDB_SOURCE_FILE;

/// The files each instance depends on. A secure file is an encrypted one (flag 8 or 13).
class PLATFORM_API HDB_FILE_DEPENDENCIES {
public:
  /// Records that `instance` depends on `file`.
  void add_dependency(HDB_INSTANCE_NAME* instance, HDB_SOURCE_FILE* file);
  /// Adds to `out` every secure file that `instance` or an instance below it depends on.
  /// The third argument (a filter) is accepted and not used.
  void get_secure_tree_dependents(HDB_INSTANCE_NAME* instance, std::set<HDB_SOURCE_FILE*>& out,
                                  const void* filter) const;

private:
  std::map<HDB_INSTANCE_NAME*, std::vector<HDB_SOURCE_FILE*>> m_dependencies;
};
