// printf-style formatting into std::string: measure, then print into the string's buffer.
#include "mem/mem_string_format.h"

#include <cstdio>

// Formats in two passes, the first only to learn the length; an empty result and a formatting
// error both give an empty string.
std::string mem_vformat_string(const char* format, va_list args) {
  va_list measure;
  // The measuring pass uses up the list it is given, so it works on a copy and leaves args for the
  // printing pass.
  va_copy(measure, args);
  int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0)
    return std::string();
  std::string text(static_cast<std::size_t>(length), '\0');
  std::vsnprintf(&text[0], text.size() + 1, format, args);
  return text;
}

std::string mem_format_string(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = mem_vformat_string(format, args);
  va_end(args);
  return text;
}
