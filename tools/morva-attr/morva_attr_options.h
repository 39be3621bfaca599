//------------------------------------------------------------------------------
// morva_attr_options.h
// The command line of morva-attr.
//------------------------------------------------------------------------------
#pragma once

#include "morva_attr_source_reader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// One thing to check, in command-line order.
struct MORVA_ATTR_INPUT {
  enum class KIND {
    TEXT,  ///< an attribute text given with -e
    STDIN, ///< "-": standard input as one attribute text
    FILE,  ///< a Verilog or VHDL source
  };
  KIND kind = KIND::FILE;
  std::string value; ///< the text (TEXT) or the path (FILE); empty for STDIN
};

/// The form of the report.
enum class MORVA_ATTR_FORMAT { TEXT, JSON, SARIF };

/// When the text report is coloured.
enum class MORVA_ATTR_COLOR { AUTO, ALWAYS, NEVER };

/// What the command line asks for.
///
/// Invariants: at most one STDIN input; `instance`, when set, is not empty.
struct MORVA_ATTR_OPTIONS {
  std::vector<MORVA_ATTR_INPUT> inputs;               ///< in command-line order
  std::optional<std::string> instance;                ///< --instance: -e and "-" on this instance
  std::optional<std::string> settings;                ///< --settings: catalogue file
  std::vector<std::pair<std::string, bool>> switches; ///< --cfg NAME=on|off, in order
  MORVA_ATTR_PREPROCESS_OPTIONS preprocess;           ///< -D, -I, +define+, +incdir+
  std::optional<MORVA_HDL_LANGUAGE> language;         ///< --language for unknown extensions
  bool json = false;                                  ///< --json (same as --format json)
  MORVA_ATTR_FORMAT format = MORVA_ATTR_FORMAT::TEXT; ///< --format, --json
  MORVA_ATTR_COLOR color = MORVA_ATTR_COLOR::AUTO;    ///< --color
  bool carets = true;                                 ///< false with --no-caret
  std::optional<std::string> list_settings;           ///< --list-settings [NAME]: "" for all
  std::uint64_t max_size = std::uint64_t(1) << 30; ///< --max-size: largest input, bytes (< 2 GiB)
  std::vector<std::string> warnings;               ///< usage remarks that do not stop the run
  bool quiet = false;                              ///< --quiet
  bool help = false;                               ///< --help
  bool version = false;                            ///< --version
};

/// The options, or what is wrong with the command line.
struct MORVA_ATTR_COMMAND_LINE {
  MORVA_ATTR_OPTIONS options; ///< valid when `error` is empty
  std::string error;          ///< the usage fault, empty when the line is good
};

/// Reads the arguments after the program name. "--name=value" and "--name value" are both
/// accepted; "--" ends the options.
MORVA_ATTR_COMMAND_LINE morva_attr_parse_command_line(const std::vector<std::string>& args);

/// The text of --help.
std::string morva_attr_usage();
