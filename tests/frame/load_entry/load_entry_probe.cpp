// A host program for the library's Windows load entry. It links only the host's
// main-program support, sets it up as the scenario on its command line asks, loads
// synth_morva.dll at run time (so the load entry sees the host's settings) and then fails
// in the scenario's way. check_load_entry.cmake checks what the process writes and its
// exit status.
#include "gen/gen_main_program.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <windows.h>

namespace {

void host_se_callback(unsigned int code) {
  std::fprintf(stderr, "host: structured exception 0x%08X\n", code);
  std::fflush(stderr);
  std::_Exit(7);
}

void host_terminator() {
  std::fputs("host: terminator\n", stderr);
}

void host_terminator_terminating_again() {
  host_terminator();
  std::terminate();
}

void host_terminator_throwing() {
  host_terminator();
  throw std::runtime_error("terminator failed");
}

/// A real access violation: a write through a null pointer the compiler cannot see.
void write_through_null() {
  volatile int* volatile target = nullptr;
  *target = 1;
}

[[noreturn]] void throw_uncaught() {
  throw std::runtime_error("nobody catches this");
}

struct SCENARIO {
  const char* name;
  bool exception_handling;
  GEN_SE_CALLBACK se;
  GEN_TERMINATOR_CALLBACK terminator;
  bool unload_first;
  bool handling_off_before_unload;
  void (*fail)();
};

const SCENARIO SCENARIOS[] = {
    {"access_violation", true, nullptr, nullptr, false, false, &write_through_null},
    {"terminate", true, nullptr, nullptr, false, false, &std::terminate},
    {"uncaught_exception", true, nullptr, nullptr, false, false, &throw_uncaught},
    {"se_callback", true, &host_se_callback, nullptr, false, false, &write_through_null},
    {"terminator_callback", true, nullptr, &host_terminator, false, false, &std::terminate},
    {"terminator_recursion", true, nullptr, &host_terminator_terminating_again, false, false,
     &std::terminate},
    {"terminator_throws", true, nullptr, &host_terminator_throwing, false, false, &std::terminate},
    {"handling_off", false, nullptr, nullptr, false, false, &std::terminate},
    {"unloaded", true, nullptr, nullptr, true, false, &std::terminate},
    {"unloaded_after_handling_off", true, nullptr, nullptr, true, true, &std::terminate},
};

const SCENARIO* find_scenario(const char* name) {
  for (const SCENARIO& scenario : SCENARIOS)
    if (std::strcmp(scenario.name, name) == 0)
      return &scenario;
  return nullptr;
}

} // namespace

int main(int argc, char** argv) {
  const SCENARIO* scenario = argc == 2 ? find_scenario(argv[1]) : nullptr;
  if (!scenario) {
    std::fputs("usage: load_entry_probe SCENARIO\n", stderr);
    return 64;
  }
  gen_main_set_exception_handling(scenario->exception_handling);
  gen_main_set_callbacks(scenario->se, scenario->terminator);
  HMODULE library = LoadLibraryA("synth_morva.dll");
  if (!library) {
    std::fprintf(stderr, "cannot load synth_morva.dll (error %lu)\n", GetLastError());
    return 65;
  }
  if (scenario->handling_off_before_unload)
    gen_main_set_exception_handling(false);
  if (scenario->unload_first)
    FreeLibrary(library);
  // Left in the buffer on purpose: the fatal paths flush standard output first.
  std::fputs("probe: failing now\n", stdout);
  scenario->fail();
  return 0;
}
