//------------------------------------------------------------------------------
// ddm_observer.h
// Base of the observers of design-data-model objects and the per-type observer registry.
//------------------------------------------------------------------------------
#pragma once

#include "morva_export.h"

#include <cstdint>
#include <set>
#include <string>

// The design data model's object types that have observers. They belong to the platform,
// whose types have default visibility; declaring them so keeps the instantiations below,
// whose visibility follows their argument's, exported from the library.
#if defined(__GNUC__)
#pragma GCC visibility push(default)
#endif
#include "ddm/ddm_fwd.h"
#if defined(__GNUC__)
#pragma GCC visibility pop
#endif

/// The base of every observer of design-data-model objects of type T, and through its
/// static members the process-wide registry of those observers and the switch of their
/// notifications.
///
/// Invariants:
/// - an observer with a priority other than INTERNAL is in the registry from the end of
///   its construction to the start of its destruction; an INTERNAL observer never is;
/// - the registry runs from the highest priority down, observers of equal priority in the
///   order they registered;
/// - `s_disable_count` is never negative, and notifications are on exactly when it is 0
///   (after the first request; at load they are on with the count 0).
///
/// The template is instantiated by the library for the 21 object types at the end of this
/// header; other types have no registry.
template <class T>
class MORVA_EXPORT DDM_OBSERVER_BASE {
public:
  /// Orders observer a before observer b when b's priority is lower than a's.
  struct PRIORITY_COMPARE {
    /// Whether `a` comes before `b` in the registry.
    bool operator()(const DDM_OBSERVER_BASE* a, const DDM_OBSERVER_BASE* b) const {
      return b->m_priority < a->m_priority;
    }
  };

  /// The registry's type.
  using OBSERVER_SET = std::multiset<DDM_OBSERVER_BASE*, PRIORITY_COMPARE>;
  /// The registry's iterator, in registry order.
  using ITERATOR = typename OBSERVER_SET::const_iterator;

  /// The priority reserved for the database's internal observer.
  static const uint32_t INTERNAL = 0xFFFFFFFFu;

  //----------------------------------------------------------------------------
  // Construction
  //----------------------------------------------------------------------------

  /// Registers the observer with `priority` after every observer of the same or a higher
  /// priority. INTERNAL is reserved: it is reported as a failed assertion, and should the
  /// report return, the observer stays out of the registry.
  explicit DDM_OBSERVER_BASE(uint32_t priority);
  /// The database's internal observer: priority INTERNAL, not registered.
  DDM_OBSERVER_BASE();
  /// Removes the observer from the registry.
  virtual ~DDM_OBSERVER_BASE();
  DDM_OBSERVER_BASE(const DDM_OBSERVER_BASE&) = delete;
  DDM_OBSERVER_BASE& operator=(const DDM_OBSERVER_BASE&) = delete;

  //----------------------------------------------------------------------------
  // Notifications (the base implementations do nothing)
  //----------------------------------------------------------------------------

  // They are defined in the library, not in the class: a front end deriving from the
  // base links them from the library like the rest of the instantiation (a DLL exports
  // no inline member of an imported template instantiation).

  /// An object of type T moved; the arguments' meaning is the design data model's.
  virtual void moved(T*, T*);
  /// An object of type T was renamed; the arguments' meaning is the design data model's.
  virtual void name_changed(T*, const std::string&);
  /// Notifications of type T were switched on or off.
  virtual void enabled(bool);

  //----------------------------------------------------------------------------
  // Per-type switch
  //----------------------------------------------------------------------------

  /// One enable (`on`) or disable request. Disable requests nest: notifications are on
  /// again after as many enable requests. When the state flips, every registered observer
  /// is told through `enabled`, in registry order.
  static void set_enabled(bool on);
  /// Whether notifications of type T are on.
  static bool is_enabled() { return s_enabled; }

  //----------------------------------------------------------------------------
  // Registry walk
  //----------------------------------------------------------------------------

  /// The first registered observer, highest priority first.
  static ITERATOR begin() { return s_observers.cbegin(); }
  /// The end of the registry.
  static ITERATOR end() { return s_observers.cend(); }

  /// The observer's priority.
  uint32_t get_priority() const { return m_priority; }

private:
  uint32_t m_priority;

  static OBSERVER_SET s_observers;
  static bool s_enabled;
  static int32_t s_disable_count;
};

// The registries live in the library; every other unit uses these instantiations.
extern template class DDM_OBSERVER_BASE<DDM_INST_PORT>;
extern template class DDM_OBSERVER_BASE<DDM_INSTANCE>;
extern template class DDM_OBSERVER_BASE<DDM_INSTANCE_BUS>;
extern template class DDM_OBSERVER_BASE<DDM_MODULE>;
extern template class DDM_OBSERVER_BASE<DDM_NET>;
extern template class DDM_OBSERVER_BASE<DDM_NET_BUS>;
extern template class DDM_OBSERVER_BASE<DDM_PORT>;
extern template class DDM_OBSERVER_BASE<DDM_PORT_BUS>;
extern template class DDM_OBSERVER_BASE<DDM_INTERFACE>;
extern template class DDM_OBSERVER_BASE<DDM_INTERFACE_BUS>;
extern template class DDM_OBSERVER_BASE<DDM_INTF_NET>;
extern template class DDM_OBSERVER_BASE<DDM_INTF_NET_SEGMENT>;
extern template class DDM_OBSERVER_BASE<DDM_INST_INTERFACE>;
extern template class DDM_OBSERVER_BASE<DDM_RELATIVE_OBJECT>;
extern template class DDM_OBSERVER_BASE<DDM_CONSTRAINT_COLLECTION>;
extern template class DDM_OBSERVER_BASE<DDM_CONSTRAINT_STMT>;
extern template class DDM_OBSERVER_BASE<DDM_CONSTRAINT_ARG>;
extern template class DDM_OBSERVER_BASE<DDM_SOURCE_FILE>;
extern template class DDM_OBSERVER_BASE<DDM_ENTITY>;
extern template class DDM_OBSERVER_BASE<DDM_SDC_CLOCK>;
extern template class DDM_OBSERVER_BASE<DDM_DB>;
