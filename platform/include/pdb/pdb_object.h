//------------------------------------------------------------------------------
// pdb_object.h
// Serialization-library stand-in: the persistent base classes, the collection
// limit and the library's internal-error report.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

class PDB_SEGMENT;
class PDB_THUNK_INFO;
template <class KIND>
class PDB_SEGMENT_TEMPLATE;

/// The registration of a class as a static member returns it.
using PDB_STATIC_THUNK_INFO = PDB_THUNK_INFO;
/// The registration of an object's own class as `pdb_thunk_info()` returns it. Both names
/// denote the one registration record of a class.
using PDB_VIRTUAL_THUNK_INFO = PDB_THUNK_INFO;

/// Largest number of entries a stored list may announce, exclusive.
constexpr unsigned int PDB_MAX_COLLECTION_SIZE = 4026531839u;

/// Reports a broken limit or invariant of a transfer with the registration's `component`,
/// `source` unit and `line`; never returns (the message service's internal error).
[[noreturn]] PLATFORM_API void pdb_internal_error(const char* condition, const char* component,
                                                  const char* source, int line);

/// Polymorphic persistent base. A derived class registers itself with a class thunk and
/// implements the three persistence operations; the segment reaches the complete object and
/// its registration through them.
class PLATFORM_API PDB_VIRTUAL_OBJECT {
public:
  /// Destroys the object through its class.
  virtual ~PDB_VIRTUAL_OBJECT();

  /// Runs the object's transfer routine over `segment` (saving or loading).
  virtual void serialize(PDB_SEGMENT& segment) = 0;
  /// The registration of the object's own class.
  virtual const PDB_VIRTUAL_THUNK_INFO* pdb_thunk_info() const = 0;
  /// The address of the complete object.
  virtual void* pdb_this_ptr() = 0;
};

/// Non-polymorphic persistent base: a class without a virtual table that declares the same
/// three operations as plain members. Objects of such a class are always stored and loaded
/// as exactly that class.
class PLATFORM_API PDB_OBJECT {};

/// Declares the persistence members of a class. THUNK is PDB_CLASS_THUNK or
/// PDB_ABSTRACT_CLASS_THUNK; KIND the segment kind its transfer routine needs; VIRT is
/// `override` for a class derived from PDB_VIRTUAL_OBJECT and empty otherwise. The members
/// are defined by the class's schema unit; the thunks may reach the loader constructor.
#define PDB_DECLARE_PERSISTENT(CLASS, THUNK, KIND, VIRT)                                           \
public:                                                                                            \
  /** The registration of the class. */                                                            \
  static THUNK<CLASS> s_thunk;                                                                     \
  /** The registration of the class. */                                                            \
  static const PDB_STATIC_THUNK_INFO* pdb_thunk();                                                 \
  /** The registration of the object's own class. */                                               \
  const PDB_VIRTUAL_THUNK_INFO* pdb_thunk_info() const VIRT;                                       \
  /** The address of the complete object. */                                                       \
  void* pdb_this_ptr() VIRT;                                                                       \
  /** Runs the transfer routine over `segment`. */                                                 \
  void serialize(PDB_SEGMENT& segment) VIRT;                                                       \
  /** Transfers the stored fields, in their stored order, in either direction. */                  \
  void operator<<(PDB_SEGMENT_TEMPLATE<KIND>& segment);                                            \
  template <class>                                                                                 \
  friend class PDB_CLASS_THUNK;                                                                    \
  template <class>                                                                                 \
  friend class PDB_ABSTRACT_CLASS_THUNK
