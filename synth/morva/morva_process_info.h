//------------------------------------------------------------------------------
// morva_process_info.h
// The library's process-wide record (library-internal).
//------------------------------------------------------------------------------
#pragma once

class MORVA_STRING_TABLE;

/// The record that MORVA_INITIALIZER::initialize creates.
class MORVA_PROCESS_INFO {
public:
  /// Keeps `table`; a null table is an internal error.
  explicit MORVA_PROCESS_INFO(MORVA_STRING_TABLE* table);

  /// The front end's string table (not owned).
  MORVA_STRING_TABLE* extractor_str_tbl;
};

/// The process record while the library is initialized, else null.
extern MORVA_PROCESS_INFO* morva_global_proc_info;
