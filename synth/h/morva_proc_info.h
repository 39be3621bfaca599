//------------------------------------------------------------------------------
// morva_proc_info.h
// Process-wide start and stop of the library.
//------------------------------------------------------------------------------
#pragma once

#include "morva_export.h"

class MORVA_STRING_TABLE;

/// Starts and stops the library's process-wide state. A front end calls `initialize` once
/// before any other call and `uninitialize` once at the end; calling either in the wrong
/// state is an internal error.
class MORVA_EXPORT MORVA_INITIALIZER {
public:
  /// Creates the process record holding `extractor_str_tbl` (the front end's table, not
  /// owned). Internal error when already initialized or when the table is null.
  static void initialize(MORVA_STRING_TABLE* extractor_str_tbl);
  /// Destroys the process record; the string table is not touched. Internal error when not
  /// initialized.
  static void uninitialize();
};
