//------------------------------------------------------------------------------
// morva_attr_report.h
// Printing a run as it goes: compiler-style text with source lines and notes, one JSON
// document, or a SARIF log (morva_attr_sarif.h), each written input by input.
//------------------------------------------------------------------------------
#pragma once

#include "morva_attr_result.h"
#include "morva_attr_source_lines.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

/// How the text output looks.
struct MORVA_ATTR_TEXT_STYLE {
  bool quiet = false; ///< only the messages and their notes, no accepted lines, no summary
  bool carets = true; ///< the source line and a caret under each message that has them
  bool color = false; ///< ANSI colours, as compilers print on a terminal
};

/// A report written input by input: each finished input is printed at once and may then be
/// freed, so that memory does not grow with the run.
///
/// Invariants: notes and results come input by input in command-line order and, within an
/// input, in source order; `finish` is called once at the end; the output written so far
/// is a prefix of the whole report.
class MORVA_ATTR_WRITER {
public:
  virtual ~MORVA_ATTR_WRITER() = default;
  /// Prints one remark of the reader; `sources` gives the lines messages point to.
  virtual void note(const MORVA_ATTR_NOTE& note, MORVA_ATTR_SOURCE_LINES& sources) = 0;
  /// Prints the outcome of one attribute.
  virtual void result(const MORVA_ATTR_RESULT& result, MORVA_ATTR_SOURCE_LINES& sources) = 0;
  /// Ends the report with the run's tallies.
  virtual void finish(const MORVA_ATTR_TOTALS& totals) = 0;
  /// Prints the notes and results of one input merged in source order (a note before an
  /// attribute at the same place).
  void input(const MORVA_ATTR_INPUT_RESULT& input, MORVA_ATTR_SOURCE_LINES& sources);
  /// Prints `notes[next]` and the notes after it that stand before `site` (all of them for
  /// null), advancing `next`: the one rule that merges remarks with attributes.
  void notes_up_to(const std::vector<MORVA_ATTR_NOTE>& notes, std::size_t& next,
                   const MORVA_ATTR_SITE* site, MORVA_ATTR_SOURCE_LINES& sources);
};

/// The text report: per attribute the messages in the compilers' form
/// "file:line:column: error: text [id]", the source line with a caret, "note:" lines (what
/// would be right, the attribute's related places and what it is attached to), the accepted
/// assignments, and a summary line at the end.
std::unique_ptr<MORVA_ATTR_WRITER> morva_attr_text_writer(std::ostream& out,
                                                          const MORVA_ATTR_TEXT_STYLE& style);

/// The JSON report, one document:
///   {"attributes": [{"file", "line", "column", "kind", "module", "instance", "module_type",
///                    "text", "accepted",
///                    "assignments": [{"name", "code", "value", "source", "target",
///                                     "section"}],
///                    "messages": [{"id", "severity", "symbol", "text", "file", "line",
///                                  "column", "notes": [{"text", "file", "line",
///                                                       "column"}]}]}],
///    "notes": [{"file", "line", "column", "text"}], "errors": N, "warnings": N}
/// Absent texts are null. Bytes that are not UTF-8 are replaced by U+FFFD. The reader's
/// notes go after all attributes; until then they are spooled (to a temporary file once
/// they pass 1 MiB), so they too take no memory that grows with the run.
std::unique_ptr<MORVA_ATTR_WRITER> morva_attr_json_writer(std::ostream& out);

/// Prints `run` as text (carets only where `sources` has the lines).
void morva_attr_print_text(std::ostream& out, const MORVA_ATTR_RUN& run, bool quiet);

/// Prints `run` as one JSON document (see morva_attr_json_writer).
void morva_attr_print_json(std::ostream& out, const MORVA_ATTR_RUN& run);

/// Feeds every input of `run` and its totals to `writer`.
void morva_attr_write_run(MORVA_ATTR_WRITER& writer, const MORVA_ATTR_RUN& run);

/// The text of one assignment: "NAME = VALUE" and "-from", "-to", "-section_id" when set;
/// a value with blanks or attribute punctuation is quoted.
std::string morva_attr_format_assignment(const MORVA_ATTR_ASSIGNMENT& assignment);
/// Appends the text of morva_attr_format_assignment to `out`; returns `out`.
std::string& morva_attr_append_assignment(std::string& out,
                                          const MORVA_ATTR_ASSIGNMENT& assignment);

/// What the attribute at `site` is attached to, "on module counter" or "on instance u_rx
/// of uart_rx in module top" ("entity" for a VHDL source); empty when the site names no
/// module (texts given directly).
std::string morva_attr_attachment(const MORVA_ATTR_SITE& site);
/// Appends the text of morva_attr_attachment to `out`; returns `out`.
std::string& morva_attr_append_attachment(std::string& out, const MORVA_ATTR_SITE& site);

/// A note that goes with a message: what would be right, or one of the site's remarks.
struct MORVA_ATTR_MESSAGE_NOTE {
  MORVA_ATTR_PLACE place; ///< where it points
  std::string text;       ///< what it says
};

/// The notes of `record`, posted for the attribute at `site`, in the order they are shown:
/// what would be right (at the message's place), then the site's related remarks.
std::vector<MORVA_ATTR_MESSAGE_NOTE> morva_attr_message_notes(const MSG_RECORD& record,
                                                              const MORVA_ATTR_SITE& site);

/// "error", "warning", "info" or "debug".
const char* morva_attr_severity(MSG_POST_TYPE type);
