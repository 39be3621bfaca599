// The serialization stand-in with classes that allow shared references: identity of
// shared objects and cycles, chunk allocation, and the memory-library helpers it uses.
#include "mem/mem_string_format.h"
#include "mem/mem_utils_chunk_alloc.h"
#include "morva_test_support.h"
#include "pdb/pdb.h"

#include <cstdint>
#include <cstring>

namespace {

// A graph node that owns nothing: every node is one of the load's shared objects.
class NODE : public PDB_VIRTUAL_OBJECT {
public:
  NODE() = default;
  explicit NODE(int value) : m_value(value) {}

  PDB_DECLARE_PERSISTENT(NODE, PDB_CLASS_THUNK, PDB_ANY_SEG_BASE, override);

  int m_value = 0;
  NODE* m_next = nullptr;
  std::vector<NODE*> m_links;
};

// Of the two closing flags, the first is the one DEFINE_BOX names SHARED. It is true here, so a
// load lists each node once in m_shared_objects, however many pointers lead to it.
PDB_CLASS_THUNK<NODE> NODE::s_thunk("NODE", 4100000001u, nullptr, typeid(NODE), sizeof(NODE),
                                    PDB_SEGMENT_KIND_ANY, "TEST", "pdb_shared_graph_test", __LINE__,
                                    true, true);
const PDB_STATIC_THUNK_INFO* NODE::pdb_thunk() {
  return &s_thunk;
}
const PDB_VIRTUAL_THUNK_INFO* NODE::pdb_thunk_info() const {
  return &s_thunk;
}
void* NODE::pdb_this_ptr() {
  return this;
}
void NODE::serialize(PDB_SEGMENT& segment) {
  *this << segment.as<PDB_ANY_SEG_BASE>();
}
// One body serves both directions: the same calls write the fields on a save and fill them on a
// load, so their order is the stored order. A field added or moved here changes what earlier bytes
// mean.
void NODE::operator<<(PDB_SEGMENT_TEMPLATE<PDB_ANY_SEG_BASE>& segment) {
  segment.begin_object(&s_thunk);
  segment.set_field("m_value", __LINE__);
  segment.transfer_int(m_value);
  segment.set_field("m_next", __LINE__);
  segment.transfer_pointer(m_next);
  segment.set_field("m_links", __LINE__);
  // On a save this is the true length. On a load m_links is still empty, and transfer_count
  // replaces the 0 with the stored count.
  unsigned int size = static_cast<unsigned int>(m_links.size());
  segment.transfer_count(size);
  // The check stands ahead of the resize, so a damaged count meets it before it can size the
  // vector.
  segment.check_count(size, PDB_COUNT_POINTERS);
  segment.begin_list();
  if (segment.is_loading())
    m_links.resize(size);
  for (unsigned int i = 0; i < size; ++i) {
    segment.set_list_index(static_cast<int>(i));
    segment.transfer_pointer(m_links[i]);
  }
  // Without this the index of the last link, 3 for a list of four, would still be set for whatever
  // follows the list.
  segment.set_list_index(-1);
  segment.end_list();
  segment.end_object();
}

// An owned class, and a subclass registered with shared references against the rule.
class BOX : public PDB_VIRTUAL_OBJECT {
public:
  PDB_DECLARE_PERSISTENT(BOX, PDB_CLASS_THUNK, PDB_ANY_SEG_BASE, override);
};
class SHARED_BOX : public BOX {
public:
  PDB_DECLARE_PERSISTENT(SHARED_BOX, PDB_CLASS_THUNK, PDB_ANY_SEG_BASE, override);
};

// Neither class has fields, so the body only opens and closes the object. __LINE__ expands to the
// line where the macro is used.
#define DEFINE_BOX(CLASS, ID, BASE, SHARED)                                                        \
  PDB_CLASS_THUNK<CLASS> CLASS::s_thunk(#CLASS, ID, BASE, typeid(CLASS), sizeof(CLASS),            \
                                        PDB_SEGMENT_KIND_ANY, "TEST", "pdb_shared_graph_test",     \
                                        __LINE__, SHARED, true);                                   \
  const PDB_STATIC_THUNK_INFO* CLASS::pdb_thunk() {                                                \
    return &s_thunk;                                                                               \
  }                                                                                                \
  const PDB_VIRTUAL_THUNK_INFO* CLASS::pdb_thunk_info() const {                                    \
    return &s_thunk;                                                                               \
  }                                                                                                \
  void* CLASS::pdb_this_ptr() {                                                                    \
    return this;                                                                                   \
  }                                                                                                \
  void CLASS::serialize(PDB_SEGMENT& segment) {                                                    \
    *this << segment.as<PDB_ANY_SEG_BASE>();                                                       \
  }                                                                                                \
  void CLASS::operator<<(PDB_SEGMENT_TEMPLATE<PDB_ANY_SEG_BASE>& segment) {                        \
    segment.begin_object(&s_thunk);                                                                \
    segment.end_object();                                                                          \
  }
// BOX comes first because statics of one file are constructed in order of definition, and
// SHARED_BOX's registration is given the address of BOX's thunk.
DEFINE_BOX(BOX, 4100000002u, nullptr, false)
DEFINE_BOX(SHARED_BOX, 4100000003u, &BOX::s_thunk, true)

void destroy_all(PDB_LOAD_RESULT& result) {
  // Nodes own nothing, so destroying each listed object once frees the graph. Following m_next
  // instead would never end on a's link to itself.
  for (const PDB_LOADED_OBJECT& object : result.m_shared_objects)
    pdb_destroy_object(object);
  result.m_shared_objects.clear();
}

// Saves one small graph before each test, which the tests then load back from bytes. The nodes are
// members because they hold one another's addresses.
class PdbSharedGraphTest : public MORVA_TEST {
protected:
  // a -> {b, c, b, null}; b.next = c; c.next = a (a cycle); a.next = a.
  void SetUp() override {
    MORVA_TEST::SetUp();
    a.m_links = {&b, &c, &b, nullptr};
    a.m_next = &a;
    b.m_next = &c;
    c.m_next = &a;
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to load from a
    // failed save.
    ASSERT_TRUE(pdb_save<PDB_ANY_SEG_BASE>(&a, bytes));
  }
  NODE a{1}, b{2}, c{3};
  std::vector<unsigned char> bytes;
};

TEST_F(PdbSharedGraphTest, SharedObjectsAndCyclesComeBackAsTheyWere) {
  PDB_LOAD_RESULT result;
  NODE* root = pdb_load<PDB_ANY_SEG_BASE, NODE>(bytes.data(), bytes.size(), &result);
  ASSERT_NE(root, nullptr) << result.m_error.m_text;
  // Six non-null pointers and the root itself lead to just three objects; a copy per reference
  // would give more.
  ASSERT_EQ(result.m_shared_objects.size(), 3u);
  EXPECT_EQ(result.m_shared_objects[0].m_object, root);
  ASSERT_EQ(root->m_links.size(), 4u);
  NODE* lb = root->m_links[0];
  NODE* lc = root->m_links[1];
  EXPECT_EQ(root->m_value, 1);
  EXPECT_EQ(lb->m_value, 2);
  EXPECT_EQ(lc->m_value, 3);
  // Compares addresses: an equal copy of b would pass the value checks above but fail here.
  EXPECT_EQ(root->m_links[2], lb);
  EXPECT_EQ(root->m_links[3], nullptr);
  EXPECT_EQ(root->m_next, root);
  EXPECT_EQ(lb->m_next, lc);
  EXPECT_EQ(lc->m_next, root);
  destroy_all(result);
}

TEST_F(PdbSharedGraphTest, ALoadMustHandSharedObjectsToItsCaller) {
  MSG_CAPTURE capture;
  // No PDB_LOAD_RESULT is passed, so the nodes would have no owner; the load is refused though the
  // same bytes load elsewhere.
  EXPECT_EQ((pdb_load<PDB_ANY_SEG_BASE, NODE>(bytes.data(), bytes.size())), nullptr);
  ASSERT_EQ(capture.user_messages().size(), 1u);
  EXPECT_NE(capture.user_messages()[0].text.find("the caller takes none"), std::string::npos);
}

TEST_F(PdbSharedGraphTest, SharedObjectsMayLiveInAChunkAllocator) {
  MEM_UTILS_CHUNK_ALLOC chunk(256);
  PDB_LOAD_OPTIONS options;
  options.m_chunk = &chunk;
  PDB_LOAD_RESULT result;
  NODE* root = pdb_load<PDB_ANY_SEG_BASE, NODE>(bytes.data(), bytes.size(), &result, options);
  ASSERT_NE(root, nullptr);
  for (const PDB_LOADED_OBJECT& object : result.m_shared_objects) {
    EXPECT_TRUE(object.m_in_chunk);
    EXPECT_TRUE(chunk.owns(object.m_object));
  }
  // The memory is the chunk's, but each node's vector has its own heap storage, so the nodes still
  // need destroying, and that while the chunk lives.
  destroy_all(result);
}

TEST_F(PdbSharedGraphTest, BrokenGraphsAreFreedWhateverTheCut) {
  PDB_LOAD_OPTIONS quiet;
  quiet.m_post_errors = false;
  // The stored length takes the 8 bytes from offset 17, and the content starts at 25. Each cut
  // gets a length that fits it, so the load must fail on the content rather than on a length
  // mismatch. The first cut has length 0.
  for (std::size_t size = 25; size < bytes.size(); ++size) {
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + size);
    std::uint64_t length = size - 25;
    std::memcpy(&cut[17], &length, 8); // little-endian hosts
    PDB_LOAD_RESULT result;
    EXPECT_EQ((pdb_load<PDB_ANY_SEG_BASE, NODE>(cut.data(), cut.size(), &result, quiet)), nullptr);
    // A failed load must leave the caller nothing to destroy, however many nodes it had already
    // made.
    EXPECT_TRUE(result.m_shared_objects.empty());
  }
  // A reference to a later object is refused.
  std::vector<unsigned char> forward = bytes;
  // Finds the first byte 'P' followed by 2 and changes the byte after it to 9. The graph has three
  // shared objects, so the altered reference points past them. The bound keeps these accesses
  // inside the vector.
  for (std::size_t i = 25; i + 5 < forward.size(); ++i)
    if (forward[i] == 'P' && forward[i + 1] == 2) {
      forward[i + 2] = 9;
      break;
    }
  PDB_LOAD_RESULT result;
  EXPECT_EQ((pdb_load<PDB_ANY_SEG_BASE, NODE>(forward.data(), forward.size(), &result, quiet)),
            nullptr);
  EXPECT_NE(result.m_error.m_problem.find("refers to shared object 9"), std::string::npos)
      << result.m_error.m_text;
}

TEST_F(PdbSharedGraphTest, SavesRefuseObjectsNestedTooDeep) {
  std::vector<NODE> chain(50);
  // The last node keeps its null m_next. Each node is first met through the one before it, so the
  // save nests 50 deep: over the limit of 10, under that of 60.
  for (std::size_t i = 0; i + 1 < chain.size(); ++i)
    chain[i].m_next = &chain[i + 1];
  std::vector<unsigned char> out;
  PDB_ERROR error;
  EXPECT_FALSE(pdb_save<PDB_ANY_SEG_BASE>(&chain[0], out, &error, 10));
  EXPECT_NE(error.m_problem.find("objects nest deeper than 10 levels"), std::string::npos);
  EXPECT_TRUE(pdb_save<PDB_ANY_SEG_BASE>(&chain[0], out, &error, 60));
}

TEST_F(PdbSharedGraphTest, OwnedPointersNeverHoldSharedObjects) {
  SHARED_BOX shared;
  EXPECT_TRUE(SHARED_BOX::pdb_thunk()->derives_from(BOX::pdb_thunk()));
  // The static type is the owned BOX, the object's class the shared SHARED_BOX. The derives_from
  // check above shows that the refusal comes from sharing, not from unrelated classes.
  const BOX* as_owned = &shared;
  std::vector<unsigned char> out;
  PDB_ERROR error;
  EXPECT_FALSE(pdb_save<PDB_ANY_SEG_BASE>(as_owned, out, &error));
  EXPECT_NE(error.m_problem.find("an object of class SHARED_BOX, which is shared, stands where a "
                                 "BOX, which is owned, is expected"),
            std::string::npos)
      << error.m_text;
}

TEST_F(PdbSharedGraphTest, ClassIdentifiersAreUnique) {
  MSG_INTERNAL_ERROR::HANDLER previous = MSG_INTERNAL_ERROR::throw_on_report();
  try {
    PDB_CLASS_THUNK<NODE> twice("NODE", 4100000001u, nullptr, typeid(NODE), sizeof(NODE),
                                PDB_SEGMENT_KIND_ANY, "TEST", "pdb_shared_graph_test", __LINE__,
                                true, true);
    ADD_FAILURE() << "a second registration of one identifier was accepted";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    EXPECT_EQ(e.condition, "class identifier registered twice");
  }
  MSG_INTERNAL_ERROR::set_handler(previous);
  // The refused registration must not have replaced the first one.
  EXPECT_EQ(PDB_THUNK_INFO::find(4100000001u), &NODE::s_thunk);
}

TEST(MemUtilsChunkAllocTest, BlocksAreZeroedAlignedAndOwned) {
  MEM_UTILS_CHUNK_ALLOC chunk(128);
  std::vector<unsigned char*> blocks;
  // Of these sizes, 500 is larger than the chunk size of 128 and 0 asks for nothing, yet both must
  // give an owned, aligned block.
  for (std::size_t size : {1u, 7u, 24u, 60u, 500u, 0u, 33u}) {
    for (std::size_t alignment : {1u, 8u, 16u, 64u}) {
      auto* block = static_cast<unsigned char*>(chunk.allocate(size, alignment));
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u);
      for (std::size_t i = 0; i < size; ++i)
        EXPECT_EQ(block[i], 0);
      // Dirties the block, so that a later block overlapping it would fail the zero check. A size
      // of 0 still writes one byte.
      std::memset(block, 0xab, size ? size : 1);
      EXPECT_TRUE(chunk.owns(block));
      blocks.push_back(block);
    }
  }
  int outside = 0;
  EXPECT_FALSE(chunk.owns(&outside));
  EXPECT_GT(chunk.bytes_allocated(), 0u);
}

TEST(MemStringFormatTest, FormatsLikePrintf) {
  EXPECT_EQ(mem_format_string("%s[%d]", "x", -3), "x[-3]");
  EXPECT_EQ(mem_format_string("%s.%s", "r", "field"), "r.field");
  EXPECT_EQ(mem_format_string("%s", ""), "");
  std::string long_text(1000, 'q');
  EXPECT_EQ(mem_format_string("%s!", long_text.c_str()), long_text + "!");
}

} // namespace
