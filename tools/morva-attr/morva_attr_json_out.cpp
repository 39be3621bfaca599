//------------------------------------------------------------------------------
// morva_attr_json_out.cpp
//------------------------------------------------------------------------------
#include "morva_attr_json_out.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace {

// Writes JSON tokens straight into the caller's string, keeping only the state that places
// separators. `key` and each value go through `item`, which adds the comma and line break unless a
// key has just been written; then the value stays on the key's line and isn't counted again.
// `open` pushes an item count and `close` pops it, so the stack's height is also the nesting
// level. Nothing written is revisited, so calls must come in document order.
const char* const REPLACEMENT = "\xef\xbf\xbd"; // U+FFFD

// The length of the well-formed UTF-8 sequence at `text[at]`, or 0 when there is none.
std::size_t utf8_length(std::string_view text, std::size_t at) {
  unsigned char lead = static_cast<unsigned char>(text[at]);
  std::size_t length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xe  ? 3
                       : (lead >> 3) == 0x1e ? 4
                                             : 0;
  // Lead bytes 0xc0 and 0xc1 could only spell ASCII in two bytes, an overlong form. The size test
  // keeps the loop below inside the text when a sequence is cut off.
  if (length == 0 || at + length > text.size() || (length == 2 && lead < 0xc2))
    return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) >> 6) != 0x2)
      return 0;
  unsigned char second = length > 1 ? static_cast<unsigned char>(text[at + 1]) : 0;
  // The second byte decides what the lead leaves open: too small after 0xe0 or 0xf0 is overlong,
  // too large after 0xed is a surrogate, and too large after 0xf4 lies beyond U+10FFFF.
  if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f) ||
      (lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second > 0x8f) || lead > 0xf4)
    return 0;
  return length;
}

// A comma, a line end and blanks: what stands between two items, taken in one piece (the
// blanks cover the indentation of any document this tool writes; deeper ones are padded).
constexpr std::size_t BLANKS = 64;
constexpr std::array<char, 2 + BLANKS> SEPARATORS = [] {
  std::array<char, 2 + BLANKS> text{};
  text[0] = ',';
  text[1] = '\n';
  for (std::size_t i = 2; i < text.size(); ++i)
    text[i] = ' ';
  return text;
}();

// The characters a JSON string holds as they are: printable ASCII but the quote and the
// backslash (a table: every byte of every text meets it).
constexpr std::array<bool, 256> PLAIN = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c)
    plain[c] = c != '"' && c != '\\';
  return plain;
}();

bool is_plain(unsigned char c) {
  return PLAIN[c];
}

bool is_plain_text(std::string_view text) {
  for (char c : text)
    if (!is_plain(static_cast<unsigned char>(c)))
      return false;
  return true;
}

// Room for a short piece of output (a separator, a key, a short text) built on the stack so
// that it goes to the output in one append.
constexpr std::size_t SHORT_PIECE = 192;

// Puts `text`, all plain, at `at` as a JSON string (between quotes); returns its length.
std::size_t put_quoted_plain(char* at, std::string_view text) {
  at[0] = '"';
  std::memcpy(at + 1, text.data(), text.size());
  at[1 + text.size()] = '"';
  return text.size() + 2;
}

} // namespace

void MORVA_ATTR_JSON_OUT::append_string(std::string& out, std::string_view text) {
  static const char* const HEX = "0123456789abcdef";
  if (text.size() + 2 <= SHORT_PIECE && is_plain_text(text)) {
    char piece[SHORT_PIECE];
    out.append(piece, put_quoted_plain(piece, text));
    return;
  }
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    // Runs of plain characters are copied in one piece; the rest is escaped below.
    std::size_t plain = i;
    while (plain < text.size() && is_plain(static_cast<unsigned char>(text[plain])))
      ++plain;
    if (plain > i) {
      out.append(text.data() + i, plain - i);
      i = plain;
      continue;
    }
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      std::size_t length = utf8_length(text, i);
      if (length == 0) {
        out += REPLACEMENT;
        ++i;
      } else {
        out.append(text.data() + i, length);
        i += length;
      }
      continue;
    }
    ++i;
    switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\b':
      out += "\\b";
      break;
    case '\f':
      out += "\\f";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      if (c < 0x20) {
        out += "\\u00";
        out += HEX[c >> 4];
        out += HEX[c & 15];
      } else {
        out += static_cast<char>(c);
      }
    }
  }
  out += '"';
}

std::string_view MORVA_ATTR_JSON_OUT::separator(bool comma, std::size_t level,
                                                std::size_t& extra) const {
  extra = 0;
  if (m_indent < 0)
    return std::string_view(SEPARATORS.data(), comma ? 1 : 0);
  std::size_t blanks =
      (static_cast<std::size_t>(m_depth) + level) * static_cast<std::size_t>(m_indent);
  std::size_t taken = std::min(blanks, BLANKS);
  extra = blanks - taken;
  std::size_t first = comma ? 0 : 1;
  return std::string_view(SEPARATORS.data() + first, 2 - first + taken);
}

void MORVA_ATTR_JSON_OUT::append_separator(std::string_view separator, std::size_t extra) {
  if (!separator.empty())
    m_out.append(separator);
  if (extra > 0)
    m_out.append(extra, ' ');
}

// What starts an item of the innermost container (a value in an array, a key in an
// object): nothing after a key or at the top, else the separator of the container's level.
std::string_view MORVA_ATTR_JSON_OUT::item_separator(std::size_t& extra) {
  extra = 0;
  if (m_after_key) {
    m_after_key = false;
    return std::string_view();
  }
  if (m_counts.empty())
    return std::string_view();
  return separator(m_counts.back()++ > 0, m_counts.size(), extra);
}

void MORVA_ATTR_JSON_OUT::item() {
  std::size_t extra;
  std::string_view before = item_separator(extra);
  append_separator(before, extra);
}

MORVA_ATTR_JSON_OUT& MORVA_ATTR_JSON_OUT::open(char bracket) {
  item();
  m_out += bracket;
  m_counts.push_back(0);
  return *this;
}

MORVA_ATTR_JSON_OUT& MORVA_ATTR_JSON_OUT::close(char bracket) {
  std::size_t count = m_counts.back();
  m_counts.pop_back();
  if (count > 0) {
    std::size_t extra;
    std::string_view before = separator(false, m_counts.size(), extra);
    append_separator(before, extra);
  }
  m_out += bracket;
  return *this;
}

// A plain name (every key this tool writes) goes out with its separator and colon in one
// piece.
MORVA_ATTR_JSON_OUT& MORVA_ATTR_JSON_OUT::key(std::string_view name) {
  std::size_t extra;
  std::string_view before = item_separator(extra);
  std::string_view after(": ", m_indent < 0 ? 1 : 2);
  if (extra == 0 && before.size() + name.size() + 2 + after.size() <= SHORT_PIECE &&
      is_plain_text(name)) {
    char piece[SHORT_PIECE];
    std::memcpy(piece, before.data(), before.size());
    std::size_t length = before.size();
    length += put_quoted_plain(piece + length, name);
    std::memcpy(piece + length, after.data(), after.size());
    m_out.append(piece, length + after.size());
  } else {
    append_separator(before, extra);
    append_string(m_out, name);
    m_out.append(after);
  }
  m_after_key = true;
  return *this;
}

MORVA_ATTR_JSON_OUT& MORVA_ATTR_JSON_OUT::value(std::string_view text) {
  item();
  append_string(m_out, text);
  return *this;
}

MORVA_ATTR_JSON_OUT& MORVA_ATTR_JSON_OUT::value(long long number) {
  item();
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  m_out.append(digits, static_cast<std::size_t>(end - digits));
  return *this;
}

MORVA_ATTR_JSON_OUT& MORVA_ATTR_JSON_OUT::value(bool flag) {
  item();
  m_out += flag ? "true" : "false";
  return *this;
}

MORVA_ATTR_JSON_OUT& MORVA_ATTR_JSON_OUT::null() {
  item();
  m_out += "null";
  return *this;
}
