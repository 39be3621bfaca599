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
  MORVA_ATTR_EXIT_USAGE = 2,  ///< bad usage, an unreadable or refused input, a failed write
};

/// How the run ends with the process.
struct MORVA_ATTR_RUN_ENDING {
  /// True when the process ends right after the run: the library's state and the checked
  /// project are then left to the process's end instead of being torn down piece by piece.
  bool process_ends = false;
  /// True when `out` is a terminal (colour by default).
  bool out_is_terminal = false;
};

/// Runs morva-attr with `args` (without the program name); reads "-" from `in`, prints the
/// results on `out` as each input is done and usage faults, refused inputs and a failed
/// write of `out` on `err`. Returns the exit status.
int morva_attr_run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, const MORVA_ATTR_RUN_ENDING& ending = {});
