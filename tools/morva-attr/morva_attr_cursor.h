//------------------------------------------------------------------------------
// morva_attr_cursor.h
// A read position in a source text that knows its line and column.
//------------------------------------------------------------------------------
#pragma once

#include <cstddef>
#include <string_view>

/// A position in a source text with its 1-based line and byte column.
///
/// Invariants: `m_offset <= m_text.size()`; a line feed ends a line (a carriage return is
/// an ordinary character, so CR LF files count lines like LF files). Cheap to copy, so a
/// reader looks ahead on a copy and drops it when the guess was wrong.
class MORVA_ATTR_CURSOR {
public:
  explicit MORVA_ATTR_CURSOR(std::string_view text) : m_text(text) {}

  /// True when every character was taken.
  bool at_end() const { return m_offset >= m_text.size(); }
  /// The character `ahead` places further on, or NUL past the end.
  char peek(std::size_t ahead = 0) const {
    return m_offset + ahead < m_text.size() ? m_text[m_offset + ahead] : '\0';
  }
  /// Takes the current character (NUL at the end, without moving).
  char take() {
    if (at_end())
      return '\0';
    char c = m_text[m_offset++];
    if (c == '\n') {
      ++m_line;
      m_column = 1;
    } else {
      ++m_column;
    }
    return c;
  }
  /// Takes the characters from the current one on for which `keep` holds, up to the first
  /// for which it does not or the end; returns them. `keep` must not hold for a line feed (so
  /// that the run stays on one line and only the column moves). A run is taken in one piece,
  /// which is what makes identifiers, numbers and string bodies cheap to read.
  template <typename KEEP>
  std::string_view take_while(KEEP keep) {
    std::size_t end = m_offset;
    while (end < m_text.size() && keep(m_text[end]))
      ++end;
    std::string_view run = m_text.substr(m_offset, end - m_offset);
    m_column += static_cast<int>(run.size());
    m_offset = end;
    return run;
  }
  /// Takes the characters up to (not including) the first of `stops` or the end, which must
  /// include a line feed (so that the run stays on one line); returns them.
  std::string_view take_until(std::string_view stops) {
    // Compared one by one: `stops` holds a few characters, for which a library search per
    // character of the run costs more than the run.
    return take_while([stops](char c) {
      for (char stop : stops)
        if (c == stop)
          return false;
      return true;
    });
  }
  /// Takes `count` characters.
  void skip(std::size_t count) {
    while (count-- > 0 && !at_end())
      take();
  }

  /// Skips white space, line comments opened by the two characters `line_comment` and
  /// "/* */" block comments. Returns false when a block comment runs to the end of the
  /// text; `open_line` and `open_column` then give where it was opened.
  bool skip_blanks_and_comments(const char* line_comment, int& open_line, int& open_column) {
    for (;;) {
      skip_blanks();
      char c = peek();
      if (at_end())
        return true;
      if (c == line_comment[0] && peek(1) == line_comment[1]) {
        take_while([](char d) { return d != '\n'; });
      } else if (c == '/' && peek(1) == '*') {
        open_line = m_line;
        open_column = m_column;
        skip(2);
        while (!at_end() && !(peek() == '*' && peek(1) == '/'))
          take();
        if (at_end())
          return false;
        skip(2);
      } else {
        return true;
      }
    }
  }

  /// Takes the white space (blanks and line feeds) from the current character on.
  void skip_blanks() {
    for (; m_offset < m_text.size(); ++m_offset) {
      char c = m_text[m_offset];
      if (c == '\n') {
        ++m_line;
        m_column = 1;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') {
        ++m_column;
      } else {
        return;
      }
    }
  }

  int line() const { return m_line; }
  int column() const { return m_column; }
  std::size_t offset() const { return m_offset; }
  /// The text from `begin` to the current position.
  std::string_view since(std::size_t begin) const { return m_text.substr(begin, m_offset - begin); }

private:
  std::string_view m_text;
  std::size_t m_offset = 0;
  int m_line = 1;
  int m_column = 1;
};
