//------------------------------------------------------------------------------
// morva_attr_source_lines.cpp
//------------------------------------------------------------------------------
#include "morva_attr_source_lines.h"

#include "morva_attr_input.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// A line of exactly 200 bytes is still shown whole. In a longer one the window has room for 100
// bytes before the column and 100 from it on.
constexpr std::size_t MAX_SHOWN = 200;    // longest line shown whole
constexpr std::size_t SHOWN_BEFORE = 100; // bytes kept before the column in a cut line
const char* const CUT = "...";

// The UTF-16 units of `bytes`. The one rule of UTF-16 columns: every byte that is no
// continuation byte starts a character, which takes two units when its lead byte opens a
// four-byte sequence.
int utf16_units(std::string_view bytes) {
  // Since continuation bytes add nothing, a line may be counted in pieces cut anywhere, even
  // inside a character, and the sums still agree. The bytes F0 9F 98 80 give 2, C3 A9 gives 1.
  int units = 0;
  for (char byte : bytes) {
    unsigned char c = static_cast<unsigned char>(byte);
    if ((c & 0xc0) != 0x80)
      units += c >= 0xf0 && c <= 0xf4 ? 2 : 1;
  }
  return units;
}

// The column of `byte_column` of `line`, whose first `bytes` bytes (at most the column's)
// hold `units` units: the rest up to the column is counted; past the line's end, bytes.
int utf16_column_from(std::string_view line, int byte_column, std::size_t bytes, int units) {
  std::size_t end = std::min(line.size(), static_cast<std::size_t>(byte_column - 1));
  units += utf16_units(line.substr(bytes, end - bytes));
  // For 10 ASCII bytes and byte column 13, `end` is 10 and the result is 1 + 10 + 2 = 13.
  return 1 + units + (byte_column - 1 - static_cast<int>(end));
}

} // namespace

// The fresh cursor also drops the line end and UTF-16 marks of the previous text. Other files
// already read, and those noted as unreadable, are kept.
void MORVA_ATTR_SOURCE_LINES::set_current(const std::string& file, std::string_view text) {
  m_current_file = file;
  m_current = CURSOR{text, 0, 1};
}

// Looked for once per line: a report puts many messages on one line of a generated source.
std::size_t MORVA_ATTR_SOURCE_LINES::line_end(CURSOR& cursor) {
  if (cursor.end == std::string_view::npos)
    cursor.end = std::min(cursor.text.find('\n', cursor.offset), cursor.text.size());
  return cursor.end;
}

std::optional<std::string_view> MORVA_ATTR_SOURCE_LINES::move_to(CURSOR& cursor, long long number) {
  if (number < 1)
    return std::nullopt;
  // The cursor only moves forward, so an earlier line is searched for again from the top of the
  // text.
  if (number < cursor.number)
    cursor = CURSOR{cursor.text, 0, 1};
  const std::string_view text = cursor.text;
  while (cursor.number < number) {
    if (line_end(cursor) == text.size())
      return std::nullopt;
    // A new cursor rather than a changed offset: the line end and the UTF-16 marks belong to the
    // line being left and must go with it.
    cursor = CURSOR{text, cursor.end + 1, cursor.number + 1};
  }
  if (cursor.offset > text.size() || (cursor.offset == text.size() && number > 1))
    return std::nullopt;
  std::string_view line = text.substr(cursor.offset, line_end(cursor) - cursor.offset);
  if (!line.empty() && line.back() == '\r')
    line.remove_suffix(1);
  return line;
}

MORVA_ATTR_SOURCE_LINES::CURSOR* MORVA_ATTR_SOURCE_LINES::other(const std::string& file) {
  auto found = m_others.find(file);
  if (found != m_others.end())
    return &found->second.second;
  if (m_unreadable.count(file))
    return nullptr;
  MORVA_ATTR_INPUT_TEXT read = morva_attr_read_file(file, MAX_OTHER_FILE_BYTES);
  // A file that would exceed the total is remembered like one that failed to read, so neither is
  // tried again. Nothing is evicted, which keeps the views and cursors already handed out valid.
  if (!read.ok || m_cached_bytes + read.text.size() > MAX_CACHED_BYTES) {
    m_unreadable[file] = true;
    return nullptr;
  }
  m_cached_bytes += read.text.size();
  auto& entry = m_others[file];
  entry.first = std::move(read.text);
  // The view is taken only after the text has reached its final place, because moving a short
  // string can move its bytes. Map entries stay put when others are added.
  entry.second = CURSOR{entry.first, 0, 1};
  return &entry.second;
}

MORVA_ATTR_SOURCE_LINES::CURSOR* MORVA_ATTR_SOURCE_LINES::cursor_of(const std::string& file) {
  // The current file's name may be empty too, so without this check a message with no file would
  // match it.
  if (file.empty())
    return nullptr;
  return file == m_current_file ? &m_current : other(file);
}

std::optional<std::string_view> MORVA_ATTR_SOURCE_LINES::line(const std::string& file,
                                                              long long number) {
  CURSOR* cursor = cursor_of(file);
  return cursor ? move_to(*cursor, number) : std::nullopt;
}

std::optional<int> MORVA_ATTR_SOURCE_LINES::utf16_column(const std::string& file, long long number,
                                                         int column) {
  CURSOR* cursor = cursor_of(file);
  std::optional<std::string_view> line = cursor ? move_to(*cursor, number) : std::nullopt;
  if (!line || column < 1)
    return std::nullopt;
  // Column 601 of a 1000-byte line gives mark 2, so counting resumes at byte 512 and covers 88
  // bytes.
  std::size_t mark = std::min(line->size(), static_cast<std::size_t>(column - 1)) / UTF16_MARK;
  // Read only after `move_to`, which has emptied the marks if the line changed.
  std::vector<int>& marks = cursor->utf16_marks;
  if (marks.empty())
    marks.push_back(0);
  while (marks.size() <= mark) {
    std::size_t from = (marks.size() - 1) * UTF16_MARK;
    marks.push_back(marks.back() + utf16_units(line->substr(from, UTF16_MARK)));
  }
  return utf16_column_from(*line, column, mark * UTF16_MARK, marks[mark]);
}

int morva_attr_utf16_column(std::string_view line, int byte_column) {
  return utf16_column_from(line, byte_column, 0, 0);
}

void morva_attr_append_caret_lines(std::string& out, std::string_view text, long long number,
                                   long long column, bool color) {
  std::size_t at = column < 1 ? 0 : static_cast<std::size_t>(column - 1);
  at = std::min(at, text.size());
  std::size_t start = 0;
  std::size_t end = text.size();
  if (text.size() > MAX_SHOWN) {
    start = at > SHOWN_BEFORE ? at - SHOWN_BEFORE : 0;
    end = std::min(text.size(), start + MAX_SHOWN);
    // Near the line's end the window is moved back to its full size: with 1000 bytes and column
    // 991, `start` goes from 890 to 800.
    start =
        end - start < MAX_SHOWN && end == text.size() && end > MAX_SHOWN ? end - MAX_SHOWN : start;
  }
  char digits[24];
  std::size_t length =
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
  // Both lines use this width, so the bars stay aligned when a number has more than five digits.
  std::size_t width = std::max<std::size_t>(5, length);
  out.append(width - length, ' ');
  out.append(digits, length);
  out += " | ";
  if (start > 0)
    out += CUT;
  out.append(text.substr(start, end - start));
  if (end < text.size())
    out += CUT;
  out += '\n';
  out.append(width, ' ');
  out += " | ";
  // Blanks stand in for the leading "..." so that the caret keeps its place under the text.
  if (start > 0)
    out.append(std::strlen(CUT), ' ');
  for (std::size_t i = start; i < at; ++i)
    out += text[i] == '\t' ? '\t' : ' ';
  out += color ? "\033[1;32m^\033[m" : "^";
  out += '\n';
}

std::string morva_attr_caret_lines(std::string_view text, long long number, long long column,
                                   bool color) {
  std::string out;
  morva_attr_append_caret_lines(out, text, number, column, color);
  return out;
}
