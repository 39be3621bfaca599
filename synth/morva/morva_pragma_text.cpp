// In-place rewrites of attribute token texts: hex-encoded identifiers and nested quotes.
#include "morva_pragma_text.h"

#include "morva_internal_error.h"

#include <cstring>
#include <vector>

MORVA_UNIT_REGISTRATION()

namespace {

constexpr std::size_t HEX_PREFIX_LENGTH = sizeof(MORVA_HEX_IDENTIFIER_PREFIX) - 1;

// The value of one digit of a hex identifier: 0-9, a-f, or the character's own code for
// anything else (upper-case A-F included), as tools that write these identifiers expect.
unsigned hex_digit_value(char c) {
  if (c >= '0' && c <= '9')
    return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f')
    return static_cast<unsigned>(c - 'a' + 10);
  return static_cast<unsigned char>(c);
}

// One open quote level of the normalization walk: `backslashes` in front of the quote that
// opened it, `removed` of them deleted. The bottom entry has -1 for both.
struct QUOTE_LEVEL {
  int backslashes;
  int removed;
};

// Walks one quoted-string text, deleting surplus backslashes in front of nested quotes.
class NESTED_QUOTE_NORMALIZER {
public:
  NESTED_QUOTE_NORMALIZER(char* text, int length) : m_text(text), m_length(length) {
    m_levels.push_back({-1, -1});
  }

  int run() {
    int p = 0;
    while (p < m_length) {
      if (m_text[p] == '"')
        p = plain_quote(p);
      else if (m_text[p] == '\\')
        p = backslash_run(p);
      else
        ++p;
      if (p < 0)
        break;
    }
    return m_length;
  }

private:
  bool at_bottom() const { return m_levels.size() == 1; }

  // A quote with no backslash in front: closes a level opened without backslashes, or
  // opens the first level (the opening quote of the string).
  int plain_quote(int p) {
    if (m_levels.back().backslashes == 0)
      m_levels.pop_back();
    else if (at_bottom())
      m_levels.push_back({0, 0});
    return p + 1;
  }

  // A run of backslashes from `p`; returns where the walk goes on, -1 to stop it.
  int backslash_run(int p) {
    if (p == m_length - 1)
      return -1;
    int k = 1;
    int q = p + 1;
    for (;;) {
      while (q < m_length && m_text[q] == '\\') {
        ++k;
        ++q;
      }
      if (q == m_length)
        return p + 1; // trailing backslashes stay as they are
      if (m_text[q] != '"')
        return q + 1;
      const QUOTE_LEVEL top = m_levels.back();
      if (k > top.backslashes) {
        const int surplus = k - top.backslashes - 1;
        m_levels.push_back({k, surplus});
        erase(p, surplus);
        return q - surplus + 1;
      }
      if (k == top.backslashes) {
        erase(p, top.removed);
        m_levels.pop_back();
        return q - top.removed + 1;
      }
      // Fewer backslashes than the level needs: the quote belongs to the run.
      ++k;
      ++q;
    }
  }

  void erase(int at, int count) {
    if (count <= 0)
      return;
    std::memmove(m_text + at, m_text + at + count, static_cast<std::size_t>(m_length - at - count));
    m_length -= count;
  }

  char* m_text;
  int m_length;
  std::vector<QUOTE_LEVEL> m_levels;
};

} // namespace

bool morva_is_hex_identifier(const char* text) {
  return std::strncmp(text, MORVA_HEX_IDENTIFIER_PREFIX, HEX_PREFIX_LENGTH) == 0;
}

int morva_decode_hex_identifier(char* text) {
  const char* src = text + HEX_PREFIX_LENGTH;
  char* dst = text;
  while (*src) {
    const unsigned high = hex_digit_value(*src++);
    MORVA_ASSERT(*src != 0);
    const unsigned low = hex_digit_value(*src++);
    *dst++ = static_cast<char>((high * 16 + low) % 256);
  }
  *dst = 0;
  return static_cast<int>(std::strlen(text));
}

int morva_normalize_nested_quotes(char* text, int length) {
  return NESTED_QUOTE_NORMALIZER(text, length).run();
}
