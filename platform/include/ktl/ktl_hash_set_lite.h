//------------------------------------------------------------------------------
// ktl_hash_set_lite.h
// The lightweight chained hash set of the container library stand-in and its growth rule.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "ktl/ktl_mem_pool.h"

#include <cstdint>
#include <new>
#include <utility>

//------------------------------------------------------------------------------
// Growth rule
//------------------------------------------------------------------------------

/// The smallest prime that is at least `n` (2 for n below 2). Above the largest 32-bit
/// prime, 4294967291, that prime is returned.
PLATFORM_API uint32_t ktl_hash_lite_get_next_prime(uint32_t n);

/// The bucket count that follows `bucket_count`: the next prime of one and a half times it
/// (rounded down), saturating at the largest 32-bit prime.
PLATFORM_API uint32_t ktl_hash_lite_50_percent_increase_size(uint32_t bucket_count);

/// The count of keys above which a set of `bucket_count` buckets grows: four fifths of it,
/// rounded down.
PLATFORM_API int32_t ktl_hash_lite_threshold(uint32_t bucket_count);

//------------------------------------------------------------------------------
// Key operations
//------------------------------------------------------------------------------

/// The hash and equality a KTL_HASH_SET_LITE applies to its keys: by default the key's own
/// `hash()` and `equal(other)`.
template <class KEY>
struct KTL_OPS {
  /// The key's hash.
  static uint32_t hash(const KEY& key) { return static_cast<uint32_t>(key.hash()); }
  /// Whether the two keys are equal.
  static bool equal(const KEY& lhs, const KEY& rhs) { return lhs.equal(rhs); }
};

//------------------------------------------------------------------------------
// KTL_HASH_SET_LITE
//------------------------------------------------------------------------------

/// A set of keys in singly linked bucket chains; OPS gives their hash and equality.
///
/// Invariants:
/// - no two keys of the set are equal under OPS;
/// - a key lies in the bucket `OPS::hash(key) % bucket count`;
/// - the count never exceeds the threshold, (bucket count * 4) / 5, after an insertion
///   returns: the insertion that passes it grows the set by the 50-percent rule;
/// - the bucket array exists from the first insertion until `clear`; before it the bucket
///   count is the next prime of 60;
/// - nodes come from the pool; erased nodes wait on the free list and are reused first;
/// - every node keeps `OPS::hash` of its key beside it: a chain step compares the hashes
///   before it calls `OPS::equal`, and growth moves nodes without hashing a key again. So a
///   key is hashed once when it is entered, and a lookup hashes only the key it looks for.
template <class KEY, class OPS = KTL_OPS<KEY>>
class KTL_HASH_SET_LITE {
public:
  //----------------------------------------------------------------------------
  // Construction
  //----------------------------------------------------------------------------

  /// An empty set without a bucket array.
  KTL_HASH_SET_LITE() { reset_sizes(); }
  /// Destroys every key and frees the nodes and buckets.
  ~KTL_HASH_SET_LITE() { clear(); }
  KTL_HASH_SET_LITE(const KTL_HASH_SET_LITE&) = delete;
  KTL_HASH_SET_LITE& operator=(const KTL_HASH_SET_LITE&) = delete;

  //----------------------------------------------------------------------------
  // Lookup
  //----------------------------------------------------------------------------

  /// The stored key equal to `key`, or null.
  const KEY* find(const KEY& key) const {
    if (!m_buckets)
      return nullptr;
    const uint32_t hash = OPS::hash(key);
    for (NODE* node = m_buckets[bucket_of(hash)]; node; node = node->next)
      if (holds(node, key, hash))
        return &node->key;
    return nullptr;
  }

  //----------------------------------------------------------------------------
  // Changes
  //----------------------------------------------------------------------------

  /// Adds `key` unless an equal key is present; returns whether it was added.
  bool insert(const KEY& key) {
    bool inserted = false;
    find_or_insert(key, inserted);
    return inserted;
  }

  /// The stored key equal to `key`, adding `key` first when there is none, in one pass over
  /// its bucket; `inserted` tells which. The key stays where it is when the set grows.
  const KEY& find_or_insert(const KEY& key, bool& inserted) {
    if (!m_buckets)
      create_buckets();
    const uint32_t hash = OPS::hash(key);
    uint32_t index = bucket_of(hash);
    for (NODE* node = m_buckets[index]; node; node = node->next)
      if (holds(node, key, hash)) {
        inserted = false;
        return node->key;
      }
    NODE* node = new (take_node()) NODE{key, m_buckets[index], hash};
    m_buckets[index] = node;
    ++m_count;
    if (m_count > m_threshold)
      grow();
    inserted = true;
    return node->key;
  }

  /// Removes the key equal to `key`; returns whether there was one.
  bool erase(const KEY& key) {
    if (!m_buckets)
      return false;
    const uint32_t hash = OPS::hash(key);
    for (NODE** link = &m_buckets[bucket_of(hash)]; *link; link = &(*link)->next) {
      NODE* node = *link;
      if (!holds(node, key, hash))
        continue;
      *link = node->next;
      node->~NODE();
      m_free_nodes = new (static_cast<void*>(node)) FREE_NODE{m_free_nodes};
      --m_count;
      return true;
    }
    return false;
  }

  /// Destroys every key, frees the nodes, the pool and the bucket array, and returns to the
  /// state of a new set.
  void clear() {
    for_each_node([](NODE* node) { node->~NODE(); });
    delete[] m_buckets;
    m_buckets = nullptr;
    m_free_nodes = nullptr;
    m_pool.release();
    reset_sizes();
  }

  //----------------------------------------------------------------------------
  // State
  //----------------------------------------------------------------------------

  /// The number of keys.
  int32_t size() const { return m_count; }
  /// Whether the set holds no key.
  bool empty() const { return m_count == 0; }
  /// The number of buckets (also before the bucket array exists).
  uint32_t get_bucket_count() const { return m_bucket_count; }
  /// The count above which the next insertion grows the set.
  int32_t get_threshold() const { return m_threshold; }
  /// Whether the bucket array has been created.
  bool has_buckets() const { return m_buckets != nullptr; }

  /// Calls `visit(key)` on every key, bucket by bucket from index 0, each chain from its front.
  template <class VISIT>
  void for_each(VISIT visit) const {
    for_each_node([&visit](const NODE* node) { visit(node->key); });
  }

private:
  /// A chain node, with the hash of its key.
  struct NODE {
    KEY key;
    NODE* next;
    uint32_t hash;
  };
  /// What an erased node's storage holds while it waits on the free list.
  struct FREE_NODE {
    FREE_NODE* next;
  };

  uint32_t bucket_of(uint32_t hash) const { return hash % m_bucket_count; }

  /// Whether `node` holds a key equal to `key`, whose hash is `hash`; keys of different
  /// hashes are never equal, so only a node of the same hash is compared.
  static bool holds(const NODE* node, const KEY& key, uint32_t hash) {
    return node->hash == hash && OPS::equal(node->key, key);
  }

  void reset_sizes() {
    m_count = 0;
    m_bucket_count = ktl_hash_lite_get_next_prime(60);
    m_threshold = ktl_hash_lite_threshold(m_bucket_count);
  }

  void create_buckets() { m_buckets = new NODE*[m_bucket_count](); }

  void* take_node() {
    if (!m_free_nodes)
      return m_pool.allocate();
    FREE_NODE* node = m_free_nodes;
    m_free_nodes = node->next;
    return node;
  }

  /// Moves every node, bucket by bucket from index 0 and each chain from its front, to the
  /// front of its bucket in a larger array.
  void grow() {
    uint32_t old_count = m_bucket_count;
    NODE** old_buckets = m_buckets;
    uint32_t new_count = ktl_hash_lite_50_percent_increase_size(old_count);
    // Allocated before any member changes: should it fail, the set stays as it was.
    NODE** new_buckets = new NODE*[new_count]();
    m_bucket_count = new_count;
    m_threshold = ktl_hash_lite_threshold(new_count);
    m_buckets = new_buckets;
    for (uint32_t i = 0; i < old_count; ++i) {
      NODE* node = old_buckets[i];
      while (node) {
        NODE* next = node->next;
        uint32_t index = bucket_of(node->hash);
        node->next = m_buckets[index];
        m_buckets[index] = node;
        node = next;
      }
    }
    delete[] old_buckets;
  }

  template <class VISIT>
  void for_each_node(VISIT visit) const {
    if (!m_buckets)
      return;
    for (uint32_t i = 0; i < m_bucket_count; ++i)
      for (NODE* node = m_buckets[i]; node;) {
        NODE* next = node->next;
        visit(node);
        node = next;
      }
  }

  int32_t m_count;
  uint32_t m_bucket_count;
  int32_t m_threshold;
  NODE** m_buckets = nullptr;
  FREE_NODE* m_free_nodes = nullptr;
  KTL_MEM_POOL m_pool{sizeof(NODE) > sizeof(FREE_NODE) ? sizeof(NODE) : sizeof(FREE_NODE)};
};
