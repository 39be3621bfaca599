// A wrapper whose enrolment runs out of memory: the constructor fails, the half-built
// wrapper is destroyed, and the registry must not keep it.
#include "bridge_test_support.h"

#include <cstdlib>
#include <new>

namespace {
/// Allocations left before the next counted one fails; negative: none fails.
int g_allocations_before_failure = -1;

// Counts down to one failure: with the counter at 2, two calls succeed and take it to 0, and the
// third throws. The counter is shared by every replaced operator new, throwing or not.
void* allocate(std::size_t size, std::size_t alignment) {
  if (g_allocations_before_failure == 0) {
    // Disarmed before the throw, so only one allocation fails and the code that unwinds and cleans
    // up can allocate again.
    g_allocations_before_failure = -1;
    throw std::bad_alloc();
  }
  if (g_allocations_before_failure > 0)
    --g_allocations_before_failure;
  void* memory = nullptr;
  // posix_memalign takes only alignments that are a power of two and a multiple of sizeof(void*),
  // so smaller ones are raised. A size of 0 becomes 1 because operator new must return a non-null
  // pointer even then.
  if (posix_memalign(&memory, alignment < sizeof(void*) ? sizeof(void*) : alignment,
                     size ? size : 1) != 0)
    throw std::bad_alloc();
  return memory;
}

// The nothrow forms must report failure as null; letting bad_alloc out of a noexcept function
// would call std::terminate.
void* allocate_nothrow(std::size_t size, std::size_t alignment) noexcept {
  try {
    return allocate(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
} // namespace

// Every form is replaced so that each block goes back the way it came.
void* operator new(std::size_t size) {
  return allocate(size, alignof(std::max_align_t));
}
void* operator new[](std::size_t size) {
  return allocate(size, alignof(std::max_align_t));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate_nothrow(size, alignof(std::max_align_t));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate_nothrow(size, alignof(std::max_align_t));
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate_nothrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate_nothrow(size, static_cast<std::size_t>(alignment));
}
// Blocks come from posix_memalign, whose memory free releases whatever its alignment, so the
// delete forms can ignore their size and alignment arguments.
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(memory);
}

namespace {

class REGISTRY_ALLOC_FAILURE_TEST : public BRIDGE_TEST {};

/// Constructs a wrapper with the n-th allocation failing; false when it ran out of memory.
template <typename MAKE>
bool make_with_failure_at(int n, MAKE make) {
  g_allocations_before_failure = n;
  bool made = true;
  try {
    make();
  } catch (const std::bad_alloc&) {
    made = false;
  }
  // A construction with fewer than n + 1 allocations leaves the counter armed; without this reset
  // the failure would strike later, in the test's own code.
  g_allocations_before_failure = -1;
  return made;
}

TEST_F(REGISTRY_ALLOC_FAILURE_TEST, AFailedEnrolmentLeavesNothingEnrolled) {
  HDB_SOURCE_FILE* file = hdb().create_source_file("a.v", HDB_SOURCE_FILE::TYPE_VERILOG);
  HDB_ENTITY* entity = hdb().create_entity("alu", "work", file);
  const MORVA_WRAPPERS& registry = MORVA_DDM_WRAPPER::get_wrappers();
  // Fail each allocation of the construction in turn until one construction succeeds.
  for (int n = 0; n < 16; ++n) {
    // Measured afresh each round, since a wrapper that was made stays enrolled: the file may
    // succeed in a round where the entity still fails.
    std::size_t files = registry.m_src_files.size();
    std::size_t entities = registry.m_entities.size();
    // The pointer can be dropped because cleanup_wrappers deletes the enrolled wrappers; when the
    // constructor throws, the new-expression frees the memory itself.
    bool file_made = make_with_failure_at(n, [&] { new MORVA_HDB_SRC_FILE(file); });
    bool entity_made = make_with_failure_at(n, [&] { new MORVA_HDB_ENTITY(entity); });
    EXPECT_EQ(registry.m_src_files.size(), files + (file_made ? 1 : 0))
        << "failure at allocation " << n;
    EXPECT_EQ(registry.m_entities.size(), entities + (entity_made ? 1 : 0))
        << "failure at allocation " << n;
    // If a construction needs three allocations, rounds 0 to 2 fail and round 3 succeeds, so later
    // rounds would test nothing new.
    if (file_made && entity_made)
      break;
  }
  MORVA_DDM_WRAPPER::cleanup_wrappers(); // deletes only wrappers that are alive
  EXPECT_EQ(enrolled(), 0u);
}

} // namespace
