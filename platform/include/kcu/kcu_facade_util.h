//------------------------------------------------------------------------------
// kcu_facade_util.h
// Where components find the compiler facade.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "cmp/cmp_facade.h"

/// The process-wide holder of the compiler facade (not owned; null until set).
class PLATFORM_API KCU_FACADE_UTIL {
public:
  static KCU_FACADE_UTIL* get_instance();
  CMP_FACADE* get_facade() const { return m_facade; }
  void set_facade(CMP_FACADE* facade) { m_facade = facade; }

private:
  CMP_FACADE* m_facade = nullptr;
};
