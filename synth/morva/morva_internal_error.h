//------------------------------------------------------------------------------
// morva_internal_error.h
// How the library reports a broken precondition or invariant, and the load-time
// registration every source unit makes.
//------------------------------------------------------------------------------
#pragma once

#include "mem/mem_initializer.h"
#include "msg/msg_internal_error.h"

/// The name of a source file without its directories, as internal errors give it.
constexpr const char* morva_source_name(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\')
      name = p + 1;
  return name;
}

/// Reports the internal error `text` of component "MORVA" at this source line; never returns.
#define MORVA_INTERNAL_ERROR(text)                                                                 \
  MSG_INTERNAL_ERROR::report((text), "MORVA", morva_source_name(__FILE__), __LINE__)

/// Checks `condition`; when it fails, reports its own text as the internal error.
#define MORVA_ASSERT(condition)                                                                    \
  do {                                                                                             \
    if (!(condition))                                                                              \
      MORVA_INTERNAL_ERROR(#condition);                                                            \
  } while (0)

/// Checks `condition`; when it fails, reports `text` as the internal error.
#define MORVA_ASSERT_TEXT(condition, text)                                                         \
  do {                                                                                             \
    if (!(condition))                                                                              \
      MORVA_INTERNAL_ERROR(text);                                                                  \
  } while (0)

/// The memory-library registration each source unit makes at library load.
#define MORVA_UNIT_REGISTRATION()                                                                  \
  namespace {                                                                                      \
  const MEM_INITIALIZER morva_unit_mem_initializer("MORVA");                                       \
  }
