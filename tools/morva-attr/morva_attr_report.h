//------------------------------------------------------------------------------
// morva_attr_report.h
// Printing a run: compiler-style text or one JSON document.
//------------------------------------------------------------------------------
#pragma once

#include "morva_attr_result.h"

#include <ostream>

/// Prints `run` as text: per attribute the messages in the compilers' form
/// "file:line:column: error: text [id]" and the accepted assignments, then a summary line.
/// With `quiet` only the messages (and the reader's notes) are printed.
void morva_attr_print_text(std::ostream& out, const MORVA_ATTR_RUN& run, bool quiet);

/// Prints `run` as one JSON document:
///   {"attributes": [{"file", "line", "column", "kind", "instance", "text", "accepted",
///                    "assignments": [{"name", "code", "value", "source", "target",
///                                     "section"}],
///                    "messages": [{"id", "severity", "symbol", "text", "file", "line",
///                                  "column"}]}],
///    "notes": [{"file", "line", "column", "text"}], "errors": N, "warnings": N}
/// Absent texts are null. Bytes that are not UTF-8 are replaced by U+FFFD.
void morva_attr_print_json(std::ostream& out, const MORVA_ATTR_RUN& run);

/// The text of one assignment: "NAME = VALUE" and "-from", "-to", "-section_id" when set;
/// a value with blanks or attribute punctuation is quoted.
std::string morva_attr_format_assignment(const MORVA_ATTR_ASSIGNMENT& assignment);
