//------------------------------------------------------------------------------
// pdb_segment.h
// Serialization-library stand-in: the segment through which transfer routines
// save and load their fields, and its typed views by segment kind.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "pdb/pdb_pointer_table.h"
#include "pdb/pdb_thunk.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class MEM_UTILS_CHUNK_ALLOC;

/// Deepest nesting of objects a segment saves or loads by default. Transfers recurse once
/// per level, so the limit keeps hostile streams from exhausting the stack.
constexpr unsigned int PDB_DEFAULT_MAX_DEPTH = 1000;

/// Why a save or load failed and where.
struct PLATFORM_API PDB_ERROR {
  std::string m_text;       ///< the whole message: problem, byte offset and model path
  std::string m_problem;    ///< what is wrong
  std::string m_path;       ///< where in the model, e.g. "MORVA_PORT_LIST.m_port_vector[1]"
  std::size_t m_offset = 0; ///< byte offset in the stream
  /// True when a failure was recorded.
  bool failed() const { return !m_problem.empty(); }
};

/// An object created by a load that no loaded object owns.
struct PLATFORM_API PDB_LOADED_OBJECT {
  void* m_object;                ///< complete-object address
  const PDB_THUNK_INFO* m_class; ///< its registration
  bool m_in_chunk;               ///< its memory belongs to the load's chunk allocator
};

/// Destroys `object` and releases its memory unless a chunk allocator owns it.
PLATFORM_API void pdb_destroy_object(const PDB_LOADED_OBJECT& object);

/// How a load proceeds.
struct PLATFORM_API PDB_LOAD_OPTIONS {
  /// Memory for the objects of shared-reference classes (never for owned objects, whose
  /// owners delete them one by one); null: the heap.
  MEM_UTILS_CHUNK_ALLOC* m_chunk = nullptr;
  /// Deepest nesting of objects accepted.
  unsigned int m_max_depth = PDB_DEFAULT_MAX_DEPTH;
  /// Post a refused stream as an error message (the error is returned either way).
  bool m_post_errors = true;
};

/// What a load hands back besides the root.
struct PLATFORM_API PDB_LOAD_RESULT {
  /// Why the load failed, when it did.
  PDB_ERROR m_error;
  /// Every object of a shared-reference class the load created (the root too, when its
  /// class allows sharing). No loaded object owns them: the caller destroys each with
  /// pdb_destroy_object. Empty after a failed load.
  std::vector<PDB_LOADED_OBJECT> m_shared_objects;
};

/// What a count announces, so the loader can bound it by the bytes left before allocating.
enum PDB_COUNT_USE {
  PDB_COUNT_CHARS,    ///< characters of a text
  PDB_COUNT_POINTERS, ///< entries of a list of pointers
  PDB_COUNT_TEXTS,    ///< entries of a list of texts
};

/// One save or load of an object graph. Transfer routines call the same operations in both
/// directions; the segment writes the field when saving and reads it back when loading.
///
/// Stored form: a 25-byte header (magic "PDBSTRM\n", format version, segment kind, root
/// class identifier, byte count of what follows), then the root reference. Every transfer
/// starts with a kind byte: 'I' integer (4 bytes, little-endian), 'C' count (4 bytes),
/// 'B' flag (one byte, 0 or 1), 'S' characters (the bytes), 'L' and 'l' list begin and end,
/// 'F' object frame (class identifier, byte length of the frame's contents), 'P' pointer
/// (0 null; 1 a new object: its class identifier, then its transfer; 2 an earlier object
/// of a shared-reference class: its index among those).
///
/// Failure: the first problem met is recorded with its byte offset and model path; from
/// then on every transfer does nothing (loads give zero, false, null), so the transfer
/// routines unwind without further effect and the stream functions free what was built.
///
/// Invariants:
///  - while loading, no read passes the end of the innermost open frame;
///  - stored counts, taken together, never announce more bytes than the stream holds;
///  - objects nest at most `m_max_depth` deep.
class PLATFORM_API PDB_SEGMENT {
public:
  /// Frees the segment's bytes and tables (not the loaded objects).
  virtual ~PDB_SEGMENT();
  PDB_SEGMENT(const PDB_SEGMENT&) = delete;
  PDB_SEGMENT& operator=(const PDB_SEGMENT&) = delete;

  /// @name Direction and kind
  ///@{
  /// True when the segment reads fields in; false when it writes them out.
  bool is_loading() const { return m_loading; }
  /// The kind of the segment.
  PDB_SEGMENT_KIND kind() const { return m_kind; }
  /// True when a class registered with `kind` may be streamed through this segment.
  bool accepts(PDB_SEGMENT_KIND kind) const {
    return kind == PDB_SEGMENT_KIND_ANY || kind == m_kind;
  }
  /// This segment as the typed view of kind K; a segment that does not accept K is an
  /// internal error (the streams check every class before its transfer runs).
  template <class K>
  PDB_SEGMENT_TEMPLATE<K>& as();
  ///@}

  /// @name Context of the current transfer (diagnostics)
  ///@{
  /// Records the name and source line of the field transferred next.
  void set_field(const char* name, int line);
  /// Name of the field being transferred.
  const char* field_name() const { return top().m_field; }
  /// Source line recorded with the field.
  int field_line() const { return top().m_line; }
  /// Records the index of the list entry transferred next (-1 outside lists).
  void set_list_index(int index) { top().m_index = index; }
  /// Index of the list entry being transferred, -1 outside lists.
  int list_index() const { return top().m_index; }
  ///@}

  /// @name Frames and lists
  ///@{
  /// Opens the object frame of `thunk`'s class.
  void begin_object(const PDB_THUNK_INFO* thunk);
  /// Closes the innermost object frame; when loading, its contents must be used up.
  void end_object();
  /// Opens a list; its count has been transferred just before.
  void begin_list();
  /// Closes the innermost list.
  void end_list();
  ///@}

  /// @name Typed transfers
  ///@{
  /// A 32-bit signed integer, in place.
  void transfer_int(int& value);
  /// An unsigned 32-bit count, in place.
  void transfer_count(unsigned int& value);
  /// A flag: saves `value`; returns what the member holds afterwards.
  bool transfer_flag(bool value);
  /// `length` characters at `chars`, in place.
  void transfer_chars(char* chars, std::size_t length);
  /// When loading, refuses a `count` that the bytes left cannot hold (setting it to 0), so
  /// no allocation follows a count the stream does not back. Nothing when saving.
  void check_count(unsigned int& count, PDB_COUNT_USE use);
  /// A pointer to a persistent object of class T or a registered subclass, or null; T's
  /// registration is the declared class.
  template <class T>
  void transfer_pointer(T*& pointer);
  ///@}

  /// @name Failure
  ///@{
  /// True once a problem was recorded.
  bool failed() const { return m_error.failed(); }
  /// The first problem recorded.
  const PDB_ERROR& error() const { return m_error; }
  /// Records `problem` at the current byte and model path unless a problem is recorded.
  void fail(const std::string& problem);
  ///@}

  /// @name Stream level (used by the save and load functions)
  ///@{
  /// Saving: writes the header for a root of class `root` into the storage of `bytes`,
  /// which the segment takes over (so a caller saving again and again reuses one buffer);
  /// `bytes` is left empty.
  void begin_save(const PDB_THUNK_INFO* root, std::vector<unsigned char>& bytes);
  /// Saving: completes the header; moves the bytes to `bytes` unless the save failed.
  bool finish_save(std::vector<unsigned char>& bytes);
  /// Loading: checks the header for a root of class `root`; false on a bad header.
  bool begin_load(const PDB_THUNK_INFO* root);
  /// Loading: checks that the objects used up the stream. On success hands the shared
  /// objects to `result` (refusing them when `result` is null); on failure destroys
  /// everything the load built. True on success.
  bool finish_load(PDB_LOAD_RESULT* result);
  ///@}

protected:
  /// A saving segment of `kind` whose objects nest at most `max_depth` deep.
  PDB_SEGMENT(PDB_SEGMENT_KIND kind, unsigned int max_depth);
  /// A loading segment of `kind` reading the `size` bytes at `data`.
  PDB_SEGMENT(PDB_SEGMENT_KIND kind, const void* data, std::size_t size,
              const PDB_LOAD_OPTIONS& options);

private:
  struct FRAME {
    const PDB_THUNK_INFO* m_class = nullptr; // null for the stream level
    std::size_t m_start = 0;                 // saving: offset of the length field
    std::size_t m_end = 0;                   // loading: offset just past the frame
    const char* m_field = "";
    int m_line = 0;
    int m_index = -1;
    const char* m_list_field = nullptr; // field of the innermost open list
    int m_open_lists = 0;
  };

  FRAME& open_frame(const PDB_THUNK_INFO* thunk);
  FRAME& top() { return m_frames.back(); }
  const FRAME& top() const { return m_frames.back(); }

  void save_reference(void* object, const PDB_THUNK_INFO* stored, const PDB_THUNK_INFO* declared);
  void* load_reference(const PDB_THUNK_INFO* declared, const PDB_THUNK_INFO** stored);
  void* load_new_object(const PDB_THUNK_INFO* declared, const PDB_THUNK_INFO** stored);
  void* load_shared_object(const PDB_THUNK_INFO* declared, const PDB_THUNK_INFO** stored);
  bool check_class(const PDB_THUNK_INFO* stored, const PDB_THUNK_INFO* declared);
  void destroy_loaded();

  // The byte helpers are inline and defined in the segment's unit, their one user.
  inline unsigned char* room(std::size_t n);
  void grow_out(std::size_t n);
  inline void put_byte(unsigned char byte);
  inline void put_u32(std::uint32_t value);
  void patch_u32(std::size_t offset, std::uint32_t value);
  std::size_t limit() const { return top().m_end; }
  const PDB_THUNK_INFO* find_class(std::uint32_t id);
  inline bool get_bytes(void* out, std::size_t n, const char* what);
  inline bool get_tag(unsigned char expected, const char* what);
  inline bool get_u32(std::uint32_t& value, const char* what);
  std::string path() const;

  bool m_loading;
  PDB_SEGMENT_KIND m_kind;
  unsigned int m_max_depth;
  unsigned int m_depth = 0;
  std::vector<FRAME> m_frames;
  PDB_ERROR m_error;

  // Saving: the bytes are written at m_out_size into m_out, which is kept sized to its
  // capacity (the bytes past m_out_size are not part of the stream).
  std::vector<unsigned char> m_out;
  std::size_t m_out_size = 0;
  PDB_POINTER_TABLE m_saved_shared{true}; // object -> its index among the shared objects
  PDB_POINTER_TABLE m_saved_owned{false}; // objects of classes without sharing

  // Loading.
  const unsigned char* m_in = nullptr;
  std::size_t m_size = 0;
  std::size_t m_pos = 0;
  std::uint64_t m_count_budget = 0;
  MEM_UTILS_CHUNK_ALLOC* m_chunk = nullptr;
  bool m_post_errors = true;
  std::vector<PDB_LOADED_OBJECT> m_loaded_shared;
  PDB_LOADED_OBJECT m_root = {nullptr, nullptr, false};
  // The registrations of the class identifiers met so far, by identifier modulo the size.
  static constexpr std::size_t CLASS_CACHE_SIZE = 16;
  struct CLASS_CACHE_ENTRY {
    std::uint32_t m_id = 0;
    const PDB_THUNK_INFO* m_class = nullptr;
  };
  CLASS_CACHE_ENTRY m_class_cache[CLASS_CACHE_SIZE];
};

/// The typed view of a segment of kind K; a hierarchy-database segment is also a segment of
/// every kind. Transfer routines take the view of the kind their class needs.
template <class K>
class PDB_SEGMENT_TEMPLATE;

/// Segments of every kind.
template <>
class PDB_SEGMENT_TEMPLATE<PDB_ANY_SEG_BASE> : public PDB_SEGMENT {
public:
  /// A saving segment.
  explicit PDB_SEGMENT_TEMPLATE(unsigned int max_depth = PDB_DEFAULT_MAX_DEPTH)
      : PDB_SEGMENT(PDB_SEGMENT_KIND_ANY, max_depth) {}
  /// A loading segment over `size` bytes at `data`.
  PDB_SEGMENT_TEMPLATE(const void* data, std::size_t size, const PDB_LOAD_OPTIONS& options)
      : PDB_SEGMENT(PDB_SEGMENT_KIND_ANY, data, size, options) {}

protected:
  PDB_SEGMENT_TEMPLATE(PDB_SEGMENT_KIND kind, unsigned int max_depth)
      : PDB_SEGMENT(kind, max_depth) {}
  PDB_SEGMENT_TEMPLATE(PDB_SEGMENT_KIND kind, const void* data, std::size_t size,
                       const PDB_LOAD_OPTIONS& options)
      : PDB_SEGMENT(kind, data, size, options) {}
};

/// Hierarchy-database segments.
template <>
class PDB_SEGMENT_TEMPLATE<PDB_HDB_SEG_BASE> : public PDB_SEGMENT_TEMPLATE<PDB_ANY_SEG_BASE> {
public:
  /// A saving segment.
  explicit PDB_SEGMENT_TEMPLATE(unsigned int max_depth = PDB_DEFAULT_MAX_DEPTH)
      : PDB_SEGMENT_TEMPLATE<PDB_ANY_SEG_BASE>(PDB_SEGMENT_KIND_HDB, max_depth) {}
  /// A loading segment over `size` bytes at `data`.
  PDB_SEGMENT_TEMPLATE(const void* data, std::size_t size, const PDB_LOAD_OPTIONS& options)
      : PDB_SEGMENT_TEMPLATE<PDB_ANY_SEG_BASE>(PDB_SEGMENT_KIND_HDB, data, size, options) {}
};

template <class K>
PDB_SEGMENT_TEMPLATE<K>& PDB_SEGMENT::as() {
  if (!accepts(K::KIND))
    pdb_internal_error("segment.accepts(K::KIND)", "PDB", "pdb_segment", __LINE__);
  // Every segment is created as the view of its own kind, which derives from the views of
  // all kinds it accepts.
  return static_cast<PDB_SEGMENT_TEMPLATE<K>&>(*this);
}

template <class T>
void PDB_SEGMENT::transfer_pointer(T*& pointer) {
  const PDB_THUNK_INFO* declared = T::pdb_thunk();
  if (!m_loading) {
    if (pointer)
      save_reference(pointer->pdb_this_ptr(), pointer->pdb_thunk_info(), declared);
    else
      save_reference(nullptr, nullptr, declared);
    return;
  }
  const PDB_THUNK_INFO* stored = nullptr;
  void* object = load_reference(declared, &stored);
  if (!object) {
    pointer = nullptr;
    return;
  }
  // load_reference returns only objects whose class derives from the declared one, and
  // the schema checks at compile time that registered bases are C++ bases.
  if constexpr (std::is_base_of<PDB_VIRTUAL_OBJECT, T>::value)
    pointer = static_cast<T*>(stored->as_virtual(object));
  else
    pointer = static_cast<T*>(object);
}
