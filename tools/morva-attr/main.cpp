//------------------------------------------------------------------------------
// main.cpp
// morva-attr: checks the tovari_attribute strings of HDL sources from the command line.
//------------------------------------------------------------------------------
#include "morva_attr_driver.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

#ifdef _WIN32
#include <io.h>
#define MORVA_ATTR_STDOUT_IS_TERMINAL() (_isatty(_fileno(stdout)) != 0)
#else
#include <unistd.h>
#define MORVA_ATTR_STDOUT_IS_TERMINAL() (isatty(STDOUT_FILENO) != 0)
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // The streams buffer on their own; nothing else in the program writes through stdio.
  std::ios::sync_with_stdio(false);
  int status = MORVA_ATTR_EXIT_USAGE;
  try {
    MORVA_ATTR_RUN_ENDING ending;
    ending.process_ends = true;
    ending.out_is_terminal = MORVA_ATTR_STDOUT_IS_TERMINAL();
    status = morva_attr_run(args, std::cin, std::cout, std::cerr, ending);
  } catch (const std::bad_alloc&) {
    std::cerr << "morva-attr: out of memory\n";
  } catch (const std::exception& e) {
    std::cerr << "morva-attr: " << e.what() << '\n';
  }
  // The run flushed and checked its output; what is left to free goes with the process.
  std::cerr.flush();
  std::_Exit(status);
}
