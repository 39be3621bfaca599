// The Windows load entry: when the host's exception handling is on, load and unload run
// guarded, structured exceptions are translated and a terminate handler ends the process
// with status 2 and one fatal line. The Linux build has no such entry.
#if defined(_WIN32)

#include "gen/gen_main_program.h"
#include "morva_internal_error.h"

#include <cstdio>
#include <cstdlib>
#include <eh.h>
#include <exception>
#include <windows.h>

MORVA_UNIT_REGISTRATION()

namespace {

[[noreturn]] void end_process() {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(2);
}

void morva_terminate() {
  try {
    if (gen_main_termination_begun()) {
      std::fprintf(stderr, "Fatal error: recursive termination in synth_morva\n");
      end_process();
    }
    gen_main_set_termination_mark(true);
    if (GEN_TERMINATOR_CALLBACK terminator = gen_main_terminator_callback())
      terminator();
    std::fprintf(stderr, "Fatal error: termination requested in synth_morva\n");
  } catch (...) {
    std::fprintf(stderr, "Fatal error: termination procedures could not complete\n");
  }
  end_process();
}

void morva_se_translator(unsigned int code, EXCEPTION_POINTERS*) {
  if (gen_main_termination_begun())
    return;
  if (gen_main_set_termination_mark(true))
    std::fprintf(stderr, "Fatal error: recursive termination in synth_morva\n");
  if (GEN_SE_CALLBACK se = gen_main_se_callback()) {
    se(code);
    return;
  }
  std::fflush(stdout);
  std::fprintf(stderr, "Fatal error: structured exception 0x%08X in synth_morva\n", code);
  end_process();
}

void on_load() {
  gen_main_set_termination_mark(false);
  _set_se_translator(&morva_se_translator);
  std::set_terminate(&morva_terminate);
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (!gen_main_exception_handling_on())
    return TRUE;
  try {
    if (reason == DLL_PROCESS_ATTACH)
      on_load();
  } catch (...) {
    morva_terminate();
  }
  return TRUE;
}

#endif // _WIN32
