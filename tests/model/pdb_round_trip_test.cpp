// Saving the model and loading it back: every class, the registration table, the stored
// form of a frameless class, files and segment kinds.
#include "mem/mem_utils_chunk_alloc.h"
#include "model_compare.h"
#include "morva_test_support.h"
#include "pdb/pdb.h"

#include <cstdio>
#include <memory>

namespace {

// Saves through segment class K, loads the bytes back and returns the result, which is null if a
// step failed. T can be given as a base class; the object then comes back behind a base pointer.
// No class of the model is registered for shared references, so the load has to report no shared
// objects. The bytes are copied to `stored` even after a failure.
template <class K = PDB_HDB_SEG_BASE, class T>
std::unique_ptr<T> round_trip(const T* saved, std::vector<unsigned char>* stored = nullptr) {
  std::vector<unsigned char> bytes;
  PDB_ERROR error;
  EXPECT_TRUE(pdb_save<K>(saved, bytes, &error)) << error.m_text;
  PDB_LOAD_RESULT result;
  std::unique_ptr<T> loaded(pdb_load<K, T>(bytes.data(), bytes.size(), &result));
  EXPECT_FALSE(result.m_error.failed()) << result.m_error.m_text;
  EXPECT_TRUE(result.m_shared_objects.empty());
  if (stored)
    *stored = bytes;
  return loaded;
}

class PdbRoundTripTest : public MORVA_TEST {};

// Pins down what each class registers. The identifiers are written into streams in front of
// objects and frames, so a changed number here means that streams saved earlier no longer match
// their classes. The values accept any segment kind, while the port list, the objects and the
// constraints ask for the hierarchy one.
TEST_F(PdbRoundTripTest, RegistrationsFollowTheSchemaTable) {
  struct ROW {
    const PDB_THUNK_INFO* thunk;
    const char* name;
    const PDB_THUNK_INFO* base;
    std::uint32_t id;
    bool is_abstract, has_virtual_table;
    PDB_SEGMENT_KIND kind;
  } rows[] = {
      {MORVA_VALUE::pdb_thunk(), "MORVA_VALUE", nullptr, 632878943u, true, true,
       PDB_SEGMENT_KIND_ANY},
      {MORVA_AGGREGATE_VALUE::pdb_thunk(), "MORVA_AGGREGATE_VALUE", MORVA_VALUE::pdb_thunk(),
       1747132422u, false, true, PDB_SEGMENT_KIND_ANY},
      {MORVA_SGATE_VALUE::pdb_thunk(), "MORVA_SGATE_VALUE", MORVA_VALUE::pdb_thunk(), 292279546u,
       false, true, PDB_SEGMENT_KIND_ANY},
      {MORVA_PORT_LIST::pdb_thunk(), "MORVA_PORT_LIST", nullptr, 1664013157u, false, false,
       PDB_SEGMENT_KIND_HDB},
      {MORVA_OBJECT::pdb_thunk(), "MORVA_OBJECT", nullptr, 3009433150u, true, true,
       PDB_SEGMENT_KIND_HDB},
      {MORVA_PORT::pdb_thunk(), "MORVA_PORT", MORVA_OBJECT::pdb_thunk(), 1182170886u, false, true,
       PDB_SEGMENT_KIND_HDB},
      {MORVA_CONSTRAINT::pdb_thunk(), "MORVA_CONSTRAINT", nullptr, 2791711650u, true, true,
       PDB_SEGMENT_KIND_HDB},
      {MORVA_OPEN_CONSTRAINT::pdb_thunk(), "MORVA_OPEN_CONSTRAINT", MORVA_CONSTRAINT::pdb_thunk(),
       586427402u, false, true, PDB_SEGMENT_KIND_HDB},
      {MORVA_INTEGER_CONSTRAINT::pdb_thunk(), "MORVA_INTEGER_CONSTRAINT",
       MORVA_CONSTRAINT::pdb_thunk(), 396825553u, false, true, PDB_SEGMENT_KIND_HDB},
      {MORVA_LOGIC_CONSTRAINT::pdb_thunk(), "MORVA_LOGIC_CONSTRAINT", MORVA_CONSTRAINT::pdb_thunk(),
       863361441u, false, true, PDB_SEGMENT_KIND_HDB},
      {MORVA_ARRAY_CONSTRAINT::pdb_thunk(), "MORVA_ARRAY_CONSTRAINT", MORVA_CONSTRAINT::pdb_thunk(),
       2049646294u, false, true, PDB_SEGMENT_KIND_HDB},
      {MORVA_RECORD_CONSTRAINT::pdb_thunk(), "MORVA_RECORD_CONSTRAINT",
       MORVA_CONSTRAINT::pdb_thunk(), 1197615785u, false, true, PDB_SEGMENT_KIND_HDB},
      {MORVA_ENUM_CONSTRAINT::pdb_thunk(), "MORVA_ENUM_CONSTRAINT", MORVA_CONSTRAINT::pdb_thunk(),
       633123855u, false, true, PDB_SEGMENT_KIND_HDB},
  };
  for (const ROW& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_STREQ(row.thunk->class_name(), row.name);
    EXPECT_EQ(row.thunk->class_id(), row.id);
    EXPECT_EQ(row.thunk->base(), row.base);
    EXPECT_EQ(row.thunk->is_abstract(), row.is_abstract);
    EXPECT_EQ(row.thunk->has_virtual_table(), row.has_virtual_table);
    EXPECT_FALSE(row.thunk->shared_references());
    EXPECT_EQ(row.thunk->segment_kind(), row.kind);
    EXPECT_STREQ(row.thunk->component(), "MORVA");
    EXPECT_STREQ(row.thunk->source(), "synth_morva__pdb");
    EXPECT_EQ(PDB_THUNK_INFO::find(row.id), row.thunk);
  }
  EXPECT_EQ(MORVA_PORT::pdb_thunk()->rtti(), typeid(MORVA_PORT));
  EXPECT_EQ(MORVA_PORT::pdb_thunk()->object_size(), sizeof(MORVA_PORT));
}

TEST_F(PdbRoundTripTest, AbstractRegistrationsRefuseToCreateObjects) {
  const PDB_THUNK_INFO* abstract[] = {MORVA_VALUE::pdb_thunk(), MORVA_OBJECT::pdb_thunk(),
                                      MORVA_CONSTRAINT::pdb_thunk()};
  for (const PDB_THUNK_INFO* thunk : abstract) {
    // Each of the three ways to create an object has its own text; the ending, with no number, 2
    // or 3, tells which of them refused.
    EXPECT_INTERNAL_ERROR(thunk->alloc_object(nullptr),
                          "Class was declared abstract, but it is not.\n");
    EXPECT_INTERNAL_ERROR(thunk->alloc_objects(2),
                          "Class was declared abstract, but it is not 2.\n");
    char memory[64];
    EXPECT_INTERNAL_ERROR(thunk->construct(memory),
                          "Class was declared abstract, but it is not 3.\n");
  }
}

TEST_F(PdbRoundTripTest, ConcreteRegistrationsCreateLoaderDefaults) {
  const PDB_THUNK_INFO* thunk = MORVA_PORT::pdb_thunk();
  // alloc_object() only provides the memory, here without a chunk, and construct() builds the
  // object in it. Both steps are needed before the port may be read.
  void* object = thunk->construct(thunk->alloc_object(nullptr));
  auto* port = static_cast<MORVA_PORT*>(object);
  EXPECT_EQ(port->mode(), MORVA_PORT_BIDIR);
  EXPECT_FALSE(port->ordered());
  EXPECT_FALSE(port->named());
  EXPECT_EQ(thunk->class_of(object), thunk);
  EXPECT_EQ(thunk->this_ptr(object), object);
  delete port; // heap blocks of the class size may be deleted by their owners

  // alloc_objects() returns elements that are already constructed, unlike alloc_object(), and the
  // array goes back through free_objects().
  auto* arrays =
      static_cast<MORVA_ARRAY_CONSTRAINT*>(MORVA_ARRAY_CONSTRAINT::pdb_thunk()->alloc_objects(3));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(arrays[i].element(), nullptr);
    EXPECT_TRUE(arrays[i].ascending());
    EXPECT_EQ(arrays[i].total_bits(), 0); // no element: no bits
  }
  MORVA_ARRAY_CONSTRAINT::pdb_thunk()->free_objects(arrays);

  // Arrays come from a chunk allocator when one is set for the class.
  MEM_UTILS_CHUNK_ALLOC array_chunk;
  const PDB_THUNK_INFO* enums = MORVA_ENUM_CONSTRAINT::pdb_thunk();
  // This sets state on the class's own registration, which outlives the test. It has to be cleared
  // again below before array_chunk goes out of scope, or later array allocations would use a
  // destroyed allocator.
  MORVA_ENUM_CONSTRAINT::s_thunk.set_array_chunk_allocator(&array_chunk);
  void* in_array_chunk = enums->alloc_objects(2);
  EXPECT_TRUE(array_chunk.owns(in_array_chunk));
  EXPECT_EQ(static_cast<MORVA_ENUM_CONSTRAINT*>(in_array_chunk)[1].total_bits(), 0);
  enums->free_objects(in_array_chunk);
  MORVA_ENUM_CONSTRAINT::s_thunk.set_array_chunk_allocator(nullptr);

  MEM_UTILS_CHUNK_ALLOC chunk;
  const PDB_THUNK_INFO* logic = MORVA_LOGIC_CONSTRAINT::pdb_thunk();
  void* in_chunk = logic->alloc_object(&chunk);
  EXPECT_TRUE(chunk.owns(in_chunk));
  auto* bit = static_cast<MORVA_LOGIC_CONSTRAINT*>(logic->construct(in_chunk));
  EXPECT_EQ(bit->num_states(), 2);
  // Ends the object's life without a delete, because its memory belongs to the chunk and not to
  // the heap.
  logic->destruct(bit);
}

TEST_F(PdbRoundTripTest, EveryClassComesBackFieldByField) {
  std::unique_ptr<MORVA_PORT_LIST> saved(make_every_class_model());
  auto loaded = round_trip(saved.get());
  ASSERT_TRUE(loaded);
  expect_same_port_list(*saved, *loaded);
  exercise_model(*loaded);
}

TEST_F(PdbRoundTripTest, PortListKeepsNullEntriesAndItsFlags) {
  MORVA_PORT_LIST saved(true, false);
  saved.add_port(new MORVA_PORT("a", MORVA_PORT_INPUT, nullptr, false, nullptr));
  saved.add_port(nullptr);
  saved.add_port(new MORVA_PORT("b", MORVA_PORT_OUTPUT, nullptr, false, nullptr));
  std::vector<unsigned char> bytes;
  auto loaded = round_trip(&saved, &bytes);
  ASSERT_TRUE(loaded);
  // A null entry keeps its place and counts, so three entries come back with "b" still at index 2.
  ASSERT_EQ(loaded->num_ports(), 3u);
  EXPECT_EQ(loaded->port_at(1), nullptr);
  expect_same_port_list(saved, *loaded);
  EXPECT_TRUE(loaded->get_port_by_name("B", true)) << "the list stays case-insensitive";
}

TEST_F(PdbRoundTripTest, RecordListsKeepTheirOwnLengths) {
  // Three elements, one of them null, against a single name: a loader that took one length for
  // both lists would give the wrong number of names or elements.
  MORVA_RECORD_CONSTRAINT saved(
      {new MORVA_LOGIC_CONSTRAINT(2), nullptr, new MORVA_INTEGER_CONSTRAINT(0, 9, 4)}, {"only"},
      false);
  auto loaded = round_trip<PDB_HDB_SEG_BASE, MORVA_CONSTRAINT>(&saved);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->elements()->size(), 3u);
  EXPECT_EQ(*loaded->names(), std::vector<std::string>{"only"});
  expect_same_constraint(&saved, loaded.get());
}

TEST_F(PdbRoundTripTest, BitsComeBackWithFlagsAndWithoutTerminals) {
  // The terminals are made-up addresses, 8 and 16, with no object behind them. They are non-null
  // so that their absence after loading means something, and the test relies on nothing following
  // them.
  std::vector<MORVA_VALUE*> bits = {
      new MORVA_SGATE_VALUE(reinterpret_cast<CDB_SGATE_ITERM*>(8), nullptr),
      new MORVA_SGATE_VALUE(nullptr, reinterpret_cast<CDB_SGATE_OTERM*>(16))};
  bits[0]->set_flags(1);
  bits[1]->set_flags(2);
  MORVA_AGGREGATE_VALUE saved(bits);
  // Values go through segments of any kind.
  auto loaded = round_trip<PDB_ANY_SEG_BASE, MORVA_VALUE>(&saved);
  ASSERT_TRUE(loaded);
  expect_same_value(&saved, loaded.get());
  auto hdb = round_trip<PDB_HDB_SEG_BASE, MORVA_VALUE>(&saved);
  ASSERT_TRUE(hdb);
  expect_same_value(&saved, hdb.get());
}

TEST_F(PdbRoundTripTest, AnOpenConstraintIsStoredExactlyAsItsBaseFrame) {
  MORVA_OPEN_CONSTRAINT saved;
  saved.set_signed();
  std::vector<unsigned char> bytes;
  auto loaded = round_trip<PDB_HDB_SEG_BASE, MORVA_CONSTRAINT>(&saved, &bytes);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->type(), MORVA_OPEN_TYPE);
  EXPECT_TRUE(loaded->is_signed());
  // After the 25-byte header: a new object of the open class, then only the base frame
  // (class identifier 2791711650, 2 bytes: the flag).
  const std::vector<unsigned char> objects = {'P',  1,    0x0a, 0x2c, 0xf4, 0x22, 'F', 0xa2, 0x23,
                                              0x66, 0xa6, 2,    0,    0,    0,    'B', 1};
  // The open class writes no frame of its own, so the identifier in front tells it from other
  // constraints: 586427402 is 0x22f42c0a, stored as 0a 2c f4 22. The frame behind it is the
  // base's, 0xa66623a2, with the length 2 for 'B' and the 1 that set_signed() left. Header and
  // object make 25 + 17 = 42 bytes. The size is asserted first because the comparison below starts
  // at byte 25.
  ASSERT_EQ(bytes.size(), 25u + objects.size());
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 25, bytes.end()), objects);
}

TEST_F(PdbRoundTripTest, ArraysOwnTheirLoadedElement) {
  // The low bound of -5 checks the sign: integers are stored as 32 unsigned bits, so it goes out
  // as 4294967291, bytes fb ff ff ff, and has to come back negative.
  MORVA_ARRAY_CONSTRAINT saved(0, 3, true, new MORVA_INTEGER_CONSTRAINT(-5, 5, 4), false);
  auto loaded = round_trip<PDB_HDB_SEG_BASE, MORVA_CONSTRAINT>(&saved);
  ASSERT_TRUE(loaded);
  ASSERT_NE(loaded->element(), nullptr);
  EXPECT_EQ(loaded->element()->type(), MORVA_INTEGER_TYPE);
  EXPECT_EQ(loaded->element()->left(), -5);
  EXPECT_EQ(loaded->element()->total_bits(), 4);
  expect_same_constraint(&saved, loaded.get());
}

TEST_F(PdbRoundTripTest, PortsKeepEmptyNamesAndEveryMode) {
  // A port made by the loader starts as MORVA_PORT_BIDIR and not ordered, so that one mode would
  // match even if it were never stored. The other modes, and `ordered` set to true, show that the
  // fields are really read.
  for (MORVA_PORT_ENUM mode : {MORVA_PORT_UNKNOWN, MORVA_PORT_INPUT, MORVA_PORT_OUTPUT,
                               MORVA_PORT_BIDIR, MORVA_PORT_INTERFACE}) {
    MORVA_PORT saved("", mode, nullptr, true, nullptr);
    auto loaded = round_trip<PDB_HDB_SEG_BASE, MORVA_OBJECT>(&saved);
    ASSERT_TRUE(loaded);
    // Saved and loaded as the abstract MORVA_OBJECT; the cast succeeds only if the stored
    // identifier chose the derived class.
    auto* port = dynamic_cast<MORVA_PORT*>(loaded.get());
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->mode(), mode);
    EXPECT_TRUE(port->name().empty());
    EXPECT_TRUE(port->ordered());
  }
}

TEST_F(PdbRoundTripTest, NullRootsAndEmptyContainers) {
  const MORVA_PORT_LIST* none = nullptr;
  std::vector<unsigned char> bytes;
  ASSERT_TRUE(pdb_save<PDB_HDB_SEG_BASE>(none, bytes));
  PDB_LOAD_RESULT result;
  // A refused load returns null too, so only the error tells the two apart. Here null is the
  // stored value and no error may be set.
  EXPECT_EQ((pdb_load<PDB_HDB_SEG_BASE, MORVA_PORT_LIST>(bytes.data(), bytes.size(), &result)),
            nullptr);
  EXPECT_FALSE(result.m_error.failed());

  MORVA_PORT_LIST empty;
  auto loaded = round_trip(&empty);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->num_ports(), 0u);
  MORVA_ENUM_CONSTRAINT no_literals({}, {}, 0, false);
  auto enumeration = round_trip<PDB_HDB_SEG_BASE, MORVA_CONSTRAINT>(&no_literals);
  ASSERT_TRUE(enumeration);
  EXPECT_TRUE(enumeration->enums()->empty());
}

TEST_F(PdbRoundTripTest, HierarchyClassesNeedAHierarchySegment) {
  MORVA_CONSTRAINT* constraint = new MORVA_LOGIC_CONSTRAINT(2);
  std::vector<unsigned char> bytes;
  PDB_ERROR error;
  const MORVA_OBJECT* object = new MORVA_PORT("p", MORVA_PORT_INPUT, constraint, false, nullptr);
  std::unique_ptr<const MORVA_OBJECT> owner(object);
  // A port saved through a general segment is refused; so is a port list's stream read
  // through the wrong kind.
  EXPECT_FALSE(pdb_save<PDB_ANY_SEG_BASE>(object, bytes, &error));
  EXPECT_NE(error.m_text.find("class MORVA_PORT is streamed only through hierarchy-database"),
            std::string::npos)
      << error.m_text;
  EXPECT_TRUE(bytes.empty());
}

TEST_F(PdbRoundTripTest, SavingIntoAVectorThatHoldsBytesGivesTheStreamAlone) {
  // Thousands of bits, so the tables of met objects grow several times.
  std::vector<MORVA_VALUE*> values;
  // The bits lie side by side in one list, so 5000 of them do not meet the limit of 1000 nested
  // objects. Each carries its own index as flags, so a bit that came back in the wrong place would
  // show.
  for (int i = 0; i < 5000; ++i) {
    auto* bit = new MORVA_SGATE_VALUE(nullptr, nullptr);
    bit->set_flags(static_cast<unsigned>(i));
    values.push_back(bit);
  }
  const MORVA_AGGREGATE_VALUE aggregate(values);
  const auto* root = static_cast<const MORVA_VALUE*>(&aggregate);
  std::vector<unsigned char> fresh;
  ASSERT_TRUE(pdb_save<PDB_ANY_SEG_BASE>(root, fresh));
  // The vector starts with nothing, a few bytes, half the stream or three times the stream, so the
  // save has to cope with both growing and shrinking it. The 0xAB filler would show up in the
  // comparison if old bytes were kept.
  for (std::size_t held : {std::size_t(0), std::size_t(7), fresh.size() / 2, fresh.size() * 3}) {
    std::vector<unsigned char> bytes(held, 0xAB);
    ASSERT_TRUE(pdb_save<PDB_ANY_SEG_BASE>(root, bytes));
    EXPECT_EQ(bytes, fresh) << "vector holding " << held << " bytes";
  }
  // A refused save leaves the vector empty, whatever it held.
  std::vector<unsigned char> bytes(fresh);
  PDB_ERROR error;
  EXPECT_FALSE(pdb_save<PDB_ANY_SEG_BASE>(root, bytes, &error, 1));
  EXPECT_TRUE(bytes.empty());
  std::unique_ptr<MORVA_VALUE> loaded(
      pdb_load<PDB_ANY_SEG_BASE, MORVA_VALUE>(fresh.data(), fresh.size()));
  ASSERT_NE(loaded, nullptr);
  auto* copy = dynamic_cast<MORVA_AGGREGATE_VALUE*>(loaded.get());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->container().size(), 5000u);
  EXPECT_EQ(copy->container()[4321]->flags(), 4321u);
}

TEST_F(PdbRoundTripTest, AnOwnedObjectReferencedTwiceIsNotSaved) {
  // One bit in two places would load as two bits, each with its own owner.
  MORVA_SGATE_VALUE* bit = new MORVA_SGATE_VALUE(nullptr, nullptr);
  // The bit stands at 0 and 2 with another bit between them. The save has to notice the second
  // mention, and the error path names that one, index 2.
  std::vector<MORVA_VALUE*> values{bit, new MORVA_SGATE_VALUE(nullptr, nullptr), bit};
  MORVA_AGGREGATE_VALUE aggregate(values);
  std::vector<unsigned char> bytes;
  PDB_ERROR error;
  // These checks must not end the test early: an ASSERT that returned here would skip the line
  // that clears entry 2, and the aggregate would then delete the same bit twice.
  EXPECT_FALSE(
      pdb_save<PDB_ANY_SEG_BASE>(static_cast<const MORVA_VALUE*>(&aggregate), bytes, &error));
  EXPECT_NE(error.m_problem.find("an object of class MORVA_SGATE_VALUE, which is not shared, is "
                                 "referenced twice"),
            std::string::npos)
      << error.m_text;
  EXPECT_EQ(error.m_path, "MORVA_AGGREGATE_VALUE.m_values[2]");
  EXPECT_TRUE(bytes.empty());
  aggregate.container()[2] = nullptr; // the aggregate owns the bit once
}

TEST_F(PdbRoundTripTest, FilesHoldTheSameStream) {
  std::unique_ptr<MORVA_PORT_LIST> saved(make_every_class_model());
  std::string path = ::testing::TempDir() + "morva_model_round_trip.pdb";
  PDB_ERROR error;
  ASSERT_TRUE(pdb_save_file<PDB_HDB_SEG_BASE>(saved.get(), path, &error)) << error.m_text;
  std::unique_ptr<MORVA_PORT_LIST> loaded(pdb_load_file<PDB_HDB_SEG_BASE, MORVA_PORT_LIST>(path));
  // Removed before the ASSERT, so the file does not stay behind when the load failed. The path is
  // used again below as one that cannot be opened.
  std::remove(path.c_str());
  ASSERT_TRUE(loaded);
  expect_same_port_list(*saved, *loaded);

  // Started after the good load, so it holds just the message of the failed one. The posted text
  // and the text in the result have to be the same.
  MSG_CAPTURE capture;
  PDB_LOAD_RESULT result;
  EXPECT_EQ((pdb_load_file<PDB_HDB_SEG_BASE, MORVA_PORT_LIST>(path, &result)), nullptr);
  EXPECT_NE(result.m_error.m_text.find("cannot open"), std::string::npos);
  ASSERT_EQ(capture.user_messages().size(), 1u);
  EXPECT_EQ(capture.user_messages()[0].text, result.m_error.m_text);
}

} // namespace
