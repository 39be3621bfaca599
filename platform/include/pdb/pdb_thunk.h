//------------------------------------------------------------------------------
// pdb_thunk.h
// Serialization-library stand-in: the registration record of a persistent class,
// the class registry, and the templates that implement the callbacks.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "pdb/pdb_object.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <typeinfo>

class MEM_UTILS_CHUNK_ALLOC;
class PDB_SEGMENT;

/// Kinds of segment. A class registered with PDB_SEGMENT_KIND_ANY may be streamed through a
/// segment of every kind; one registered with PDB_SEGMENT_KIND_HDB only through
/// hierarchy-database segments.
enum PDB_SEGMENT_KIND : unsigned char {
  PDB_SEGMENT_KIND_ANY = 0,
  PDB_SEGMENT_KIND_HDB = 1,
};

/// Tag of the segments of every kind (the most general transfer routines take it).
struct PLATFORM_API PDB_ANY_SEG_BASE {
  /// The kind the tag stands for.
  static constexpr PDB_SEGMENT_KIND KIND = PDB_SEGMENT_KIND_ANY;
};
/// Tag of the hierarchy-database segments.
struct PLATFORM_API PDB_HDB_SEG_BASE {
  /// The kind the tag stands for.
  static constexpr PDB_SEGMENT_KIND KIND = PDB_SEGMENT_KIND_HDB;
};

/// The registration record of one persistent class: identity, layout, and the callbacks the
/// segment uses to create, destroy and transfer objects of the class.
///
/// Meaning of the two flags:
///  - `shared_references`: objects of the class may be referenced from several places (and
///    from cycles). When false, an object is owned by the one object that references it
///    (whose destructor destroys it) and a stream that references it twice is refused.
///    A pointer declared with a class of one kind never holds an object of the other.
///  - `has_virtual_table`: the class derives from PDB_VIRTUAL_OBJECT. When false the class
///    derives from PDB_OBJECT and is stored and loaded only as exactly itself.
///
/// Invariants:
///  - a registration is in the registry by its class identifier from construction to
///    destruction; two live registrations never share an identifier;
///  - the base registration, when given, outlives this one (both are static members).
class PLATFORM_API PDB_THUNK_INFO {
public:
  /// Registers a class under `class_id`. A second registration of an identifier is an
  /// internal error.
  PDB_THUNK_INFO(const char* class_name, std::uint32_t class_id, const PDB_THUNK_INFO* base,
                 const std::type_info& rtti, std::size_t object_size, PDB_SEGMENT_KIND kind,
                 const char* component, const char* source, int line, bool shared_references,
                 bool has_virtual_table);
  /// Removes the registration from the registry.
  virtual ~PDB_THUNK_INFO();
  PDB_THUNK_INFO(const PDB_THUNK_INFO&) = delete;
  PDB_THUNK_INFO& operator=(const PDB_THUNK_INFO&) = delete;

  /// @name Identity
  ///@{
  /// Name of the class.
  const char* class_name() const { return m_class_name; }
  /// Stored class identifier.
  std::uint32_t class_id() const { return m_class_id; }
  /// Registration of the registered base class, or null.
  const PDB_THUNK_INFO* base() const { return m_base; }
  /// Run-time type of the class.
  const std::type_info& rtti() const { return m_rtti; }
  /// Size of one object.
  std::size_t object_size() const { return m_object_size; }
  /// Segment kind the class's transfer routine needs.
  PDB_SEGMENT_KIND segment_kind() const { return m_kind; }
  /// Component, source unit and line of the registration, for diagnostics.
  const char* component() const { return m_component; }
  /// Source unit of the registration.
  const char* source() const { return m_source; }
  /// Source line of the registration.
  int line() const { return m_line; }
  /// First flag: objects may be referenced more than once.
  bool shared_references() const { return m_shared_references; }
  /// Second flag: the class derives from PDB_VIRTUAL_OBJECT.
  bool has_virtual_table() const { return m_has_virtual_table; }
  /// True when this class is `other` or registered as derived from it.
  bool derives_from(const PDB_THUNK_INFO* other) const;
  /// True when the loader may not create objects of the class.
  virtual bool is_abstract() const = 0;
  ///@}

  /// @name Registry
  ///@{
  /// The live registration of `class_id`, or null.
  static const PDB_THUNK_INFO* find(std::uint32_t class_id);
  ///@}

  /// @name Chunk allocation of object arrays
  ///@{
  /// Makes `alloc_objects` take its blocks from `chunk` (null: from the heap).
  void set_array_chunk_allocator(MEM_UTILS_CHUNK_ALLOC* chunk) { m_array_chunk = chunk; }
  /// The allocator set for object arrays, or null.
  MEM_UTILS_CHUNK_ALLOC* array_chunk_allocator() const { return m_array_chunk; }
  ///@}

  /// @name Callbacks
  ///@{
  /// A zero-filled heap block of `n` bytes, to be released with `raw_free`.
  void* raw_alloc(std::size_t n) const;
  /// Releases a block of `raw_alloc` (or memory of one object from `alloc_object` without a
  /// chunk allocator).
  void raw_free(void* memory) const;
  /// Memory for one object: from `chunk` (8-byte aligned) when given, else a zero-filled
  /// heap block of the class size.
  virtual void* alloc_object(MEM_UTILS_CHUNK_ALLOC* chunk) const = 0;
  /// `n` default-constructed objects in one block preceded by their count.
  virtual void* alloc_objects(std::size_t n) const = 0;
  /// Destroys the `n` objects of `alloc_objects` and releases their block.
  virtual void free_objects(void* objects) const = 0;
  /// Default-constructs an object in `memory`; returns its address.
  virtual void* construct(void* memory) const = 0;
  /// Runs the destructor of `object` without releasing its memory.
  virtual void destruct(void* object) const = 0;
  /// Runs the transfer routine of `object` over `segment`.
  virtual void transfer(void* object, PDB_SEGMENT& segment) const = 0;
  /// The registration of the class of `object` (an object of this class or a subclass).
  virtual const PDB_THUNK_INFO* class_of(const void* object) const = 0;
  /// The complete-object address of `object`.
  virtual void* this_ptr(void* object) const = 0;
  /// `object`, a complete object of this class, as its polymorphic base; null for a class
  /// without a virtual table.
  virtual PDB_VIRTUAL_OBJECT* as_virtual(void* object) const = 0;
  ///@}

protected:
  /// Internal error at the registration's place.
  [[noreturn]] void refuse(const char* text) const;

  /// Size of the header that precedes an object array.
  static constexpr std::size_t ARRAY_HEADER = 16;
  /// Reserves an object array block for `n` objects; returns the first object's memory.
  void* alloc_array_block(std::size_t n) const;
  /// Count of the objects of an array of `alloc_array_block`.
  static std::size_t array_count(void* objects);
  /// Releases an array block of `alloc_array_block`.
  void free_array_block(void* objects) const;

private:
  const char* m_class_name;
  std::uint32_t m_class_id;
  const PDB_THUNK_INFO* m_base;
  const std::type_info& m_rtti;
  std::size_t m_object_size;
  PDB_SEGMENT_KIND m_kind;
  const char* m_component;
  const char* m_source;
  int m_line;
  bool m_shared_references;
  bool m_has_virtual_table;
  MEM_UTILS_CHUNK_ALLOC* m_array_chunk = nullptr;
};

/// Callbacks common to both class templates; see PDB_THUNK_INFO for each.
template <class T>
class PDB_THUNK_BASE : public PDB_THUNK_INFO {
public:
  /// Registers T (see PDB_THUNK_INFO).
  using PDB_THUNK_INFO::PDB_THUNK_INFO;
  static_assert(alignof(T) <= 8, "persistent classes are at most 8-byte aligned");

  /// Runs T's destructor.
  void destruct(void* object) const override { static_cast<T*>(object)->~T(); }
  /// Runs T's serialize.
  void transfer(void* object, PDB_SEGMENT& segment) const override {
    static_cast<T*>(object)->serialize(segment);
  }
  /// T's pdb_thunk_info().
  const PDB_THUNK_INFO* class_of(const void* object) const override {
    return static_cast<const T*>(object)->pdb_thunk_info();
  }
  /// T's pdb_this_ptr().
  void* this_ptr(void* object) const override { return static_cast<T*>(object)->pdb_this_ptr(); }
  /// The object as its polymorphic base, or null.
  PDB_VIRTUAL_OBJECT* as_virtual(void* object) const override {
    if constexpr (std::is_base_of<PDB_VIRTUAL_OBJECT, T>::value)
      return static_cast<T*>(object);
    else
      return nullptr;
  }
};

/// Registration of a concrete class: the loader creates its objects with the default
/// constructor.
template <class T>
class PDB_CLASS_THUNK : public PDB_THUNK_BASE<T> {
public:
  /// Registers T (see PDB_THUNK_INFO).
  using PDB_THUNK_BASE<T>::PDB_THUNK_BASE;

  /// False.
  bool is_abstract() const override { return false; }
  /// Memory of sizeof(T), from `chunk` or the heap.
  void* alloc_object(MEM_UTILS_CHUNK_ALLOC* chunk) const override;
  /// `n` default-constructed objects.
  void* alloc_objects(std::size_t n) const override {
    void* memory = this->alloc_array_block(n);
    for (std::size_t i = 0; i < n; ++i)
      construct(static_cast<unsigned char*>(memory) + i * sizeof(T));
    return memory;
  }
  /// Destroys the objects in reverse order and releases their block.
  void free_objects(void* objects) const override {
    if (!objects)
      return;
    for (std::size_t i = PDB_THUNK_INFO::array_count(objects); i > 0; --i)
      static_cast<T*>(objects)[i - 1].~T();
    this->free_array_block(objects);
  }
  /// T's default (loader) constructor.
  void* construct(void* memory) const override { return static_cast<void*>(new (memory) T()); }
};

/// Registration of an abstract class: the loader may never create its objects.
template <class T>
class PDB_ABSTRACT_CLASS_THUNK : public PDB_THUNK_BASE<T> {
public:
  /// Registers T (see PDB_THUNK_INFO).
  using PDB_THUNK_BASE<T>::PDB_THUNK_BASE;

  /// True.
  bool is_abstract() const override { return true; }
  /// Refused: internal error.
  void* alloc_object(MEM_UTILS_CHUNK_ALLOC*) const override {
    this->refuse("Class was declared abstract, but it is not.\n");
    return nullptr;
  }
  /// Refused: internal error.
  void* alloc_objects(std::size_t) const override {
    this->refuse("Class was declared abstract, but it is not 2.\n");
    return nullptr;
  }
  /// Refused: internal error (an abstract class has no arrays).
  void free_objects(void* objects) const override {
    if (objects)
      this->refuse("Class was declared abstract, but it is not 2.\n");
  }
  /// Refused: internal error.
  void* construct(void*) const override {
    this->refuse("Class was declared abstract, but it is not 3.\n");
    return nullptr;
  }
};

/// Memory of the class size from `chunk` or the heap, zero-filled.
PLATFORM_API void* pdb_alloc_object_memory(const PDB_THUNK_INFO& thunk,
                                           MEM_UTILS_CHUNK_ALLOC* chunk);

template <class T>
void* PDB_CLASS_THUNK<T>::alloc_object(MEM_UTILS_CHUNK_ALLOC* chunk) const {
  return pdb_alloc_object_memory(*this, chunk);
}
