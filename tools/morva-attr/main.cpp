//------------------------------------------------------------------------------
// main.cpp
// morva-attr: checks the tovari_attribute strings of HDL sources from the command line.
//------------------------------------------------------------------------------
#include "morva_attr_driver.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    return morva_attr_run(args, std::cin, std::cout, std::cerr);
  } catch (const std::bad_alloc&) {
    std::cerr << "morva-attr: out of memory\n";
  } catch (const std::exception& e) {
    std::cerr << "morva-attr: " << e.what() << '\n';
  }
  return MORVA_ATTR_EXIT_USAGE;
}
