// Observer registries of the design data model's object types: registration by priority,
// unregistration, and the nested notification switch.
#include "ddm_observer.h"

#include "ddm/ddm_report.h"
#include "morva_internal_error.h"

// Keeps, separately for each object type instantiated below, a priority-ordered set of live
// observers and a nested switch for their notifications. Construction with an ordinary priority
// inserts an observer and destruction takes it out, so the set holds plain pointers and owns
// nothing. Requests to set_enabled are counted, and only a change of state reaches the observers.
MORVA_UNIT_REGISTRATION()

template <class T>
typename DDM_OBSERVER_BASE<T>::OBSERVER_SET DDM_OBSERVER_BASE<T>::s_observers;
template <class T>
bool DDM_OBSERVER_BASE<T>::s_enabled = true;
template <class T>
int32_t DDM_OBSERVER_BASE<T>::s_disable_count = 0;

// The value is given in the class; this definition supplies the storage needed when the constant
// is bound to a reference or has its address taken.
template <class T>
const uint32_t DDM_OBSERVER_BASE<T>::INTERNAL;

template <class T>
DDM_OBSERVER_BASE<T>::DDM_OBSERVER_BASE(uint32_t priority) : m_priority(priority) {
  if (priority == INTERNAL) {
    DDM_REPORT::detail::assert_at_line("priority != INTERNAL", "ddm_observer", __LINE__,
                                       "Priority %d is reserved for internal DB observer",
                                       static_cast<int>(priority));
    // A returning report leaves the observer unregistered, as the destructor expects of
    // an INTERNAL observer.
    return;
  }
  // A multiset inserts after the elements that compare equal: ties keep registration order.
  s_observers.insert(this);
}

template <class T>
DDM_OBSERVER_BASE<T>::DDM_OBSERVER_BASE() : m_priority(INTERNAL) {}

template <class T>
DDM_OBSERVER_BASE<T>::~DDM_OBSERVER_BASE() {
  if (m_priority == INTERNAL)
    return;
  // Erasing by key would remove every observer of equal priority. If two observers share priority
  // 5, destroying one must leave the other, so the range is searched for this very pointer.
  auto same_priority = s_observers.equal_range(this);
  for (auto it = same_priority.first; it != same_priority.second; ++it)
    if (*it == this) {
      s_observers.erase(it);
      return;
    }
}

template <class T>
void DDM_OBSERVER_BASE<T>::moved(T*, T*) {}

template <class T>
void DDM_OBSERVER_BASE<T>::name_changed(T*, const std::string&) {}

template <class T>
void DDM_OBSERVER_BASE<T>::enabled(bool) {}

template <class T>
void DDM_OBSERVER_BASE<T>::set_enabled(bool on) {
  bool new_state = false;
  if (!on) {
    ++s_disable_count;
  } else if (s_disable_count - 1 <= 0) {
    // Setting 0 instead of decrementing absorbs surplus enable requests: at count 0 another one
    // would give -1. From count 2, the first enable leaves 1 and notifications off, and the second
    // arrives here and turns them on.
    s_disable_count = 0;
    new_state = true;
  } else {
    --s_disable_count;
  }
  if (new_state == s_enabled)
    return;
  // The state is stored before the calls, so an observer that asks is_enabled from within enabled
  // sees the new value. The loop walks the live set: an observer must not be destroyed during its
  // own call, as that invalidates the iterator.
  s_enabled = new_state;
  // Observers that do not override `enabled` run the empty base implementation.
  for (DDM_OBSERVER_BASE* observer : s_observers)
    observer->enabled(new_state);
}

// Each line emits the members and a separate registry for one type. The list has to match the
// extern declarations in the header, which stop other units from instantiating their own.
template class DDM_OBSERVER_BASE<DDM_INST_PORT>;
template class DDM_OBSERVER_BASE<DDM_INSTANCE>;
template class DDM_OBSERVER_BASE<DDM_INSTANCE_BUS>;
template class DDM_OBSERVER_BASE<DDM_MODULE>;
template class DDM_OBSERVER_BASE<DDM_NET>;
template class DDM_OBSERVER_BASE<DDM_NET_BUS>;
template class DDM_OBSERVER_BASE<DDM_PORT>;
template class DDM_OBSERVER_BASE<DDM_PORT_BUS>;
template class DDM_OBSERVER_BASE<DDM_INTERFACE>;
template class DDM_OBSERVER_BASE<DDM_INTERFACE_BUS>;
template class DDM_OBSERVER_BASE<DDM_INTF_NET>;
template class DDM_OBSERVER_BASE<DDM_INTF_NET_SEGMENT>;
template class DDM_OBSERVER_BASE<DDM_INST_INTERFACE>;
template class DDM_OBSERVER_BASE<DDM_RELATIVE_OBJECT>;
template class DDM_OBSERVER_BASE<DDM_CONSTRAINT_COLLECTION>;
template class DDM_OBSERVER_BASE<DDM_CONSTRAINT_STMT>;
template class DDM_OBSERVER_BASE<DDM_CONSTRAINT_ARG>;
template class DDM_OBSERVER_BASE<DDM_SOURCE_FILE>;
template class DDM_OBSERVER_BASE<DDM_ENTITY>;
template class DDM_OBSERVER_BASE<DDM_SDC_CLOCK>;
template class DDM_OBSERVER_BASE<DDM_DB>;
