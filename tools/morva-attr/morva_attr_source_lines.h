//------------------------------------------------------------------------------
// morva_attr_source_lines.h
// The source lines under messages: finding a line of a file and drawing it with a caret
// under the column, as compilers do.
//------------------------------------------------------------------------------
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The lines of the sources a report points into: the input being reported, whose text
/// the caller keeps alive, and other files (such as included ones) read on demand.
///
/// Invariants: the current text outlives its use here (the caller swaps it per input);
/// on-demand files are held only while their total stays within `MAX_CACHED_BYTES`, each
/// at most `MAX_OTHER_FILE_BYTES` (larger ones get no source line); lines are found by
/// moving a cursor from the last line asked for, so reports in source order cost one pass;
/// the cursor keeps where its line ends, so asking for the same line again (one message
/// after another on a long line) costs nothing more than the first time.
class MORVA_ATTR_SOURCE_LINES {
public:
  /// Largest other file read for its lines.
  static constexpr std::size_t MAX_OTHER_FILE_BYTES = 4u << 20;
  /// Most bytes of other files held at once.
  static constexpr std::size_t MAX_CACHED_BYTES = 8u << 20;

  /// Makes `text` the text of file `file` (a view kept, not a copy); an empty name forgets it.
  void set_current(const std::string& file, std::string_view text);
  /// Line `number` (1-based) of `file` without its line end, or nothing when the file or
  /// the line cannot be had.
  std::optional<std::string_view> line(const std::string& file, long long number);
  /// Bytes between the marks from which UTF-16 columns are counted on.
  static constexpr std::size_t UTF16_MARK = 256;

  /// The UTF-16 column (morva_attr_utf16_column) of byte column `column` on line `number`
  /// of `file`, or nothing when the line cannot be had. The units are counted once per line
  /// and marked every UTF16_MARK bytes (a sixty-fourth of the line's length held, for the
  /// current line only); a column is counted on from the mark before it, so each costs at
  /// most UTF16_MARK bytes, whatever the line's length and the order columns are asked in.
  std::optional<int> utf16_column(const std::string& file, long long number, int column);

private:
  struct CURSOR {
    CURSOR() = default;
    CURSOR(std::string_view at_text, std::size_t at_offset, long long at_number)
        : text(at_text), offset(at_offset), number(at_number) {}

    std::string_view text;
    std::size_t offset = 0; // start of line `number`
    long long number = 1;
    std::size_t end = std::string_view::npos; // its line feed (or the text's end); npos: not
                                              // looked for yet
    std::vector<int> utf16_marks; // [k]: UTF-16 units of the line's first k * UTF16_MARK bytes
  };
  static std::size_t line_end(CURSOR& cursor);
  static std::optional<std::string_view> move_to(CURSOR& cursor, long long number);
  CURSOR* cursor_of(const std::string& file);
  CURSOR* other(const std::string& file);

  std::string m_current_file;
  CURSOR m_current;
  std::map<std::string, std::pair<std::string, CURSOR>> m_others;
  std::map<std::string, bool> m_unreadable;
  std::size_t m_cached_bytes = 0;
};

/// The UTF-16 column (SARIF's default column kind) of 1-based byte column `byte_column` of
/// `line`; a character outside the Basic Multilingual Plane counts two, a stray byte one.
int morva_attr_utf16_column(std::string_view line, int byte_column);

/// The line `text` (line `number` of its file) and under it a caret at byte `column`, in the
/// compilers' layout "  NN | text" / "     |    ^". Tabs before the column are repeated in
/// the caret line so that it lines up; a line longer than 200 bytes is cut to a window
/// around the column with "..." at the cut ends; a column past the line's end points just
/// after it. With `color` the caret is green.
std::string morva_attr_caret_lines(std::string_view text, long long number, long long column,
                                   bool color);

/// As morva_attr_caret_lines, appending the lines to `out` (a report builds its lines in
/// reused room).
void morva_attr_append_caret_lines(std::string& out, std::string_view text, long long number,
                                   long long column, bool color);
