//------------------------------------------------------------------------------
// ktl_hash_set.h
// Container-library stand-in: a hash set with insertion, membership and growth.
//------------------------------------------------------------------------------
#pragma once

#include <cstddef>
#include <functional>
#include <unordered_set>

/// A hash set of values of type T (pointers, numbers).
/// Invariant: holds each value at most once. Iteration order is unspecified.
template <typename T, typename HASH = std::hash<T>, typename EQUAL = std::equal_to<T>>
class KTL_HASH_SET {
public:
  using const_iterator = typename std::unordered_set<T, HASH, EQUAL>::const_iterator;

  /// Inserts `value`; returns true when it was not there yet.
  bool insert(const T& value) { return m_set.insert(value).second; }
  /// Removes `value`; returns true when it was there.
  bool erase(const T& value) { return m_set.erase(value) != 0; }
  /// Whether `value` is in the set.
  bool contains(const T& value) const { return m_set.count(value) != 0; }
  /// Makes room for at least `count` values without further growth.
  void grow(std::size_t count) { m_set.reserve(count); }
  /// Number of values.
  std::size_t size() const { return m_set.size(); }
  /// Whether the set is empty.
  bool empty() const { return m_set.empty(); }
  /// Removes every value.
  void clear() { m_set.clear(); }

  const_iterator begin() const { return m_set.begin(); }
  const_iterator end() const { return m_set.end(); }

private:
  std::unordered_set<T, HASH, EQUAL> m_set;
};
