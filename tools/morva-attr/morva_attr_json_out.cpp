//------------------------------------------------------------------------------
// morva_attr_json_out.cpp
//------------------------------------------------------------------------------
#include "morva_attr_json_out.h"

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

// True for the characters a JSON string holds as they are: printable ASCII but the quote
// and the backslash.
bool is_plain(unsigned char c) {
  return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

} // namespace

void MORVA_ATTR_JSON_OUT::append_string(std::string& out, std::string_view text) {
  static const char* const HEX = "0123456789abcdef";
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
        // Skipping one byte lets the scan pick up again at the next character: e2 82 followed by
        // "A" gives two U+FFFD and then the "A".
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

void MORVA_ATTR_JSON_OUT::new_line(std::size_t level) {
  if (m_indent < 0)
    return;
  m_out += '\n';
  // With indent 2 and depth 1, an item inside one open container gets (1 + 1) * 2 = 4 blanks.
  m_out.append((static_cast<std::size_t>(m_depth) + level) * static_cast<std::size_t>(m_indent),
               ' ');
}

// Starts an item of the innermost container (a value in an array, a key in an object).
void MORVA_ATTR_JSON_OUT::item() {
  if (m_after_key) {
    m_after_key = false;
    return;
  }
  if (m_counts.empty())
    return;
  if (m_counts.back()++ > 0)
    m_out += ',';
  new_line(m_counts.size());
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
  // The count is popped first, so the bracket lines up with the line that opened it. An empty
  // container stays "[]" or "{}".
  if (count > 0)
    new_line(m_counts.size());
  m_out += bracket;
  return *this;
}

MORVA_ATTR_JSON_OUT& MORVA_ATTR_JSON_OUT::key(std::string_view name) {
  item();
  append_string(m_out, name);
  m_out += m_indent < 0 ? ":" : ": ";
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
  m_out += std::to_string(number);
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
