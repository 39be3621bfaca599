// The virtual-table layout of the wrapper interfaces: front ends built separately call the
// wrappers through their tables, so every operation must keep its slot.
#include "morva_ddm_wrapper.h"

#include "morva_slot_support.h"

#ifdef MORVA_HAS_ITANIUM_SLOTS

namespace {

/// The slot of a virtual operation counted after the destructor (1 is the first one): the
/// destructor takes the first two entries of the table.
template <typename MEMBER>
std::ptrdiff_t slot_of(MEMBER member) {
  // The count starts at 0 for the table's first entry, and the destructor's pair fills entries 0
  // and 1. The first operation after it sits at index 2, and 2 - 1 gives the 1 that the lists
  // below expect.
  return morva_table_index(member) - 1;
}

// Adding an operation in the middle fails this test: one put before get_name would move get_name
// from 3 to 4, and a front end built earlier would then call the wrong function through slot 3.
TEST(WRAPPER_SLOTS_TEST, EntityOperationsKeepTheirSlots) {
  // The expected numbers are written out by hand rather than derived from the class, so a
  // reordered declaration shows up as a mismatch on the named rows.
  const MORVA_SLOT_CASE cases[] = {
      {"set_source_file", slot_of(&MORVA_ENTITY::set_source_file), 1},
      {"set_location", slot_of(&MORVA_ENTITY::set_location), 2},
      {"get_name", slot_of(&MORVA_ENTITY::get_name), 3},
      {"get_library", slot_of(&MORVA_ENTITY::get_library), 4},
      {"get_file", slot_of(&MORVA_ENTITY::get_file), 5},
      {"get_type", slot_of(&MORVA_ENTITY::get_type), 6},
      {"get_type_string", slot_of(&MORVA_ENTITY::get_type_string), 7},
      {"get_elaborator", slot_of(&MORVA_ENTITY::get_elaborator), 8},
      {"get_hdb_entity", slot_of(&MORVA_ENTITY::get_hdb_entity), 9},
      {"get_gtn_entity", slot_of(&MORVA_ENTITY::get_gtn_entity), 10},
      {"set_elaborator", slot_of(&MORVA_ENTITY::set_elaborator), 11},
  };
  morva_expect_slots(cases);
}

// This table is numbered independently of the entity's. The same name can sit elsewhere:
// get_library is 7 here and 4 there.
TEST(WRAPPER_SLOTS_TEST, SourceFileOperationsKeepTheirSlots) {
  using F = MORVA_SRC_FILE;
  // Setters, getters and predicates are interleaved. Grouping the declarations more tidily in the
  // class would change these numbers and break callers that were built separately.
  const MORVA_SLOT_CASE cases[] = {
      {"get_argument_value", slot_of(&F::get_argument_value), 1},
      {"add_argument", slot_of(&F::add_argument), 2},
      {"get_fullpath", slot_of(&F::get_fullpath), 3},
      {"get_filename", slot_of(&F::get_filename), 4},
      {"get_unmodified_filename", slot_of(&F::get_unmodified_filename), 5},
      {"get_type", slot_of(&F::get_type), 6},
      {"get_library", slot_of(&F::get_library), 7},
      {"get_fio_type", slot_of(&F::get_fio_type), 8},
      {"get_fio_user_type", slot_of(&F::get_fio_user_type), 9},
      {"get_flag", slot_of(&F::get_flag), 10},
      {"get_analyze_order", slot_of(&F::get_analyze_order), 11},
      {"get_md5_digest", slot_of(&F::get_md5_digest), 12},
      {"get_include_files", slot_of(&F::get_include_files), 13},
      {"test_flag", slot_of(&F::test_flag), 14},
      {"clear_flag", slot_of(&F::clear_flag), 15},
      {"adopt_flags", slot_of(&F::adopt_flags), 16},
      {"set_library", slot_of(&F::set_library), 17},
      {"set_flag", slot_of(&F::set_flag), 18},
      {"set_ipcp_core_id", slot_of(&F::set_ipcp_core_id), 19},
      {"set_ipcp_source_core_ids", slot_of(&F::set_ipcp_source_core_ids), 20},
      {"set_fio_user_type", slot_of(&F::set_fio_user_type), 21},
      {"set_analyze_order", slot_of(&F::set_analyze_order), 22},
      {"is_compiler_file", slot_of(&F::is_compiler_file), 23},
      {"is_ip_generated_file", slot_of(&F::is_ip_generated_file), 24},
      {"is_encrypted_file", slot_of(&F::is_encrypted_file), 25},
      {"set_include_files", slot_of(&F::set_include_files), 26},
      {"get_hdb_file", slot_of(&F::get_hdb_file), 27},
      {"get_gtn_file", slot_of(&F::get_gtn_file), 28},
  };
  // The name in a row labels it for a failure, while the comparison is between the two numbers.
  morva_expect_slots(cases);
}

} // namespace

#endif
