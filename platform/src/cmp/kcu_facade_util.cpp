// The process-wide holder of the compiler facade.
#include "kcu/kcu_facade_util.h"

KCU_FACADE_UTIL* KCU_FACADE_UTIL::get_instance() {
  static KCU_FACADE_UTIL instance;
  return &instance;
}
