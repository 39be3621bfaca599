//------------------------------------------------------------------------------
// morva_attr_source_lines.cpp
//------------------------------------------------------------------------------
#include "morva_attr_source_lines.h"

#include "morva_attr_input.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

constexpr std::size_t MAX_SHOWN = 200;    // longest line shown whole
constexpr std::size_t SHOWN_BEFORE = 100; // bytes kept before the column in a cut line
const char* const CUT = "...";

} // namespace

void MORVA_ATTR_SOURCE_LINES::set_current(const std::string& file, std::string_view text) {
  m_current_file = file;
  m_current = CURSOR{text, 0, 1};
}

std::optional<std::string_view> MORVA_ATTR_SOURCE_LINES::move_to(CURSOR& cursor, long long number) {
  if (number < 1)
    return std::nullopt;
  if (number < cursor.number)
    cursor = CURSOR{cursor.text, 0, 1};
  const std::string_view text = cursor.text;
  while (cursor.number < number) {
    std::size_t end = text.find('\n', cursor.offset);
    if (end == std::string_view::npos)
      return std::nullopt;
    cursor.offset = end + 1;
    ++cursor.number;
  }
  if (cursor.offset > text.size() || (cursor.offset == text.size() && number > 1))
    return std::nullopt;
  std::size_t end = text.find('\n', cursor.offset);
  std::string_view line = text.substr(
      cursor.offset, end == std::string_view::npos ? std::string_view::npos : end - cursor.offset);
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
  if (!read.ok || m_cached_bytes + read.text.size() > MAX_CACHED_BYTES) {
    m_unreadable[file] = true;
    return nullptr;
  }
  m_cached_bytes += read.text.size();
  auto& entry = m_others[file];
  entry.first = std::move(read.text);
  entry.second = CURSOR{entry.first, 0, 1};
  return &entry.second;
}

std::optional<std::string_view> MORVA_ATTR_SOURCE_LINES::line(const std::string& file,
                                                              long long number) {
  if (file.empty())
    return std::nullopt;
  if (file == m_current_file)
    return move_to(m_current, number);
  CURSOR* cursor = other(file);
  return cursor ? move_to(*cursor, number) : std::nullopt;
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
    start =
        end - start < MAX_SHOWN && end == text.size() && end > MAX_SHOWN ? end - MAX_SHOWN : start;
  }
  char digits[24];
  std::size_t length =
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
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
