//------------------------------------------------------------------------------
// morva_pragma_state.h
// Process-wide state shared by the attribute scanner and the attribute parser. One
// attribute string is parsed at a time in a process; morva_init_parser sets it all.
//------------------------------------------------------------------------------
#pragma once

#include "morva_string_table.h"

#include <cstddef>
#include <memory>

class morva_yyFlexLexer;

/// The table into which every token text of the current parse is interned.
extern MORVA_STRING_TABLE* morva_string_table;
/// Scanner trace on (configuration switch "morva_debug_pragma").
extern bool morva_debug;
/// Hex decoding of identifiers on (configuration switch "morva_enable_hex_pragmas").
extern bool morva_enable_hex_pragma_values;

/// Interns the first `length` characters of `text` in `morva_string_table`.
const char* morva_alloc_string(const char* text, std::size_t length);

/// Prints `message` as one trace line at debug level 2 when tracing is on.
void morva_debug_lex(const char* message);
/// Prints `message`, a blank and `text` as one trace line when tracing is on.
void morva_debug_lex(const char* message, const char* text);

/// The end of the input stream ends the input: always 1.
int morva_yywrap();

/// The scanner of one parse, restarted on a copy of its text. Parses borrow one process-wide
/// scanner in turn, so its input buffer is allocated once, not per attribute; a parse that
/// starts while another holds it (only possible from inside that parse) gets a new scanner.
/// The scanner is given back when this object goes, also when an exception unwinds the
/// parse; the next borrower's restart clears whatever the unwound scan left.
class MORVA_PRAGMA_SCANNER {
public:
  /// Borrows the scanner and restarts it on the `length` characters at `text`.
  MORVA_PRAGMA_SCANNER(const char* text, std::size_t length);
  /// Gives the scanner back.
  ~MORVA_PRAGMA_SCANNER();
  MORVA_PRAGMA_SCANNER(const MORVA_PRAGMA_SCANNER&) = delete;
  MORVA_PRAGMA_SCANNER& operator=(const MORVA_PRAGMA_SCANNER&) = delete;

  /// The borrowed scanner.
  morva_yyFlexLexer* get() const { return m_scanner; }

private:
  morva_yyFlexLexer* m_scanner = nullptr;
  std::unique_ptr<morva_yyFlexLexer> m_own; // set when the shared scanner was lent out
};
