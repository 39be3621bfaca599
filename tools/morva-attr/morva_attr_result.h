//------------------------------------------------------------------------------
// morva_attr_result.h
// What checking the attributes produced: per attribute its accepted assignments and the
// library's messages, per input the reader's notes.
//------------------------------------------------------------------------------
#pragma once

#include "morva_attr_source_reader.h"

#include "msg/msg.h"

#include <optional>
#include <string>
#include <vector>

/// One accepted assignment, copied out of the library's record.
struct MORVA_ATTR_ASSIGNMENT {
  std::string name;                   ///< the setting's name, or its code when it has none
  int code = 0;                       ///< the setting's code
  std::optional<std::string> value;   ///< the value
  std::optional<std::string> source;  ///< -from
  std::optional<std::string> target;  ///< -to
  std::optional<std::string> section; ///< -section_id
};

/// The outcome of one attribute.
struct MORVA_ATTR_RESULT {
  MORVA_ATTR_SITE site;                           ///< the attribute
  bool accepted = false;                          ///< what its registration returned
  std::vector<MORVA_ATTR_ASSIGNMENT> assignments; ///< the assignments it registered
  std::vector<MSG_RECORD> messages;               ///< errors and warnings posted for it
};

/// The outcome of one input.
struct MORVA_ATTR_INPUT_RESULT {
  std::vector<MORVA_ATTR_NOTE> notes;     ///< the reader's remarks
  std::vector<MORVA_ATTR_RESULT> results; ///< the attributes in source order
};

/// Running tallies of a run, kept as its inputs are checked so that nothing else of a
/// finished input need be held.
struct MORVA_ATTR_TOTALS {
  long long errors = 0;     ///< errors posted for all attributes
  long long warnings = 0;   ///< warnings posted for all attributes plus the reader's notes
  long long attributes = 0; ///< attributes checked
  long long accepted = 0;   ///< attributes whose registration succeeded

  /// Adds the tallies of `input`.
  void add(const MORVA_ATTR_INPUT_RESULT& input);
  /// Adds the tallies of one attribute.
  void add(const MORVA_ATTR_RESULT& result);
  /// Counts one remark of the reader (a warning).
  void add(const MORVA_ATTR_NOTE& note);
  /// True when every attribute was accepted and no error was posted.
  bool clean() const { return errors == 0 && accepted == attributes; }
};

/// The outcome of a whole run, with its tallies.
struct MORVA_ATTR_RUN {
  std::vector<MORVA_ATTR_INPUT_RESULT> inputs; ///< in command-line order

  /// The tallies of every input.
  MORVA_ATTR_TOTALS totals() const;
  /// Errors posted for all attributes.
  int error_count() const;
  /// Warnings posted for all attributes plus the reader's notes.
  int warning_count() const;
  /// Number of attributes checked.
  int attribute_count() const;
  /// Number of attributes whose registration succeeded.
  int accepted_count() const;
  /// True when every attribute was accepted and no error was posted.
  bool clean() const { return error_count() == 0 && accepted_count() == attribute_count(); }
};
