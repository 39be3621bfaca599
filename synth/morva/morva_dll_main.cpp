// The Windows load entry: when the host's exception handling is on, load and unload run
// guarded, structured exceptions are translated and a terminate handler ends the process
// with status 2 and one fatal line. The Linux build has no such entry.
//
// How a structured exception reaches the translator depends on the compiler's exception
// model. MSVC's model hands it to a translator installed with _set_se_translator. GCC's
// (mingw) has no such hook, so there the translator sits in an unhandled-exception filter:
// it sees every structured exception that nothing else handles, which is what MSVC's
// translator acts on in practice, with the same observable result (one fatal line, status 2).
// The filter is process-wide where MSVC's translator is per thread, and the filter that was
// installed before is restored at unload and consulted whenever the translator returns.
#if defined(_WIN32)

#include "gen/gen_main_program.h"
#include "morva_internal_error.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <windows.h>
#if defined(_MSC_VER)
#include <eh.h>
#endif

MORVA_UNIT_REGISTRATION()

namespace {

const char* const RECURSIVE_TERMINATION = "Fatal error: recursive termination in synth_morva\n";

[[noreturn]] void end_process() {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(2);
}

/// The process's terminate handler. Never returns: when the host's terminator callback
/// comes back, the process still ends with status 2, without a line of its own (the host
/// has spoken). The termination mark is set first, so that a terminate call from inside the
/// callback ends in the recursive-termination line instead of recursing.
void morva_terminate() {
  try {
    if (gen_main_termination_begun()) {
      std::fputs(RECURSIVE_TERMINATION, stderr);
      end_process();
    }
    gen_main_set_termination_mark(true);
    if (GEN_TERMINATOR_CALLBACK terminator = gen_main_terminator_callback())
      terminator();
    else
      std::fputs("Fatal error: termination requested in synth_morva\n", stderr);
  } catch (...) {
    std::fputs("Fatal error: termination procedures could not complete\n", stderr);
  }
  end_process();
}

/// Translates the structured exception `code`. Returns only when it leaves the exception
/// to others: termination had already begun, or the host's callback came back.
void morva_translate_se(unsigned int code) {
  if (gen_main_termination_begun())
    return;
  if (gen_main_set_termination_mark(true))
    std::fputs(RECURSIVE_TERMINATION, stderr);
  if (GEN_SE_CALLBACK se = gen_main_se_callback()) {
    se(code);
    return;
  }
  std::fflush(stdout);
  std::fprintf(stderr, "Fatal error: structured exception 0x%08X in synth_morva\n", code);
  end_process();
}

#if defined(_MSC_VER)

void morva_se_translator(unsigned int code, EXCEPTION_POINTERS*) {
  morva_translate_se(code);
}

void install_se_translator() {
  _set_se_translator(&morva_se_translator);
}

void remove_se_translator() {}

#else

LPTOP_LEVEL_EXCEPTION_FILTER morva_previous_filter = nullptr;

LONG WINAPI morva_unhandled_exception_filter(EXCEPTION_POINTERS* pointers) {
  morva_translate_se(static_cast<unsigned int>(pointers->ExceptionRecord->ExceptionCode));
  return morva_previous_filter ? morva_previous_filter(pointers) : EXCEPTION_CONTINUE_SEARCH;
}

void install_se_translator() {
  morva_previous_filter = SetUnhandledExceptionFilter(&morva_unhandled_exception_filter);
}

void remove_se_translator() {
  SetUnhandledExceptionFilter(morva_previous_filter);
  morva_previous_filter = nullptr;
}

#endif

bool morva_handlers_installed = false;
std::terminate_handler morva_previous_terminate = nullptr;

void on_load() {
  gen_main_set_termination_mark(false);
  install_se_translator();
  morva_previous_terminate = std::set_terminate(&morva_terminate);
  morva_handlers_installed = true;
}

/// At unload the handlers installed at load give way to the ones they replaced, so that
/// no handler points into unloaded code.
void on_unload() {
  remove_se_translator();
  std::set_terminate(morva_previous_terminate);
  morva_handlers_installed = false;
}

} // namespace

/// The library's entry point. Load sets up the handlers only when the host's exception
/// handling is on; unload takes down whatever load set up, even if the host has switched
/// its exception handling off in between, so that no handler outlives the library.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  bool load = reason == DLL_PROCESS_ATTACH && gen_main_exception_handling_on();
  bool unload = reason == DLL_PROCESS_DETACH && morva_handlers_installed;
  try {
    if (load)
      on_load();
    else if (unload)
      on_unload();
  } catch (...) {
    morva_terminate();
  }
  return TRUE;
}

#endif // _WIN32
