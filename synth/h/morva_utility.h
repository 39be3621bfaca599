//------------------------------------------------------------------------------
// morva_utility.h
// Orderings of the library's maps and sets keyed by C texts, and the settings-file test.
//------------------------------------------------------------------------------
#pragma once

#include "morva_export.h"

#include <cstring>
#include <string>

/// ASCII case-insensitive three-way comparison: only 'A'..'Z' fold; null sorts first.
MORVA_EXPORT int stl_ascii_stricmp(const char* lhs, const char* rhs);

/// Orders C texts by strcmp (keys must not be null).
struct STL_CASE_SENSITIVE_LESS {
  bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

/// Orders C texts by stl_ascii_stricmp, lowest first.
struct STL_CASE_INSENSITIVE_LESS {
  bool operator()(const char* a, const char* b) const { return stl_ascii_stricmp(a, b) < 0; }
};

/// Orders C texts by stl_ascii_stricmp, highest first.
struct STL_CASE_INSENSITIVE_GREATER {
  bool operator()(const char* a, const char* b) const { return stl_ascii_stricmp(a, b) > 0; }
};

/// True when `path` names a project settings file (decided by its extension only).
MORVA_EXPORT bool is_ksf_file(const std::string& path);
