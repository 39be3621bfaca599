// Growth rule of the lightweight hash set: prime bucket counts, 50-percent steps, and the
// four-fifths threshold.
#include "ktl/ktl_hash_set_lite.h"

#include <cstdint>
#include <limits>

namespace {

constexpr uint32_t LARGEST_PRIME = 4294967291u;

bool is_prime(uint32_t n) {
  if (n < 2)
    return false;
  if (n % 2 == 0)
    return n == 2;
  for (uint64_t d = 3; d * d <= n; d += 2)
    if (n % d == 0)
      return false;
  return true;
}

} // namespace

uint32_t ktl_hash_lite_get_next_prime(uint32_t n) {
  if (n > LARGEST_PRIME)
    return LARGEST_PRIME;
  while (!is_prime(n))
    ++n;
  return n;
}

uint32_t ktl_hash_lite_50_percent_increase_size(uint32_t bucket_count) {
  uint64_t wanted = uint64_t(bucket_count) + bucket_count / 2;
  if (wanted >= LARGEST_PRIME)
    return LARGEST_PRIME;
  return ktl_hash_lite_get_next_prime(static_cast<uint32_t>(wanted));
}

int32_t ktl_hash_lite_threshold(uint32_t bucket_count) {
  // Four fifths in a wider type: bucket counts above 2^29 would overflow a 32-bit product.
  int64_t threshold = int64_t(bucket_count) * 4 / 5;
  return threshold > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                         : static_cast<int32_t>(threshold);
}
