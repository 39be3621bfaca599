// The segment: the byte encoding of each transfer, object frames, object creation while
// loading, and the refusal of streams that are not a stored graph.
#include "pdb/pdb_segment.h"

#include "mem/mem_string_format.h"
#include "mem/mem_utils_chunk_alloc.h"
#include "pdb/pdb_stream.h"

#include <cstring>
#include <limits>

namespace {
// Writes an object graph to a byte buffer, or reads one back, through the same typed calls;
// m_loading picks the direction. begin_save or begin_load handles the header, then each reference
// either points back to an earlier shared object or holds a new one, whose class transfers its
// fields by calling back into the segment. Frames on a stack bound what an object may read and
// name the place of an error. The first failure is kept and turns later reads into no-ops, so
// success is known only from finish_save or finish_load.
constexpr unsigned char MAGIC[8] = {'P', 'D', 'B', 'S', 'T', 'R', 'M', '\n'};
constexpr std::uint32_t FORMAT_VERSION = 1;
// magic, version, kind, root class identifier, byte count of the objects
constexpr std::size_t VERSION_AT = 8;
// The offsets add up field by field: 8 magic bytes, 4 for the version makes 12, 1 for the kind 13,
// 4 for the root class 17, and 8 for the length 25. begin_save writes the fields in this order, so
// the two must change together.
constexpr std::size_t KIND_AT = 12;
constexpr std::size_t ROOT_AT = 13;
constexpr std::size_t LENGTH_AT = 17;
constexpr std::size_t HEADER_SIZE = 25;

// Each transferred value starts with one of these bytes, so a reader that has fallen out of step
// with the writer is stopped at the next value instead of taking wrong bytes for data.
enum : unsigned char {
  TAG_INT = 'I',
  TAG_COUNT = 'C',
  TAG_FLAG = 'B',
  TAG_CHARS = 'S',
  TAG_LIST = 'L',
  TAG_LIST_END = 'l',
  TAG_FRAME = 'F',
  TAG_POINTER = 'P',
};

enum : unsigned char { REF_NULL = 0, REF_NEW = 1, REF_SHARED = 2 };

const char* kind_name(unsigned kind) {
  switch (kind) {
  case PDB_SEGMENT_KIND_ANY:
    return "general";
  case PDB_SEGMENT_KIND_HDB:
    return "hierarchy-database";
  default:
    return "unknown";
  }
}

// Lowest byte first, whatever the host's byte order: the bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513.
// The casts come before the shifts so that a high last byte is not shifted into the sign bit of an
// int.
std::uint32_t decode_u32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

std::uint64_t decode_u64(const unsigned char* p) {
  return std::uint64_t(decode_u32(p)) | std::uint64_t(decode_u32(p + 4)) << 32;
}

// Fewest stream bytes each announced unit takes: a character is a byte; a pointer entry
// a kind byte and a reference byte; a text entry a count (5 bytes) and a characters kind
// byte.
unsigned int min_bytes(PDB_COUNT_USE use) {
  switch (use) {
  case PDB_COUNT_CHARS:
    return 1;
  case PDB_COUNT_POINTERS:
    return 2;
  case PDB_COUNT_TEXTS:
    return 6;
  }
  return 1;
}

const char* unit_name(PDB_COUNT_USE use) {
  switch (use) {
  case PDB_COUNT_CHARS:
    return "characters";
  case PDB_COUNT_POINTERS:
    return "list entries";
  case PDB_COUNT_TEXTS:
    return "texts";
  }
  return "entries";
}
} // namespace

//------------------------------------------------------------------------------
// Construction
//------------------------------------------------------------------------------

PDB_SEGMENT::PDB_SEGMENT(PDB_SEGMENT_KIND kind, unsigned int max_depth)
    : m_loading(false), m_kind(kind), m_max_depth(max_depth), m_frames(1) {}

// The stream is read in place and not copied, so the caller's bytes must stay alive for the whole
// load. Null data counts as size 0, which begin_load then refuses as too short for a header.
PDB_SEGMENT::PDB_SEGMENT(PDB_SEGMENT_KIND kind, const void* data, std::size_t size,
                         const PDB_LOAD_OPTIONS& options)
    : m_loading(true), m_kind(kind), m_max_depth(options.m_max_depth), m_frames(1),
      m_in(static_cast<const unsigned char*>(data)), m_size(data ? size : 0),
      m_count_budget(m_size), m_chunk(options.m_chunk), m_post_errors(options.m_post_errors) {
  m_frames[0].m_end = m_size;
}

PDB_SEGMENT::~PDB_SEGMENT() = default;

//------------------------------------------------------------------------------
// Context and failure
//------------------------------------------------------------------------------

void PDB_SEGMENT::set_field(const char* name, int line) {
  // The frame keeps only the pointer, so the name must outlive its use there; a string literal
  // does. Null is turned into an empty string because path looks at the first character.
  top().m_field = name ? name : "";
  top().m_line = line;
}

// The innermost frames name the place; deeper paths are cut to their last PATH_FRAMES.
std::string PDB_SEGMENT::path() const {
  constexpr std::size_t PATH_FRAMES = 8;
  std::string text;
  // Frame 0 stands for the stream itself and has no class, so the path starts at frame 1.
  std::size_t first = 1;
  if (m_frames.size() > PATH_FRAMES + 1) {
    // With 12 frames, first becomes 4: the text opens with "3 outer objects" and frames 4 to 11
    // are named.
    first = m_frames.size() - PATH_FRAMES;
    text = mem_format_string("%zu outer objects", first - 1);
  }
  for (std::size_t i = first; i < m_frames.size(); ++i) {
    const FRAME& frame = m_frames[i];
    if (!text.empty())
      text += " > ";
    text += frame.m_class->class_name();
    if (frame.m_list_field && frame.m_index >= 0)
      text += mem_format_string(".%s[%d]", frame.m_list_field, frame.m_index);
    else if (*frame.m_field)
      text += std::string(".") + frame.m_field;
  }
  return text;
}

void PDB_SEGMENT::fail(const std::string& problem) {
  // Only the first problem is recorded, since later ones are mostly its consequences and would
  // hide the place where things went wrong.
  if (failed())
    return;
  m_error.m_problem = problem;
  m_error.m_offset = m_loading ? m_pos : m_out_size;
  m_error.m_path = path();
  m_error.m_text = std::string(m_loading ? "Cannot load the object stream: "
                                         : "Cannot save the object graph: ") +
                   problem + mem_format_string(" at byte %zu", m_error.m_offset);
  if (!m_error.m_path.empty())
    m_error.m_text += " (in " + m_error.m_path + ")";
}

//------------------------------------------------------------------------------
// Bytes
//------------------------------------------------------------------------------

// At least doubles the buffer, so that writing a stream of n bytes copies O(n) bytes.
void PDB_SEGMENT::grow_out(std::size_t n) {
  std::size_t wanted = m_out.size() * 2;
  if (wanted < m_out_size + n)
    wanted = m_out_size + n;
  // An empty buffer would stay at a few bytes after doubling, so small buffers start at 4096. The
  // size of m_out is the room available; m_out_size is how much of it has been written.
  if (wanted < 4096)
    wanted = 4096;
  m_out.resize(wanted);
}

// The next `n` bytes of the stream, to be written by the caller.
inline unsigned char* PDB_SEGMENT::room(std::size_t n) {
  if (m_out.size() - m_out_size < n)
    grow_out(n);
  // The pointer holds only until the next call, because growing the buffer may move it. Code that
  // returns to a place later keeps an offset instead, as m_start does.
  unsigned char* at = m_out.data() + m_out_size;
  m_out_size += n;
  return at;
}

inline void PDB_SEGMENT::put_byte(unsigned char byte) {
  *room(1) = byte;
}

inline void PDB_SEGMENT::put_u32(std::uint32_t value) {
  unsigned char* at = room(4);
  for (int i = 0; i < 4; ++i)
    at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Overwrites four bytes that were written earlier, in the order put_u32 uses. It fills in lengths
// that are known only once the content is written.
void PDB_SEGMENT::patch_u32(std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    m_out[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

inline bool PDB_SEGMENT::get_bytes(void* out, std::size_t n, const char* what) {
  if (failed())
    return false;
  // Comparing with what is left, rather than adding n to the position, cannot overflow for a large
  // n. On failure nothing is consumed, so the error reports where the read began.
  if (n > limit() - m_pos) {
    if (limit() == m_size)
      fail(mem_format_string("the stream ends inside %s", what));
    else
      fail(mem_format_string("the frame of class %s ends inside %s", top().m_class->class_name(),
                             what));
    return false;
  }
  std::memcpy(out, m_in + m_pos, n);
  m_pos += n;
  return true;
}

inline bool PDB_SEGMENT::get_tag(unsigned char expected, const char* what) {
  if (failed())
    return false;
  if (m_pos >= limit()) {
    if (limit() == m_size)
      fail(mem_format_string("the stream ends where %s is expected", what));
    else
      fail(mem_format_string("the frame of class %s ends where %s is expected",
                             top().m_class->class_name(), what));
    return false;
  }
  // The position moves on only after a match, so the reported offset is that of the unexpected
  // byte.
  if (m_in[m_pos] != expected) {
    fail(mem_format_string("%s is expected, but the byte is 0x%02x", what, m_in[m_pos]));
    return false;
  }
  ++m_pos;
  return true;
}

inline bool PDB_SEGMENT::get_u32(std::uint32_t& value, const char* what) {
  unsigned char bytes[4];
  if (!get_bytes(bytes, 4, what))
    return false;
  value = decode_u32(bytes);
  return true;
}

//------------------------------------------------------------------------------
// Frames and lists
//------------------------------------------------------------------------------

// The frame is made in place: a frame built aside and copied in would be read back before
// its stores have landed.
PDB_SEGMENT::FRAME& PDB_SEGMENT::open_frame(const PDB_THUNK_INFO* thunk) {
  FRAME& frame = m_frames.emplace_back();
  frame.m_class = thunk;
  return frame;
}

// A frame is a tag, the class identifier, a four-byte length and the content. Each call needs a
// matching end_object, also after a failure, since the frame is opened in any case.
void PDB_SEGMENT::begin_object(const PDB_THUNK_INFO* thunk) {
  if (!m_loading) {
    put_byte(TAG_FRAME);
    put_u32(thunk->class_id());
    // The offset of the length field is remembered, and the zero written next holds its place
    // until end_object knows the length.
    open_frame(thunk).m_start = m_out_size;
    put_u32(0);
    return;
  }
  std::uint32_t id = 0, length = 0;
  if (get_tag(TAG_FRAME, "an object frame") && get_u32(id, "an object frame")) {
    if (id != thunk->class_id())
      fail(mem_format_string("the frame of class %s is expected, but the frame has the class "
                             "identifier %u",
                             thunk->class_name(), id));
    else if (get_u32(length, "an object frame") && length > limit() - m_pos)
      fail(mem_format_string("the frame of class %s announces %u bytes, but only %zu are left",
                             thunk->class_name(), length, limit() - m_pos));
  }
  // The length was checked against what the enclosing frame has left, so an inner frame cannot
  // reach beyond an outer one. After a failure the frame is empty but still pushed, which keeps
  // end_object balanced.
  open_frame(thunk).m_end = failed() ? m_pos : m_pos + length;
}

void PDB_SEGMENT::end_object() {
  // Frame 0 belongs to the stream and must not be popped.
  if (m_frames.size() < 2)
    pdb_internal_error("an object frame is open", "PDB", "pdb_segment", __LINE__);
  if (!m_loading) {
    // The four bytes of the length field are not part of the content. If a root object opens its
    // frame right after its reference, the field is at 36; one integer takes the size to 45, and
    // 45 - 36 - 4 = 5.
    std::size_t length = m_out_size - top().m_start - 4;
    if (length > std::numeric_limits<std::uint32_t>::max())
      fail(mem_format_string("the object of class %s takes more than 4 GiB",
                             top().m_class->class_name()));
    patch_u32(top().m_start, static_cast<std::uint32_t>(length));
  } else if (!failed() && m_pos != top().m_end) {
    // An object must read its frame to the last byte. Leftover bytes mean that the reader and the
    // writer disagree about its fields.
    fail(mem_format_string("%zu bytes of the frame of class %s are left unread",
                           top().m_end - m_pos, top().m_class->class_name()));
  }
  m_frames.pop_back();
}

void PDB_SEGMENT::begin_list() {
  if (m_loading)
    get_tag(TAG_LIST, "a list");
  else
    put_byte(TAG_LIST);
  // The list keeps its own copy of the field name, so path can name the list together with the
  // index of the current entry.
  top().m_list_field = top().m_field;
}

void PDB_SEGMENT::end_list() {
  // Cleared before the end mark is read, so that a missing mark is not reported as a problem of
  // the last entry.
  top().m_list_field = nullptr;
  if (m_loading)
    get_tag(TAG_LIST_END, "the end of a list");
  else
    put_byte(TAG_LIST_END);
}

//------------------------------------------------------------------------------
// Typed transfers
//------------------------------------------------------------------------------

void PDB_SEGMENT::transfer_int(int& value) {
  if (!m_loading) {
    put_byte(TAG_INT);
    // A negative value travels as its 32-bit pattern: -1 is stored as four bytes of 255 and the
    // cast on loading turns it back.
    put_u32(static_cast<std::uint32_t>(value));
    return;
  }
  std::uint32_t bits = 0;
  if (get_tag(TAG_INT, "an integer"))
    get_u32(bits, "an integer");
  // After a failure the caller gets 0 instead of a half-read value, so its code can run on to the
  // end without further checks.
  value = failed() ? 0 : static_cast<int>(bits);
}

void PDB_SEGMENT::transfer_count(unsigned int& value) {
  if (!m_loading) {
    put_byte(TAG_COUNT);
    put_u32(value);
    return;
  }
  std::uint32_t count = 0;
  if (get_tag(TAG_COUNT, "a count"))
    get_u32(count, "a count");
  value = failed() ? 0 : count;
}

// Saving returns the argument and loading returns the stored flag, so one assignment in the caller
// serves both directions. A byte other than 0 or 1 is an error, and a failed load gives false.
bool PDB_SEGMENT::transfer_flag(bool value) {
  if (!m_loading) {
    put_byte(TAG_FLAG);
    put_byte(value ? 1 : 0);
    return value;
  }
  unsigned char byte = 0;
  if (get_tag(TAG_FLAG, "a flag") && get_bytes(&byte, 1, "a flag") && byte > 1)
    fail(mem_format_string("a flag holds %u, neither 0 nor 1", byte));
  return !failed() && byte == 1;
}

// The length is not stored here: both sides must already agree on it, for example through
// transfer_count. When a load fails, the characters are left as they were.
void PDB_SEGMENT::transfer_chars(char* chars, std::size_t length) {
  if (!m_loading) {
    put_byte(TAG_CHARS);
    // Empty text may come with a null pointer, which memcpy does not accept even for zero bytes.
    if (length > 0)
      std::memcpy(room(length), chars, length);
    return;
  }
  if (get_tag(TAG_CHARS, "characters") && length > 0)
    get_bytes(chars, length, "characters");
}

// To be called on a loaded count before memory is set aside for it. It refuses counts the
// remaining bytes cannot hold and sets the count to 0 on failure, so the caller then allocates
// nothing.
void PDB_SEGMENT::check_count(unsigned int& count, PDB_COUNT_USE use) {
  if (!m_loading)
    return;
  if (failed()) {
    count = 0;
    return;
  }
  // The product is taken in 64 bits, because 1,000,000,000 texts at 6 bytes each would not fit in
  // 32.
  std::uint64_t needed = std::uint64_t(count) * min_bytes(use);
  std::size_t left = limit() - m_pos;
  if (needed > left)
    fail(mem_format_string("a count of %u %s needs at least %llu bytes, but only %zu are left",
                           count, unit_name(use), static_cast<unsigned long long>(needed), left));
  else if (needed > m_count_budget)
    fail(mem_format_string("a count of %u %s brings the stored counts beyond the stream's "
                           "%zu bytes",
                           count, unit_name(use), m_size));
  if (failed()) {
    count = 0;
    return;
  }
  // All counts of a load draw on one budget that starts at the stream's size. In a stream of 100
  // bytes, 40 list entries take 80, and a later count of 11 entries is refused because 22 is more
  // than the remaining 20.
  m_count_budget -= needed;
}

//------------------------------------------------------------------------------
// Object references
//------------------------------------------------------------------------------

void PDB_SEGMENT::save_reference(void* object, const PDB_THUNK_INFO* stored,
                                 const PDB_THUNK_INFO* declared) {
  // Writes null, a back reference or a new object, in that order of preference. The checks on
  // class and depth mirror those of loading, so a graph that loading would refuse for them already
  // fails while it is saved.
  if (failed())
    return;
  put_byte(TAG_POINTER);
  if (!object) {
    put_byte(REF_NULL);
    return;
  }
  if (stored->is_abstract()) {
    fail(mem_format_string("an object answers with the abstract class %s, which cannot be "
                           "loaded",
                           stored->class_name()));
    return;
  }
  if (!check_class(stored, declared))
    return;
  bool entered = false;
  if (stored->shared_references()) {
    // The next index is the number of shared objects entered so far, so the first gets 0. The
    // object is entered before its content is written, which lets a cycle back to it end in a back
    // reference.
    const std::uint32_t index = m_saved_shared.find_or_insert(
        object, static_cast<std::uint32_t>(m_saved_shared.size()), entered);
    if (!entered) {
      put_byte(REF_SHARED);
      put_u32(index);
      return;
    }
  } else if (!m_saved_owned.insert(object)) {
    // Its one owner would come back as two owners of two copies.
    fail(mem_format_string("an object of class %s, which is not shared, is referenced twice",
                           stored->class_name()));
    return;
  }
  // Each level is a nested call of transfer, so the limit also bounds the use of the call stack.
  // With a limit of 2, depths 0 and 1 are written and a third level fails.
  if (m_depth >= m_max_depth) {
    fail(mem_format_string("objects nest deeper than %u levels", m_max_depth));
    return;
  }
  put_byte(REF_NEW);
  put_u32(stored->class_id());
  ++m_depth;
  stored->transfer(object, *this);
  --m_depth;
}

bool PDB_SEGMENT::check_class(const PDB_THUNK_INFO* stored, const PDB_THUNK_INFO* declared) {
  // A declared class without a virtual table accepts only exactly itself, since a pointer to it
  // could not tell a derived object apart. Otherwise a derived class will do.
  bool exact_needed = !declared->has_virtual_table();
  if (!stored->derives_from(declared) || (exact_needed && stored != declared))
    fail(mem_format_string("an object of class %s stands where a %s is expected",
                           stored->class_name(), declared->class_name()));
  else if (stored->shared_references() != declared->shared_references())
    // An owned pointer must never reach a shared object, nor a shared one an owned object:
    // the two are freed by different parties.
    fail(mem_format_string("an object of class %s, which %s shared, stands where a %s, which "
                           "%s, is expected",
                           stored->class_name(), stored->shared_references() ? "is" : "is not",
                           declared->class_name(),
                           declared->shared_references() ? "is shared" : "is owned"));
  else if (!accepts(stored->segment_kind()))
    fail(mem_format_string("class %s is streamed only through %s segments, not %s ones",
                           stored->class_name(), kind_name(stored->segment_kind()),
                           kind_name(m_kind)));
  return !failed();
}

// Null is returned both for a stored null pointer and for a failure to reach an object, so the
// caller must ask failed() to tell them apart. The class is written to stored only when an object
// is returned.
void* PDB_SEGMENT::load_reference(const PDB_THUNK_INFO* declared, const PDB_THUNK_INFO** stored) {
  unsigned char reference = REF_NULL;
  if (!get_tag(TAG_POINTER, "a pointer") || !get_bytes(&reference, 1, "a pointer"))
    return nullptr;
  switch (reference) {
  case REF_NULL:
    return nullptr;
  case REF_NEW:
    return load_new_object(declared, stored);
  case REF_SHARED:
    return load_shared_object(declared, stored);
  default:
    fail(mem_format_string("a pointer is marked %u, neither null (0), a new object (1) nor an "
                           "earlier object (2)",
                           reference));
    return nullptr;
  }
}

void* PDB_SEGMENT::load_new_object(const PDB_THUNK_INFO* declared, const PDB_THUNK_INFO** stored) {
  std::uint32_t id = 0;
  if (!get_u32(id, "a class identifier"))
    return nullptr;
  const PDB_THUNK_INFO* thunk = find_class(id);
  if (!thunk) {
    fail(mem_format_string("the class identifier %u is not registered", id));
    return nullptr;
  }
  // The stream names the class, so each property that construction depends on is checked before an
  // object is made.
  if (thunk->is_abstract()) {
    fail(mem_format_string("class %s is abstract; no object of it can be created",
                           thunk->class_name()));
    return nullptr;
  }
  if (!check_class(thunk, declared))
    return nullptr;
  if (m_depth >= m_max_depth) {
    fail(mem_format_string("objects nest deeper than %u levels", m_max_depth));
    return nullptr;
  }

  // Owned objects come from the heap, since their owners delete them one by one.
  bool in_chunk = thunk->shared_references() && m_chunk;
  void* object = thunk->construct(thunk->alloc_object(in_chunk ? m_chunk : nullptr));
  PDB_LOADED_OBJECT loaded = {object, thunk, in_chunk};
  // The object is recorded before its content is read. This gives it the same index as in saving,
  // lets its own members refer back to it, and lets destroy_loaded reach it if the content fails.
  // An owned object is recorded only as the root, since deeper ones are destroyed by their owners.
  if (thunk->shared_references())
    m_loaded_shared.push_back(loaded);
  else if (m_depth == 0)
    m_root = loaded;

  ++m_depth;
  // A failure inside the content does not take the object back here. It is still returned, partly
  // filled, and finish_load destroys it.
  thunk->transfer(object, *this);
  --m_depth;
  *stored = thunk;
  return object;
}

void* PDB_SEGMENT::load_shared_object(const PDB_THUNK_INFO* declared,
                                      const PDB_THUNK_INFO** stored) {
  std::uint32_t index = 0;
  if (!get_u32(index, "an object index"))
    return nullptr;
  // Only objects already met can be referred to: after two shared objects, the indices 0 and 1 are
  // valid and 2 is refused.
  if (index >= m_loaded_shared.size()) {
    fail(mem_format_string("a pointer refers to shared object %u, but only %zu were loaded "
                           "before it",
                           index, m_loaded_shared.size()));
    return nullptr;
  }
  const PDB_LOADED_OBJECT& loaded = m_loaded_shared[index];
  // The class is checked again, because this pointer may be declared with another class than the
  // one through which the object was first loaded.
  if (!check_class(loaded.m_class, declared))
    return nullptr;
  *stored = loaded.m_class;
  return loaded.m_object;
}

//------------------------------------------------------------------------------
// Stream level
//------------------------------------------------------------------------------

// The registry is asked once per class identifier of a load; the classes a stream holds
// stay registered while it loads.
const PDB_THUNK_INFO* PDB_SEGMENT::find_class(std::uint32_t id) {
  CLASS_CACHE_ENTRY& entry = m_class_cache[id % CLASS_CACHE_SIZE];
  // An unused entry is told by its null class, so an identifier equal to its initial number does
  // not match by chance. Two identifiers that fall on the same entry replace each other, which
  // costs a new lookup but not a wrong answer.
  if (entry.m_class && entry.m_id == id)
    return entry.m_class;
  const PDB_THUNK_INFO* thunk = PDB_THUNK_INFO::find(id);
  // A failed lookup is not stored, so the entry keeps the class it had.
  if (thunk)
    entry = {id, thunk};
  return thunk;
}

void PDB_SEGMENT::begin_save(const PDB_THUNK_INFO* root, std::vector<unsigned char>& bytes) {
  // Takes over the caller's buffer to reuse its memory, so bytes is empty until finish_save fills
  // it.
  m_out.swap(bytes);
  bytes.clear();
  // All the memory already reserved is made available at once, so room needs to grow the buffer
  // only when that is used up.
  m_out.resize(m_out.capacity());
  m_out_size = 0;
  std::memcpy(room(sizeof MAGIC), MAGIC, sizeof MAGIC);
  put_u32(FORMAT_VERSION);
  put_byte(m_kind);
  put_u32(root->class_id());
  // Two zeros reserve the eight bytes of the object length, which finish_save patches as a low and
  // a high half.
  put_u32(0);
  put_u32(0);
}

bool PDB_SEGMENT::finish_save(std::vector<unsigned char>& bytes) {
  if (m_frames.size() != 1)
    pdb_internal_error("every object frame is closed", "PDB", "pdb_segment", __LINE__);
  // Emptied before the failure check, so a failed save does not hand out part of a stream.
  bytes.clear();
  if (failed())
    return false;
  // The buffer is usually larger than the stream, so it is cut to the bytes written before it goes
  // to the caller.
  m_out.resize(m_out_size);
  std::uint64_t length = m_out_size - HEADER_SIZE;
  patch_u32(LENGTH_AT, static_cast<std::uint32_t>(length));
  patch_u32(LENGTH_AT + 4, static_cast<std::uint32_t>(length >> 32));
  bytes.swap(m_out);
  return true;
}

bool PDB_SEGMENT::begin_load(const PDB_THUNK_INFO* root) {
  // This check comes first because the ones below read the header at fixed offsets without asking
  // for the size again.
  if (m_size < HEADER_SIZE) {
    fail(mem_format_string("the stream holds %zu bytes, fewer than its %zu-byte header", m_size,
                           HEADER_SIZE));
    return false;
  }
  if (std::memcmp(m_in, MAGIC, sizeof MAGIC) != 0) {
    fail("the stream does not start with the magic number of an object stream");
    return false;
  }
  std::uint32_t version = decode_u32(m_in + VERSION_AT);
  // The position is moved to each field before it is judged, so that a failure reports the offset
  // of that field.
  m_pos = VERSION_AT;
  if (version != FORMAT_VERSION) {
    fail(mem_format_string("format version %u is not supported (this library reads version %u)",
                           version, FORMAT_VERSION));
    return false;
  }
  m_pos = KIND_AT;
  if (m_in[KIND_AT] != m_kind) {
    fail(mem_format_string("the stream was saved through a %s segment, not a %s one",
                           kind_name(m_in[KIND_AT]), kind_name(m_kind)));
    return false;
  }
  m_pos = ROOT_AT;
  std::uint32_t root_id = decode_u32(m_in + ROOT_AT);
  // This compares the root's declared class; the object itself may be of a derived class, which
  // load_reference checks when it gets there.
  if (root_id != root->class_id()) {
    const PDB_THUNK_INFO* found = PDB_THUNK_INFO::find(root_id);
    fail(mem_format_string("the stream's root is declared as %s (class identifier %u), not as %s",
                           found ? found->class_name() : "an unknown class", root_id,
                           root->class_name()));
    return false;
  }
  m_pos = LENGTH_AT;
  std::uint64_t length = decode_u64(m_in + LENGTH_AT);
  std::size_t present = m_size - HEADER_SIZE;
  // The length must match exactly: more announced than present means a cut stream, and less means
  // extra bytes at the end. With 40 bytes in all, the header must announce 15.
  if (length != present) {
    fail(length > present
             ? mem_format_string("the stream is truncated: its header announces %llu bytes of "
                                 "objects, but %zu are present",
                                 static_cast<unsigned long long>(length), present)
             : mem_format_string("%llu bytes follow the objects the header announces",
                                 static_cast<unsigned long long>(present - length)));
    return false;
  }
  m_pos = HEADER_SIZE;
  return true;
}

void PDB_SEGMENT::destroy_loaded() {
  // An owned root destroys what it owns; objects of shared-reference classes are owned by
  // no loaded object and go one by one.
  if (m_root.m_object)
    pdb_destroy_object(m_root);
  for (const PDB_LOADED_OBJECT& loaded : m_loaded_shared)
    pdb_destroy_object(loaded);
  // The records are reset so that a second call finds nothing to destroy.
  m_root = {nullptr, nullptr, false};
  m_loaded_shared.clear();
}

// Completes a load after the root has been read. When it returns false, the objects made so far
// have been destroyed, so pointers obtained from load_reference must no longer be used.
bool PDB_SEGMENT::finish_load(PDB_LOAD_RESULT* result) {
  if (m_frames.size() != 1)
    pdb_internal_error("every object frame is closed", "PDB", "pdb_segment", __LINE__);
  // Both checks run before the error is copied and the objects are destroyed, because each of them
  // can still turn the load into a failure.
  if (!failed() && m_pos != m_size)
    fail(mem_format_string("%zu bytes follow the root object", m_size - m_pos));
  // Shared objects are owned by no loaded object, so without a result to list them in, nobody
  // could free them later.
  if (!failed() && !result && !m_loaded_shared.empty())
    fail("the stream holds objects of classes that allow sharing, but the caller takes none");
  if (result) {
    // The error is copied on success too, and the old list is cleared, so a reused result shows
    // nothing of an earlier load.
    result->m_error = m_error;
    result->m_shared_objects.clear();
  }
  if (failed()) {
    destroy_loaded();
    if (m_post_errors)
      pdb_post_error(m_error);
    return false;
  }
  // From here the caller is responsible for the shared objects; the segment keeps no record of
  // them.
  if (result)
    result->m_shared_objects.swap(m_loaded_shared);
  return true;
}
