// Stored models are outside input: truncated, corrupted and hostile streams are refused
// with an error naming what and where, and everything built before is freed.
#include "model_compare.h"
#include "morva_test_support.h"
#include "pdb/pdb.h"

#include <memory>

namespace {

// Writes streams by hand, in the encoding the segment documents.
class STREAM {
public:
  // The 25-byte header holds 8 bytes of magic, the format version at byte 8, the segment kind at
  // 12, the root's class identifier at 13 and a 64-bit length at 17. The length goes in as two
  // zero words that bytes() overwrites, so the offsets 17 and 21 there must follow any change of
  // this layout.
  explicit STREAM(const PDB_THUNK_INFO* root, unsigned char kind = PDB_SEGMENT_KIND_HDB) {
    m_bytes = {'P', 'D', 'B', 'S', 'T', 'R', 'M', '\n'};
    u32(1);
    m_bytes.push_back(kind);
    u32(root->class_id());
    u32(0);
    u32(0);
  }
  // Low byte first, whatever the host's own order: 0x01020304 becomes 04 03 02 01.
  STREAM& u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      m_bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    return *this;
  }
  STREAM& raw(std::vector<unsigned char> bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
  }
  STREAM& integer(int v) { return tag('I').u32(static_cast<std::uint32_t>(v)); }
  STREAM& count(std::uint32_t v) { return tag('C').u32(v); }
  STREAM& flag(unsigned char v) { return tag('B').raw({v}); }
  // A count, then an 'S' and the characters with no terminator; an empty string still writes the
  // count 0 and the 'S'.
  STREAM& text(const std::string& s) {
    count(static_cast<std::uint32_t>(s.size())).tag('S');
    return raw(std::vector<unsigned char>(s.begin(), s.end()));
  }
  STREAM& null() { return tag('P').raw({0}); }
  STREAM& object(const PDB_THUNK_INFO* thunk) { return tag('P').raw({1}).u32(thunk->class_id()); }
  STREAM& shared(std::uint32_t index) { return tag('P').raw({2}).u32(index); }
  STREAM& list() { return tag('L'); }
  STREAM& list_end() { return tag('l'); }
  // Opens a frame whose length is not known yet: the offset of the four placeholder bytes is
  // remembered and end() fills them in. Frames nest, so a base class's frame can sit inside its
  // derived one.
  STREAM& begin(const PDB_THUNK_INFO* thunk) {
    tag('F').u32(thunk->class_id());
    m_open.push_back(m_bytes.size());
    return u32(0);
  }
  // Closes the innermost open frame and needs one to be open. The length counts only what follows
  // the length field, hence the 4 taken off: a frame holding one flag, 'B' and its value, gets the
  // length 2.
  STREAM& end() {
    std::size_t at = m_open.back();
    m_open.pop_back();
    patch(at, static_cast<std::uint32_t>(m_bytes.size() - at - 4));
    return *this;
  }
  // A port with a name and nothing else, as its transfer routine writes it.
  STREAM& port(const std::string& name) {
    object(MORVA_PORT::pdb_thunk()).begin(MORVA_PORT::pdb_thunk());
    begin(MORVA_OBJECT::pdb_thunk()).text(name).null().null().end();
    return count(1).flag(0).end();
  }
  // The bytes with every open frame closed and the header's length filled in.
  std::vector<unsigned char> bytes() {
    // Cases may stop in the middle of an object. Closing what they left open keeps the frame
    // lengths consistent, so the loader meets the intended defect and not a length that fails
    // first.
    while (!m_open.empty())
      end();
    std::uint64_t length = m_bytes.size() - 25;
    patch(17, static_cast<std::uint32_t>(length));
    patch(21, static_cast<std::uint32_t>(length >> 32));
    return m_bytes;
  }

private:
public:
  STREAM& tag_for_test(char t) { return tag(t); }

private:
  STREAM& tag(char t) {
    m_bytes.push_back(static_cast<unsigned char>(t));
    return *this;
  }
  void patch(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      m_bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
  }
  std::vector<unsigned char> m_bytes;
  std::vector<std::size_t> m_open;
};

const PDB_THUNK_INFO* const LIST = MORVA_PORT_LIST::pdb_thunk();

// The start of a port list: its frame and the announced count of entries.
STREAM port_list(std::uint32_t entries) {
  // The frame and the list stay open for the caller to append to. Nothing checks `entries` against
  // what is appended, which is how a case announces more than it delivers.
  STREAM s(LIST);
  s.object(LIST).begin(LIST).count(entries).list();
  return s;
}

// Ends a port list started by port_list().
STREAM& finish_list(STREAM& s) {
  return s.list_end().flag(0).flag(0).flag(1).flag(0).flag(1).end();
}

std::vector<unsigned char> saved_model() {
  std::unique_ptr<MORVA_PORT_LIST> model(make_every_class_model());
  std::vector<unsigned char> bytes;
  EXPECT_TRUE(pdb_save<PDB_HDB_SEG_BASE>(model.get(), bytes));
  return bytes;
}

// Loads `bytes` as a port list; a model that loads is exercised and destroyed.
bool loads(const std::vector<unsigned char>& bytes, std::size_t size, PDB_ERROR* error) {
  // Callers go through many refusals, so these are not posted as messages; the reason is handed
  // out through `error`, which may be null.
  PDB_LOAD_OPTIONS quiet;
  quiet.m_post_errors = false;
  PDB_LOAD_RESULT result;
  std::unique_ptr<MORVA_PORT_LIST> list(
      pdb_load<PDB_HDB_SEG_BASE, MORVA_PORT_LIST>(bytes.data(), size, &result, quiet));
  if (error)
    *error = result.m_error;
  if (!list)
    return false;
  exercise_model(*list);
  return true;
}

void set_length(std::vector<unsigned char>& bytes, std::size_t size) {
  // Needs a size of at least 25; a smaller one would wrap around to a huge unsigned length. For 25
  // the stored length is 0.
  std::uint64_t length = size - 25;
  for (int i = 0; i < 8; ++i)
    bytes[17 + i] = static_cast<unsigned char>(length >> (8 * i));
}

class PdbBadStreamTest : public MORVA_TEST {};

TEST_F(PdbBadStreamTest, HostileStreamsAreRefusedWithWhatAndWhere) {
  std::vector<unsigned char> good = saved_model();
  std::vector<unsigned char> bad_magic = good, bad_version = good, trailing = good;
  bad_magic[0] = 'X';
  bad_version[8] = 2;
  trailing.push_back('P');
  // The length is raised along with the added byte, so the header is right and only a check made
  // after the root object can notice what follows it.
  set_length(trailing, trailing.size());

  // Each round leaves its array frame open after the two integers, so the next object lands where
  // the element is read. That makes 5000 constraints nested in one another, against a limit of
  // 1000.
  STREAM deep(MORVA_CONSTRAINT::pdb_thunk());
  for (int i = 0; i < 5000; ++i)
    deep.object(MORVA_ARRAY_CONSTRAINT::pdb_thunk())
        .begin(MORVA_ARRAY_CONSTRAINT::pdb_thunk())
        .begin(MORVA_CONSTRAINT::pdb_thunk())
        .flag(0)
        .end()
        .integer(0)
        .integer(0);

  // Two nested aggregates whose counts each fit the bytes left, but not together.
  const PDB_THUNK_INFO* aggregate = MORVA_AGGREGATE_VALUE::pdb_thunk();
  const PDB_THUNK_INFO* value = MORVA_VALUE::pdb_thunk();
  // A list entry takes at least two bytes, so 500 entries need 1000 and 480 need 960. Each fits
  // the 1000 zero bytes below, but the sum of 1960 does not, so the loader has to add up the
  // counts of both lists.
  STREAM greedy(value);
  for (std::uint32_t n : {500u, 480u})
    greedy.object(aggregate).begin(aggregate).begin(value).integer(0).end().count(n).list();
  greedy.raw(std::vector<unsigned char>(1000, 0));

  // `problem` only has to occur in the reported text, while `path` must match as a whole; an empty
  // path means that the refusal names no field.
  struct CASE {
    const char* label;
    std::vector<unsigned char> bytes;
    const char* problem;
    const char* path;
  } cases[] = {
      {"empty", {}, "the stream holds 0 bytes, fewer than its 25-byte header", ""},
      {"wrong magic", bad_magic, "does not start with the magic number", ""},
      {"wrong version", bad_version, "format version 2 is not supported", ""},
      {"wrong kind", STREAM(LIST, PDB_SEGMENT_KIND_ANY).null().bytes(),
       "saved through a general segment, not a hierarchy-database one", ""},
      {"wrong root", STREAM(MORVA_VALUE::pdb_thunk()).null().bytes(),
       "the stream's root is declared as MORVA_VALUE", ""},
      {"trailing bytes", trailing, "1 bytes follow the root object", ""},
      {"unknown class", STREAM(LIST).tag_for_test('P').raw({1}).u32(12345).bytes(),
       "the class identifier 12345 is not registered", ""},
      {"huge count", port_list(0xffffffffu).bytes(),
       "a count of 4294967295 list entries needs at least 8589934590 bytes",
       "MORVA_PORT_LIST.m_port_vector"},
      {"wrong class in a list",
       [] {
         STREAM s = port_list(2);
         s.port("a").object(MORVA_LOGIC_CONSTRAINT::pdb_thunk());
         return s.bytes();
       }(),
       "an object of class MORVA_LOGIC_CONSTRAINT stands where a MORVA_PORT is expected",
       "MORVA_PORT_LIST.m_port_vector[1]"},
      {"second reference to an owned object",
       [] {
         STREAM s = port_list(2);
         // Ports are not registered for shared references, so the port loaded as entry 0 does not
         // count and the index 0 is already out of range.
         s.port("a").shared(0);
         return finish_list(s).bytes();
       }(),
       "refers to shared object 0, but only 0 were loaded", "MORVA_PORT_LIST.m_port_vector[1]"},
      {"abstract class",
       [] {
         STREAM s = port_list(1);
         s.object(MORVA_OBJECT::pdb_thunk());
         return s.bytes();
       }(),
       "class MORVA_OBJECT is abstract", "MORVA_PORT_LIST.m_port_vector[0]"},
      {"bad flag",
       [] {
         STREAM s = port_list(0);
         return s.list_end().flag(7).bytes();
       }(),
       "a flag holds 7, neither 0 nor 1", "MORVA_PORT_LIST.m_prototyped"},
      {"text beyond the data",
       [] {
         STREAM s = port_list(1);
         // The count sits in the base frame inside the port, which gives the path its three steps.
         // A character takes at least one byte, so the count alone shows that the text cannot fit.
         s.object(MORVA_PORT::pdb_thunk())
             .begin(MORVA_PORT::pdb_thunk())
             .begin(MORVA_OBJECT::pdb_thunk())
             .count(1000000);
         return s.bytes();
       }(),
       "a count of 1000000 characters needs at least 1000000 bytes",
       "MORVA_PORT_LIST.m_port_vector[0] > MORVA_PORT.MORVA_OBJECT > MORVA_OBJECT.m_name"},
      {"frame of another class",
       [] {
         STREAM s = port_list(1);
         s.object(MORVA_PORT::pdb_thunk()).begin(MORVA_OBJECT::pdb_thunk());
         return s.bytes();
       }(),
       "the frame of class MORVA_PORT is expected, but the frame has the class identifier "
       "3009433150",
       "MORVA_PORT_LIST.m_port_vector[0]"},
      {"frame longer than the stream",
       STREAM(LIST).object(LIST).tag_for_test('F').u32(LIST->class_id()).u32(99999).bytes(),
       "the frame of class MORVA_PORT_LIST announces 99999 bytes", ""},
      {"frame with unread bytes",
       [] {
         STREAM s = port_list(0);
         // The two spare bytes are written before bytes() closes the frame, so the frame's length
         // covers them; the path still names the last field read.
         s.list_end().flag(0).flag(0).flag(0).flag(0).flag(0).raw({0, 0});
         return s.bytes();
       }(),
       "2 bytes of the frame of class MORVA_PORT_LIST are left unread",
       "MORVA_PORT_LIST.m_case_sensitive"},
      {"bad pointer mark",
       [] {
         STREAM s = port_list(1);
         s.tag_for_test('P').raw({9});
         return s.bytes();
       }(),
       "a pointer is marked 9", "MORVA_PORT_LIST.m_port_vector[0]"},
      {"kind byte of another transfer",
       [] {
         STREAM s = port_list(1);
         s.count(3);
         return s.bytes();
       }(),
       "a pointer is expected, but the byte is 0x43", "MORVA_PORT_LIST.m_port_vector[0]"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.label);
    MSG_CAPTURE capture;
    PDB_LOAD_RESULT result;
    MORVA_PORT_LIST* list =
        pdb_load<PDB_HDB_SEG_BASE, MORVA_PORT_LIST>(c.bytes.data(), c.bytes.size(), &result);
    EXPECT_EQ(list, nullptr);
    delete list;
    EXPECT_NE(result.m_error.m_problem.find(c.problem), std::string::npos) << result.m_error.m_text;
    EXPECT_EQ(result.m_error.m_path, c.path);
    EXPECT_NE(result.m_error.m_text.find(" at byte " + std::to_string(result.m_error.m_offset)),
              std::string::npos);
    ASSERT_EQ(capture.user_messages().size(), 1u);
    EXPECT_EQ(capture.user_messages()[0].type, MSG_POST_TYPE_ERROR);
    EXPECT_EQ(capture.user_messages()[0].text, result.m_error.m_text);
  }

  // Constraint and value roots.
  MSG_CAPTURE capture;
  std::vector<unsigned char> deep_bytes = deep.bytes();
  PDB_LOAD_RESULT result;
  EXPECT_EQ(
      (pdb_load<PDB_HDB_SEG_BASE, MORVA_CONSTRAINT>(deep_bytes.data(), deep_bytes.size(), &result)),
      nullptr);
  EXPECT_NE(result.m_error.m_problem.find("objects nest deeper than 1000 levels"),
            std::string::npos)
      << result.m_error.m_text;
  EXPECT_EQ(result.m_error.m_path.find("992 outer objects > MORVA_ARRAY_CONSTRAINT.m_element"), 0u)
      << result.m_error.m_path;
  // The next load writes into the same `result`, so the checks on the deep stream have to come
  // before it.
  std::vector<unsigned char> greedy_bytes = greedy.bytes();
  EXPECT_EQ(
      (pdb_load<PDB_HDB_SEG_BASE, MORVA_VALUE>(greedy_bytes.data(), greedy_bytes.size(), &result)),
      nullptr);
  EXPECT_NE(result.m_error.m_problem.find("a count of 480 list entries brings the stored counts "
                                          "beyond the stream's"),
            std::string::npos)
      << result.m_error.m_text;
}

TEST_F(PdbBadStreamTest, APartlyBuiltModelIsFreedOnRefusal) {
  // Two full ports with constraints and values, then a broken third entry: asan's leak
  // check sees whether everything built before the refusal was freed.
  std::unique_ptr<MORVA_PORT_LIST> model(make_every_class_model());
  std::vector<unsigned char> bytes;
  ASSERT_TRUE(pdb_save<PDB_HDB_SEG_BASE>(model.get(), bytes));
  for (std::size_t cut : {bytes.size() / 3, bytes.size() / 2, bytes.size() - 2}) {
    std::vector<unsigned char> broken(bytes.begin(), bytes.begin() + cut);
    set_length(broken, broken.size());
    PDB_ERROR error;
    EXPECT_FALSE(loads(broken, broken.size(), &error));
    EXPECT_TRUE(error.failed());
  }
}

TEST_F(PdbBadStreamTest, EveryTruncationIsRefused) {
  std::vector<unsigned char> bytes = saved_model();
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_FALSE(loads(bytes, size, nullptr)) << size;
    // With the header claiming the shorter length, the objects themselves are cut.
    if (size >= 25) {
      // `cut` holds exactly `size` bytes, so reading on would leave the vector. The load above
      // passes a prefix of the whole stream, where such a read would still find bytes.
      std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + size);
      set_length(cut, size);
      EXPECT_FALSE(loads(cut, size, nullptr)) << size;
    }
  }
  EXPECT_TRUE(loads(bytes, bytes.size(), nullptr));
}

TEST_F(PdbBadStreamTest, EveryFlippedByteIsRefusedOrLoadsAValidModel) {
  std::vector<unsigned char> bytes = saved_model();
  std::size_t refused = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // 0xff inverts the byte, 0x01 turns a flag or pointer mark of 0 into 1 and back, and 0x80
    // makes a small count huge when it hits the top byte. A stored flag of 1 loads as 0 under 0x01
    // but is refused as 254 under 0xff.
    for (unsigned char mask : {0xff, 0x01, 0x80}) {
      std::vector<unsigned char> flipped = bytes;
      flipped[i] ^= mask;
      PDB_ERROR error;
      if (!loads(flipped, flipped.size(), &error)) {
        ++refused;
        EXPECT_TRUE(error.failed()) << i;
      }
    }
  }
  // Three flips are tried per byte, so this asks for more than one refusal in three.
  EXPECT_GT(refused, bytes.size()); // most flips break the structure
}

} // namespace
