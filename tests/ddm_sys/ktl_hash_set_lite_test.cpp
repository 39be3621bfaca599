// The lightweight hash set's growth rule, lookups over shared buckets, and its node pool.
#include "ktl/ktl_hash_set_lite.h"
#include "ktl/ktl_mem_pool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

/// A key whose hash is chosen by the test, so keys can share buckets at will.
struct TEST_KEY {
  int value;
  uint32_t hash_value;
  uint32_t hash() const { return hash_value; }
  // Equality looks at the value alone. A test must therefore give equal values the same hash, or
  // the set could hold a value twice or miss it.
  bool equal(const TEST_KEY& other) const { return value == other.value; }
};

// The multiplier is odd, so multiplying modulo 2 to the 32 maps different values to different
// hashes. The cast comes first because unsigned arithmetic wraps, whereas signed overflow is
// undefined.
TEST_KEY key(int value) {
  return {value, static_cast<uint32_t>(value) * 2654435761u};
}

using TEST_SET = KTL_HASH_SET_LITE<TEST_KEY>;

//------------------------------------------------------------------------------
// Growth rule
//------------------------------------------------------------------------------

TEST(KTL_HASH_LITE_GROWTH, NextPrime) {
  struct CASE {
    uint32_t n, prime;
  };
  // A prime gives itself, and 0 and 1 give 2. Beyond 4294967291, the largest prime that fits in 32
  // bits, the result stays at that prime, as a search upwards would wrap round.
  for (CASE c : {CASE{0, 2}, CASE{1, 2}, CASE{2, 2}, CASE{3, 3}, CASE{4, 5}, CASE{60, 61},
                 CASE{61, 61}, CASE{62, 67}, CASE{91, 97}, CASE{4294967291u, 4294967291u},
                 CASE{4294967292u, 4294967291u}, CASE{0xFFFFFFFFu, 4294967291u}})
    EXPECT_EQ(ktl_hash_lite_get_next_prime(c.n), c.prime) << c.n;
}

TEST(KTL_HASH_LITE_GROWTH, FiftyPercentIncreaseAndThreshold) {
  EXPECT_EQ(ktl_hash_lite_50_percent_increase_size(61), 97u);  // next prime of 91
  EXPECT_EQ(ktl_hash_lite_50_percent_increase_size(97), 149u); // next prime of 145
  // Half as much again would be 6000000000, which does not fit in 32 bits, so the result is capped
  // at the largest prime and does not wrap to a small size.
  EXPECT_EQ(ktl_hash_lite_50_percent_increase_size(4000000000u), 4294967291u);
  // Four fifths of 61 is 48.8 and of 97 is 77.6; both are rounded down.
  EXPECT_EQ(ktl_hash_lite_threshold(61), 48);
  EXPECT_EQ(ktl_hash_lite_threshold(97), 77);
  // Large bucket counts do not overflow the four-fifths product.
  EXPECT_EQ(ktl_hash_lite_threshold(4294967291u), 2147483647);
  // Four times 1000000007 is 4000000028, too large for a signed 32-bit number, yet the result must
  // be 800000005.6 cut to 800000005. For the largest prime even the four fifths exceed an int, so
  // that threshold is held at 2147483647.
  EXPECT_EQ(ktl_hash_lite_threshold(1000000007u), 800000005);
}

//------------------------------------------------------------------------------
// KTL_HASH_SET_LITE
//------------------------------------------------------------------------------

TEST(KTL_HASH_SET_LITE_TEST, NewSetHasNoBucketsYet) {
  TEST_SET set;
  EXPECT_FALSE(set.has_buckets());
  EXPECT_EQ(set.size(), 0);
  // The bucket count and threshold already tell the size the table will have, although nothing is
  // allocated yet.
  EXPECT_EQ(set.get_bucket_count(), 61u);
  EXPECT_EQ(set.get_threshold(), 48);
  EXPECT_EQ(set.find(key(1)), nullptr);
  EXPECT_FALSE(set.erase(key(1)));
  // Neither the lookup nor the erase may allocate the table just to find it empty.
  EXPECT_FALSE(set.has_buckets());
}

TEST(KTL_HASH_SET_LITE_TEST, GrowsExactlyWhenTheCountPassesFourFifths) {
  TEST_SET set;
  for (int i = 0; i < 48; ++i)
    ASSERT_TRUE(set.insert(key(i)));
  EXPECT_EQ(set.get_bucket_count(), 61u);
  // A rejected duplicate at the threshold neither counts nor grows.
  EXPECT_FALSE(set.insert(key(47)));
  EXPECT_EQ(set.size(), 48);
  EXPECT_EQ(set.get_bucket_count(), 61u);

  // The 49th key lifts the count above the threshold of 48, and the set grows to the next prime
  // from 91, which is 97.
  ASSERT_TRUE(set.insert(key(48)));
  EXPECT_EQ(set.get_bucket_count(), 97u);
  EXPECT_EQ(set.get_threshold(), 77);
  for (int i = 0; i < 49; ++i)
    EXPECT_NE(set.find(key(i)), nullptr) << i;

  // These 28 keys raise the count from 49 to exactly 77, the new threshold, which is still
  // allowed. The 78th key below triggers the next growth.
  for (int i = 49; i < 77; ++i)
    set.insert(key(i));
  EXPECT_EQ(set.get_bucket_count(), 97u);
  set.insert(key(77));
  EXPECT_EQ(set.get_bucket_count(), 149u);
}

TEST(KTL_HASH_SET_LITE_TEST, GrowthMovesEachChainFromItsFrontToTheFrontOfItsNewBucket) {
  TEST_SET set;
  std::vector<int> order;
  // One hash for all keys puts them in a single chain, so for_each() shows the order of that
  // chain.
  for (int i = 0; i < 48; ++i)
    set.insert(TEST_KEY{i, 7});
  set.for_each([&order](const TEST_KEY& k) { order.push_back(k.value); });
  EXPECT_EQ(order.front(), 47); // new keys go to the front of their chain
  // The 49th key grows the set; bucket 7 stays bucket 7, its chain comes out reversed.
  set.insert(TEST_KEY{48, 7});
  ASSERT_EQ(set.get_bucket_count(), 97u);
  order.clear();
  set.for_each([&order](const TEST_KEY& k) { order.push_back(k.value); });
  // Key 48 is linked in before the set grows, giving the chain 48, 47, ... 0. Moving it from the
  // front, each node to the front of the new bucket, ends with 0, 1, ... 48. Growing before
  // linking would have left 48 at the front.
  std::vector<int> ascending(49);
  for (int i = 0; i < 49; ++i)
    ascending[i] = i;
  EXPECT_EQ(order, ascending);
}

TEST(KTL_HASH_SET_LITE_TEST, ErasingBelowTheThresholdNeverShrinks) {
  TEST_SET set;
  for (int i = 0; i < 49; ++i)
    set.insert(key(i));
  for (int i = 0; i < 49; ++i)
    ASSERT_TRUE(set.erase(key(i)));
  EXPECT_EQ(set.size(), 0);
  EXPECT_EQ(set.get_bucket_count(), 97u);
}

TEST(KTL_HASH_SET_LITE_TEST, KeysSharingABucketAreFoundAndErasedEachAlone) {
  TEST_SET set;
  for (int i = 0; i < 5; ++i)
    set.insert(TEST_KEY{i, 7});
  // The chain is 4, 3, 2, 1, 0, so this removes a node from the middle, and 3 must be linked on to
  // 1 for the rest to stay reachable.
  EXPECT_TRUE(set.erase(TEST_KEY{2, 7}));
  EXPECT_FALSE(set.erase(TEST_KEY{2, 7}));
  EXPECT_EQ(set.size(), 4);
  for (int i : {0, 1, 3, 4})
    EXPECT_EQ(set.find(TEST_KEY{i, 7})->value, i);
  EXPECT_EQ(set.find(TEST_KEY{2, 7}), nullptr);
  // An erased node is reused for the next key.
  EXPECT_TRUE(set.insert(TEST_KEY{9, 7}));
  EXPECT_EQ(set.size(), 5);
}

/// A key that counts the hashes and comparisons made on it.
struct COUNTED_KEY {
  int value;
  uint32_t hash_value;
  // The counters are static because the set keeps its own copies of the keys, and calls on those
  // copies must be counted together with calls on the probe.
  static int s_hashes;
  static int s_comparisons;
  uint32_t hash() const {
    ++s_hashes;
    return hash_value;
  }
  bool equal(const COUNTED_KEY& other) const {
    ++s_comparisons;
    return value == other.value;
  }
};
int COUNTED_KEY::s_hashes = 0;
int COUNTED_KEY::s_comparisons = 0;

TEST(KTL_HASH_SET_LITE_TEST, KeysOfOtherHashesInABucketAreSteppedOverWithoutAComparison) {
  KTL_HASH_SET_LITE<COUNTED_KEY> set;
  // With 61 buckets the hashes are 3, 64, 125, 186 and 247; all leave 3 when divided by 61 and
  // share that bucket, though the full hashes differ.
  const uint32_t buckets = set.get_bucket_count();
  // Five keys in bucket 3, each with a hash of its own, and two with one hash.
  for (int i = 0; i < 5; ++i)
    set.insert(COUNTED_KEY{i, 3 + buckets * static_cast<uint32_t>(i)});
  set.insert(COUNTED_KEY{5, 3});
  COUNTED_KEY::s_hashes = 0;
  COUNTED_KEY::s_comparisons = 0;
  ASSERT_NE(set.find(COUNTED_KEY{4, 3 + buckets * 4}), nullptr);
  EXPECT_EQ(COUNTED_KEY::s_hashes, 1);      // the probe only
  EXPECT_EQ(COUNTED_KEY::s_comparisons, 1); // the one key of that hash
  COUNTED_KEY::s_comparisons = 0;
  // Hash 552 also falls in bucket 3 but matches no kept hash there, so the chain is walked to its
  // end without one call of equal().
  EXPECT_EQ(set.find(COUNTED_KEY{7, 3 + buckets * 9}), nullptr);
  EXPECT_EQ(COUNTED_KEY::s_comparisons, 0);
  // Key 5 was inserted later and stands in front of key 0, so it is compared and rejected before
  // key 0 is reached.
  EXPECT_EQ(set.find(COUNTED_KEY{0, 3})->value, 0); // same hash as key 5: both compared
  EXPECT_EQ(COUNTED_KEY::s_comparisons, 2);
  // Growing moves the nodes by their kept hashes.
  COUNTED_KEY::s_hashes = 0;
  for (int i = 10; i < 100; ++i)
    set.insert(COUNTED_KEY{i, static_cast<uint32_t>(i) * 2654435761u});
  EXPECT_GT(set.get_bucket_count(), buckets);
  // One hash for each of the 90 new keys and none for the nodes moved while growing.
  EXPECT_EQ(COUNTED_KEY::s_hashes, 90);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(set.find(COUNTED_KEY{i, 3 + buckets * static_cast<uint32_t>(i)})->value, i);
  EXPECT_TRUE(set.erase(COUNTED_KEY{5, 3}));
  EXPECT_EQ(set.find(COUNTED_KEY{5, 3}), nullptr);
  EXPECT_EQ(set.find(COUNTED_KEY{0, 3})->value, 0);
}

TEST(KTL_HASH_SET_LITE_TEST, FindOrInsertGivesTheStoredKeyThatStaysPutWhenTheSetGrows) {
  TEST_SET set;
  bool inserted = false;
  const TEST_KEY& first = set.find_or_insert(TEST_KEY{1, 5}, inserted);
  EXPECT_TRUE(inserted);
  // An equal key gives the stored one back and changes nothing.
  EXPECT_EQ(&set.find_or_insert(TEST_KEY{1, 5}, inserted), &first);
  EXPECT_FALSE(inserted);
  EXPECT_EQ(set.size(), 1);
  // Starts at 2 because key(1) would equal the first key while carrying a different hash. The
  // count reaches 99, so the set grows twice, to 97 and then 149 buckets.
  for (int i = 2; i < 100; ++i)
    set.find_or_insert(key(i), inserted);
  EXPECT_GT(set.get_bucket_count(), 61u);
  // Growing relinks nodes without copying the keys, so a reference handed out earlier still points
  // to the stored key.
  EXPECT_EQ(set.find(TEST_KEY{1, 5}), &first);
}

TEST(KTL_HASH_SET_LITE_TEST, ClearReturnsToTheStateOfANewSet) {
  TEST_SET set;
  for (int i = 0; i < 100; ++i)
    set.insert(key(i));
  // Erasing one key first means that clear() also meets a freed node, not just nodes in use.
  set.erase(key(3));
  set.clear();
  EXPECT_FALSE(set.has_buckets());
  EXPECT_EQ(set.size(), 0);
  EXPECT_EQ(set.get_bucket_count(), 61u);
  EXPECT_EQ(set.get_threshold(), 48);
  EXPECT_EQ(set.find(key(5)), nullptr);
  EXPECT_TRUE(set.insert(key(5)));
  EXPECT_EQ(set.size(), 1);
}

/// Keys that own memory: the set must destroy what it holds (checked by the leak checker).
struct STRING_KEY {
  std::string text;
  // std::hash gives a size_t, which is cut to 32 bits here; equal texts still get equal hashes.
  uint32_t hash() const { return static_cast<uint32_t>(std::hash<std::string>()(text)); }
  bool equal(const STRING_KEY& other) const { return text == other.text; }
};

TEST(KTL_HASH_SET_LITE_TEST, OwningKeysAreDestroyedOnEraseClearAndDestruction) {
  KTL_HASH_SET_LITE<STRING_KEY> set;
  std::set<std::string> expected;
  for (int i = 0; i < 200; ++i) {
    std::string text = "a key long enough to live on the heap #" + std::to_string(i);
    // The braces build a key from a copy of the text, so the original can still go into the
    // expected set.
    set.insert({text});
    expected.insert(text);
  }
  set.erase({"a key long enough to live on the heap #7"});
  expected.erase("a key long enough to live on the heap #7");
  std::set<std::string> seen;
  set.for_each([&seen](const STRING_KEY& k) { seen.insert(k.text); });
  EXPECT_EQ(seen, expected);
  set.clear();
  // This key is left in the set on purpose, so that the destructor has one to destroy after
  // clear() has dealt with the others.
  set.insert({"a key long enough to live on the heap, inserted after the clear"});
}

//------------------------------------------------------------------------------
// KTL_MEM_POOL
//------------------------------------------------------------------------------

TEST(KTL_MEM_POOL_TEST, ReusesFreedBlocksBeforeCarvingNewOnes) {
  KTL_MEM_POOL pool(24, 4);
  EXPECT_EQ(pool.get_chunk_count(), 0u);
  std::vector<void*> blocks;
  for (int i = 0; i < 4; ++i)
    blocks.push_back(pool.allocate());
  EXPECT_EQ(pool.get_chunk_count(), 1u);
  // Freed blocks come back last in, first out: block 3 was freed last and is handed out first,
  // then block 1.
  pool.free(blocks[1]);
  pool.free(blocks[3]);
  EXPECT_EQ(pool.allocate(), blocks[3]);
  EXPECT_EQ(pool.allocate(), blocks[1]);
  EXPECT_EQ(pool.get_chunk_count(), 1u);
  // All four blocks of the first chunk are in use again, so a fifth request needs a second chunk.
  void* fifth = pool.allocate();
  EXPECT_EQ(pool.get_chunk_count(), 2u);
  EXPECT_EQ(pool.get_used_count(), 5u);
  pool.free(nullptr);
  EXPECT_EQ(pool.get_used_count(), 5u);
  for (void* b : blocks)
    EXPECT_NE(b, fifth);
  // Releasing gives up both chunks although five blocks are still in use. The pointers held here
  // are dangling from now on, but the pool itself can be used again.
  pool.release();
  EXPECT_EQ(pool.get_chunk_count(), 0u);
  EXPECT_EQ(pool.get_used_count(), 0u);
  EXPECT_NE(pool.allocate(), nullptr);
}

TEST(KTL_MEM_POOL_TEST, BlocksAreAlignedAndDistinct) {
  // A request for one byte is raised to at least the size of a pointer. Ten blocks at three to a
  // chunk take four chunks, so the alignment is checked at the start of chunks and inside them.
  KTL_MEM_POOL pool(1, 3);
  EXPECT_GE(pool.get_block_size(), sizeof(void*));
  std::set<void*> seen;
  for (int i = 0; i < 10; ++i) {
    void* block = pool.allocate();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
    EXPECT_TRUE(seen.insert(block).second);
  }
}

} // namespace
