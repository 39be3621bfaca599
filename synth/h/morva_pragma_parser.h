//------------------------------------------------------------------------------
// morva_pragma_parser.h
// The parser of "tovari_attribute" strings: checks every statement against the settings
// model and appends one assignment record per accepted statement to the caller's list.
//------------------------------------------------------------------------------
#pragma once

#include "morva_export.h"
#include "morva_pragma_lexer.h"
#include "morva_string_table.h"

#include "acf/acf_types.h"
#include "msg/msg_location.h"

#include <list>

/// One assignment: a setting with its value and optional source, target and section.
///
/// Ownership: the record owns nothing. Its texts are interned in the string table of the
/// parse (or of the elaboration context) and live as long as that table. `location` is null
/// in records the attribute parser makes; whoever fills it hands the object on with the list,
/// and whoever finally takes the list frees it (the record has no destructor of its own).
struct MORVA_ASGN_TYPE {
  const char* section = nullptr;                        ///< -section_id value, or null
  const char* source = nullptr;                         ///< -from value, or null
  const char* target = nullptr;                         ///< -to value, or null
  ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_TYPE_NONE; ///< the setting's code
  const char* value = nullptr;                          ///< the value, or null
  MSG_TEXT_LOCATION_SCHEMA* location = nullptr;         ///< where it was written, or null
};

/// Parsing one attribute string, in this order (one string at a time in a process):
///
///     std::string copy(text);
///     std::istringstream stream(copy);
///     morva_yyFlexLexer lexer(&stream, nullptr);
///     morva_init_parser(string_table, &list, location);   // location may be null
///     if (morva_yyparse(&lexer) != 0)
///       list.clear();                                      // records only after success
///
/// A caller parsing many strings may keep one scanner instead and call
/// `lexer.restart(text, length)` before `morva_init_parser` for each: the results are the
/// same, without a stream or a new input buffer per string.

/// Prepares one parse: the table for every text, the list to append to, the attribute's
/// location (null: messages carry none). Reads the switches "morva_debug_pragma" and
/// "morva_enable_hex_pragmas" anew and clears the pending options. A null table is the
/// internal error "string_table != 0".
MORVA_EXPORT void morva_init_parser(MORVA_STRING_TABLE* string_table,
                                    std::list<MORVA_ASGN_TYPE>* list,
                                    MSG_TEXT_LOCATION_SCHEMA* location);

/// Parses the whole input of `lexer`, which must be a morva_yyFlexLexer. Returns 0 when the
/// string was accepted, 1 after a syntax error (scanner faults included), 2 when the parser
/// stack would exceed 20000 entries; posts E::PARSING_ERROR in both failure cases.
MORVA_EXPORT int morva_yyparse(FlexLexer* lexer);

/// Checks one statement `name` = `value` with the pending -from, -to and -section_id values
/// against the settings model, posts what it rejects, appends the record when it passes and
/// clears the pending options.
MORVA_EXPORT void morva_register_assignment(const char* name, const char* value);
