//------------------------------------------------------------------------------
// mem_initializer.h
// Memory-library stand-in: per-unit registration under a component name.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

/// Registers one source unit of `component` with the memory library for its lifetime.
class PLATFORM_API MEM_INITIALIZER {
public:
  explicit MEM_INITIALIZER(const char* component);
  ~MEM_INITIALIZER();
  MEM_INITIALIZER(const MEM_INITIALIZER&) = delete;
  MEM_INITIALIZER& operator=(const MEM_INITIALIZER&) = delete;

  /// How many registrations of `component` are alive.
  static int registered_count(const char* component);

private:
  const char* m_component;
};
