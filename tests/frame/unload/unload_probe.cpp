// Loads a front end (and with it synth_morva) with dlopen, enrols a wrapper through it and
// unloads it with dlclose, printing the library's registrations with the memory library and
// the debug texts of group "MORVA" as they come. check_unload.cmake checks the output.
#include "hdb/hdb_namespace.h"
#include "mem/mem_initializer.h"
#include "msg/msg.h"

#include <cstdio>
#include <dlfcn.h>

namespace {
void print_registrations(const char* when) {
  std::printf("registrations %s: %d\n", when, MEM_INITIALIZER::registered_count("MORVA"));
}
} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: unload_probe FRONT_END LIBRARY_SONAME\n", stderr);
    return 64;
  }
  msg_set_debug_level("MORVA", MSG_D_LEVEL_2);
  int listener = msg_add_listener([](const MSG_RECORD& record) {
    if (record.type == MSG_POST_TYPE_DEBUG)
      std::printf("debug: %s\n", record.text.c_str());
  });
  HDB_NAMESPACE project("top");

  print_registrations("before load");
  void* front_end = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!front_end) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 65;
  }
  print_registrations("while loaded");
  using ENROL = int (*)(HDB_NAMESPACE*);
  auto enrol = reinterpret_cast<ENROL>(dlsym(front_end, "morva_unload_plugin_enrol"));
  if (!enrol) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 66;
  }
  std::printf("entity wrappers: %d\n", enrol(&project));
  std::printf("dlclose: %d\n", dlclose(front_end));
  print_registrations("after unload");
  bool still_mapped = dlopen(argv[2], RTLD_NOW | RTLD_NOLOAD) != nullptr;
  std::printf("library still mapped: %s\n", still_mapped ? "yes" : "no");
  msg_remove_listener(listener);
  return 0;
}
