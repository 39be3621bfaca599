// C-text helpers.
#include "gen/gen_string.h"

#include <cstring>

// C-string helpers that accept null sources, with case folding limited to ASCII letters.
std::size_t gen_strlen(const char* s) {
  return s ? std::strlen(s) : 0;
}

char* gen_strcpy(char* dst, const char* src) {
  return std::strcpy(dst, src ? src : "");
}

// Null sorts before every text, even "", and two nulls are equal.
int gen_strcmp(const char* a, const char* b) {
  if (!a || !b)
    return (a ? 1 : 0) - (b ? 1 : 0);
  return std::strcmp(a, b);
}

namespace {
unsigned char fold(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + 32) : u;
}
} // namespace

int gen_stricmp(const char* a, const char* b) {
  if (!a || !b)
    return (a ? 1 : 0) - (b ? 1 : 0);
  // Testing only *a suffices: if b ends first, its terminator differs from *a and stops the loop.
  while (*a && fold(*a) == fold(*b)) {
    ++a;
    ++b;
  }
  return fold(*a) - fold(*b);
}

char* gen_tolower(char* s) {
  for (char* p = s; p && *p; ++p)
    *p = static_cast<char>(fold(*p));
  return s;
}
