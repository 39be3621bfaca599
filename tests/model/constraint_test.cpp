// Constraints: every question answered by every class, one table per class.
#include "morva_system_export.h"
#include "morva_test_support.h"

#include <climits>
#include <memory>

namespace {

// The shape answers of one constraint.
struct SHAPE {
  const char* label;
  // Keeps the constraint alive as long as its row, so a table frees what it built when the test
  // ends.
  std::shared_ptr<MORVA_CONSTRAINT> constraint;
  MORVA_CONSTRAINT_ENUM type;
  // In these tables num_states is -1 for everything but a logic constraint. The other two count
  // nested array dimensions, although an integer and a packed record also report one packed
  // dimension.
  int num_states, num_unpacked, num_packed;
  bool is_packed, is_unpacked;
  // Both are -1 for the classes without a range: open, logic and enum.
  int left, right;
  bool ascending, null_range;
  // A scalar counts as one element, except an integer, which counts its bits: 0..255 in 8 bits
  // gives 8 elements.
  int num_elements, total_bits;
};

void expect_shape(const SHAPE& s) {
  // Adds the row's label to each failure below, since all rows fail at the same source lines.
  SCOPED_TRACE(s.label);
  const MORVA_CONSTRAINT& c = *s.constraint;
  EXPECT_EQ(c.type(), s.type);
  EXPECT_EQ(c.num_states(), s.num_states);
  EXPECT_EQ(c.num_unpacked(), s.num_unpacked);
  EXPECT_EQ(c.num_packed(), s.num_packed);
  EXPECT_EQ(c.is_packed(), s.is_packed);
  EXPECT_EQ(c.is_unpacked(), s.is_unpacked);
  EXPECT_EQ(c.left(), s.left);
  EXPECT_EQ(c.right(), s.right);
  EXPECT_EQ(c.ascending(), s.ascending);
  EXPECT_EQ(c.null_range(), s.null_range);
  EXPECT_EQ(c.num_elements(), s.num_elements);
  EXPECT_EQ(c.total_bits(), s.total_bits);
  // No row is made signed, so this holds for each table; SetSignedMarksEveryClass covers the other
  // case.
  EXPECT_FALSE(c.is_signed());
}

// Returns a raw pointer for the caller to pass on, either to an enclosing constraint or to own().
MORVA_CONSTRAINT* logic() {
  return new MORVA_LOGIC_CONSTRAINT(9);
}

MORVA_CONSTRAINT* bits(int left, int right, bool ascending, bool packed = true) {
  return new MORVA_ARRAY_CONSTRAINT(left, right, ascending, logic(), packed);
}

// The pointer arrives as a base pointer, so deletion goes through MORVA_CONSTRAINT.
std::shared_ptr<MORVA_CONSTRAINT> own(MORVA_CONSTRAINT* c) {
  return std::shared_ptr<MORVA_CONSTRAINT>(c);
}

// Fields of 8 and 3 bits around a null one. The null field adds no bits but keeps its place: 11
// bits in total, yet 3 elements.
std::shared_ptr<MORVA_CONSTRAINT> record_8_null_3(bool packed) {
  return own(new MORVA_RECORD_CONSTRAINT({bits(7, 0, false), nullptr, bits(2, 0, false)},
                                         {"a", "b", "c"}, packed));
}

class ConstraintTest : public MORVA_TEST {};

TEST_F(ConstraintTest, ScalarClassesAnswerTheirOwnAndTheNeutralQuestions) {
  const SHAPE shapes[] = {
      // label, constraint, type, states, unpacked, packed, is_p, is_u, left, right, asc, null,
      // elements, bits
      {"open", own(new MORVA_OPEN_CONSTRAINT()), MORVA_OPEN_TYPE, -1, 0, 0, false, false, -1, -1,
       false, false, 1, 0},
      {"integer 0..255 in 8", own(new MORVA_INTEGER_CONSTRAINT(0, 255, 8)), MORVA_INTEGER_TYPE, -1,
       0, 1, false, false, 0, 255, false, false, 8, 8},
      {"logic of 9 states", own(logic()), MORVA_LOGIC_TYPE, 9, 0, 0, false, false, -1, -1, false,
       false, 1, 1},
      {"enum of 3 in 2 bits",
       own(new MORVA_ENUM_CONSTRAINT({"idle", "run", "halt"}, {"00", "01", "10"}, 2, false)),
       MORVA_ENUM_TYPE, -1, 0, 0, false, false, -1, -1, false, false, 1, 2},
  };
  for (const SHAPE& s : shapes)
    expect_shape(s);
}

TEST_F(ConstraintTest, ArraysCountTheirRangeAndNestPackingDepth) {
  // A packed array adds one to its element's packed depth, so 4 of packed 8 bits has depth 2 and 4
  // * 8 = 32 bits. An unpacked array adds to the unpacked depth instead and reports no packed
  // depth, even when its elements are packed. A range written against its bounds is empty, and an
  // array of empty elements is empty too, whatever its own bounds say.
  const SHAPE shapes[] = {
      {"7 downto 0 packed", own(bits(7, 0, false)), MORVA_ARRAY_TYPE, -1, 0, 1, true, false, 7, 0,
       false, false, 8, 8},
      {"0 to 7 ascending", own(bits(0, 7, true)), MORVA_ARRAY_TYPE, -1, 0, 1, true, false, 0, 7,
       true, false, 8, 8},
      {"0 to 7 written descending is empty", own(bits(0, 7, false)), MORVA_ARRAY_TYPE, -1, 0, 1,
       true, false, 0, 7, false, true, 0, 0},
      {"7 to 0 written ascending is empty", own(bits(7, 0, true)), MORVA_ARRAY_TYPE, -1, 0, 1, true,
       false, 7, 0, true, true, 0, 0},
      {"array of an empty array is empty",
       own(new MORVA_ARRAY_CONSTRAINT(0, 3, true, bits(0, 7, false), true)), MORVA_ARRAY_TYPE, -1,
       0, 2, true, false, 0, 3, true, true, 0, 0},
      {"4 of packed 8 bits, packed",
       own(new MORVA_ARRAY_CONSTRAINT(3, 0, false, bits(7, 0, false), true)), MORVA_ARRAY_TYPE, -1,
       0, 2, true, false, 3, 0, false, false, 4, 32},
      {"unpacked of packed", own(new MORVA_ARRAY_CONSTRAINT(0, 3, true, bits(7, 0, false), false)),
       MORVA_ARRAY_TYPE, -1, 1, 0, false, true, 0, 3, true, false, 4, 32},
      {"unpacked of unpacked",
       own(new MORVA_ARRAY_CONSTRAINT(0, 1, true, bits(0, 2, true, false), false)),
       MORVA_ARRAY_TYPE, -1, 2, 0, false, true, 0, 1, true, false, 2, 6},
      {"single element", own(bits(5, 5, false)), MORVA_ARRAY_TYPE, -1, 0, 1, true, false, 5, 5,
       false, false, 1, 1},
  };
  for (const SHAPE& s : shapes)
    expect_shape(s);
}

// With left above right the index is left minus position, so 7 and 0 at position 7 give 0. With
// left below right it is left plus position, so -2 and 5 at position 1 give -1, and the written
// direction changes nothing. Equal bounds count downwards: 4 and 4 at position 2 give 2, which
// also shows that the position is not checked against the range.
TEST_F(ConstraintTest, ArrayIndexDirectionComesFromTheBoundsNotTheWrittenDirection) {
  struct CASE {
    int left, right;
    bool ascending;
    int position, index;
  } cases[] = {{7, 0, false, 0, 7}, {7, 0, false, 7, 0}, {0, 7, true, 3, 3},
               {0, 7, false, 3, 3}, {4, 4, true, 2, 2},  {-2, 5, true, 1, -1}};
  for (const CASE& c : cases) {
    MORVA_ARRAY_CONSTRAINT array(c.left, c.right, c.ascending, logic(), true);
    EXPECT_EQ(array.index_at(c.position), c.index) << c.left << " " << c.right;
  }
}

TEST_F(ConstraintTest, RecordsSumTheirNonNullFields) {
  // A packed record has a bit range from its total minus one down to 0: 11 bits give 10 and 0, and
  // an empty record gives -1 and 0 without counting as a null range. An unpacked record answers 0
  // for both bounds.
  const SHAPE shapes[] = {
      {"packed 8, null, 3", record_8_null_3(true), MORVA_RECORD_TYPE, -1, 0, 1, true, false, 10, 0,
       false, false, 3, 11},
      {"unpacked 8, null, 3", record_8_null_3(false), MORVA_RECORD_TYPE, -1, 0, 0, false, true, 0,
       0, false, false, 3, 11},
      {"empty packed", own(new MORVA_RECORD_CONSTRAINT({}, {}, true)), MORVA_RECORD_TYPE, -1, 0, 1,
       true, false, -1, 0, false, false, 0, 0},
  };
  for (const SHAPE& s : shapes)
    expect_shape(s);
}

TEST_F(ConstraintTest, PartsAreAnsweredOnlyByTheClassesThatHaveThem) {
  auto record = record_8_null_3(false);
  MORVA_ENUM_CONSTRAINT enumeration({"a", "b"}, {"01", "10"}, 2, true);
  // The pointer is kept to show that the array hands back the very element it was given, not a
  // copy.
  MORVA_LOGIC_CONSTRAINT* element = new MORVA_LOGIC_CONSTRAINT(4);
  MORVA_ARRAY_CONSTRAINT array(1, 0, false, element, true);
  MORVA_INTEGER_CONSTRAINT integer(0, 3, 2);

  EXPECT_EQ(array.element(), element);
  EXPECT_EQ(record->element(), nullptr);
  // Fatal, because the following lines dereference the list.
  ASSERT_NE(record->elements(), nullptr);
  EXPECT_EQ(record->elements()->size(), 3u);
  // A null field stays in the list, so positions in elements() and names() continue to match.
  EXPECT_EQ((*record->elements())[1], nullptr);
  EXPECT_EQ(*record->names(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(record->enums(), nullptr);
  EXPECT_EQ(record->encodings(), nullptr);
  // The literals of an enum are answered by enums(); names() belongs to record fields.
  EXPECT_EQ(enumeration.names(), nullptr);
  EXPECT_EQ(enumeration.elements(), nullptr);
  EXPECT_EQ(*enumeration.enums(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(*enumeration.encodings(), (std::vector<std::string>{"01", "10"}));
  EXPECT_TRUE(enumeration.is_onehot());
  EXPECT_FALSE(integer.is_onehot());
  // A class without an index range answers -1 for any position.
  EXPECT_EQ(integer.index_at(0), -1);
  EXPECT_EQ(integer.element(), nullptr);
  EXPECT_EQ(integer.enums(), nullptr);
}

TEST_F(ConstraintTest, SetSignedMarksEveryClass) {
  std::shared_ptr<MORVA_CONSTRAINT> all[] = {own(new MORVA_OPEN_CONSTRAINT()),
                                             own(new MORVA_INTEGER_CONSTRAINT(0, 1, 1)),
                                             own(logic()),
                                             own(bits(1, 0, false)),
                                             record_8_null_3(true),
                                             own(new MORVA_ENUM_CONSTRAINT({}, {}, 0, false))};
  for (auto& c : all) {
    // Checked before the call as well, so that a class which always answered true would fail.
    EXPECT_FALSE(c->is_signed());
    c->set_signed();
    EXPECT_TRUE(c->is_signed()) << c->type();
  }
}

// Bounds from a stored model may be anything; the answers wrap instead of overflowing.
TEST_F(ConstraintTest, ExtremeBoundsGiveWrappedAnswersWithoutOverflow) {
  MORVA_ARRAY_CONSTRAINT full(INT_MIN, INT_MAX, true, logic(), true);
  // Counting modulo 2^32 makes this full range look like one with no elements.
  EXPECT_EQ(full.num_elements(), 0); // 2^32 elements, low 32 bits
  MORVA_ARRAY_CONSTRAINT top(INT_MAX, INT_MAX - 1, false, logic(), true);
  // Counting down from INT_MAX stays in range; counting up by one would overflow.
  EXPECT_EQ(top.index_at(1), INT_MAX - 1);
  MORVA_INTEGER_CONSTRAINT negative(0, 0, INT_MIN);
  MORVA_RECORD_CONSTRAINT packed({new MORVA_INTEGER_CONSTRAINT(0, 0, INT_MIN)}, {"x"}, true);
  // The left bound is the total minus one, and INT_MIN minus one wraps to INT_MAX.
  EXPECT_EQ(packed.left(), INT_MAX);
}

} // namespace
