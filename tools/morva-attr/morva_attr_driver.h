//------------------------------------------------------------------------------
// morva_attr_driver.h
// The whole program behind main(): command line, inputs, checks, output, exit status.
//------------------------------------------------------------------------------
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

/// Exit statuses of morva-attr.
enum MORVA_ATTR_EXIT : int {
  MORVA_ATTR_EXIT_CLEAN = 0,  ///< every attribute accepted, no error
  MORVA_ATTR_EXIT_ERRORS = 1, ///< an error was reported or an attribute was rejected
  MORVA_ATTR_EXIT_USAGE = 2,  ///< bad usage, an unreadable input or catalogue
};

/// Runs morva-attr with `args` (without the program name); reads "-" from `in`, prints the
/// results on `out` and usage faults and unreadable inputs on `err`. Returns the exit status.
int morva_attr_run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err);
