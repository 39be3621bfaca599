// Process-wide start and stop.
#include "morva_proc_info.h"

#include "morva_internal_error.h"
#include "morva_process_info.h"

#include <new>

// Creates and destroys the one process-wide record that holds the front end's string table. Start
// and stop have to alternate, since each asserts the state that the other leaves behind.
MORVA_UNIT_REGISTRATION()

MORVA_PROCESS_INFO* morva_global_proc_info = nullptr;

MORVA_PROCESS_INFO::MORVA_PROCESS_INFO(MORVA_STRING_TABLE* table) : extractor_str_tbl(table) {
  MORVA_ASSERT(extractor_str_tbl != 0);
}

void MORVA_INITIALIZER::initialize(MORVA_STRING_TABLE* extractor_str_tbl) {
  MORVA_ASSERT(morva_global_proc_info == 0);
  // Checked before allocating, so a failed construction leaves nothing behind.
  MORVA_ASSERT(extractor_str_tbl != 0);
  morva_global_proc_info = new MORVA_PROCESS_INFO(extractor_str_tbl);
}

void MORVA_INITIALIZER::uninitialize() {
  MORVA_ASSERT(morva_global_proc_info != 0);
  delete morva_global_proc_info;
  // Null again, so that a later initialize passes its first assertion.
  morva_global_proc_info = nullptr;
}
