// The host's main-program support, as plain process-wide values.
#include "gen/gen_main_program.h"

namespace {
// Keeps the main program's exception-handling switch, termination mark and two callbacks in one
// process-wide object that the functions below read and write. Nothing here invokes the callbacks,
// and both are null until set.
struct MAIN_PROGRAM_STATE {
  bool exception_handling = false;
  bool termination_mark = false;
  GEN_SE_CALLBACK se = nullptr;
  GEN_TERMINATOR_CALLBACK terminator = nullptr;
};

MAIN_PROGRAM_STATE& state() {
  static MAIN_PROGRAM_STATE s;
  return s;
}
} // namespace

bool gen_main_exception_handling_on() {
  return state().exception_handling;
}

void gen_main_set_exception_handling(bool on) {
  state().exception_handling = on;
}

// Returns the earlier mark, so a caller can tell whether termination had already begun or restore
// the value later.
bool gen_main_set_termination_mark(bool value) {
  bool previous = state().termination_mark;
  state().termination_mark = value;
  return previous;
}

bool gen_main_termination_begun() {
  return state().termination_mark;
}

GEN_SE_CALLBACK gen_main_se_callback() {
  return state().se;
}

GEN_TERMINATOR_CALLBACK gen_main_terminator_callback() {
  return state().terminator;
}

void gen_main_set_callbacks(GEN_SE_CALLBACK se, GEN_TERMINATOR_CALLBACK terminator) {
  state().se = se;
  state().terminator = terminator;
}
