//------------------------------------------------------------------------------
// morva_attr_verilog_chars.h
// The lexical rules of Verilog text that the preprocessor, its macros and the parser share:
// identifier characters (table lookups: they run for nearly every byte of a source, and
// the C library's classes depend on the locale, which Verilog's do not), blanks, and where
// a string, a comment or an identifier ends.
//------------------------------------------------------------------------------
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace morva_attr_verilog {

/// Bit 1: may start a simple identifier (letter or "_"); bit 2: may continue one (letter,
/// digit, "_" or "$").
inline constexpr std::array<unsigned char, 256> IDENTIFIER_CLASSES = [] {
  std::array<unsigned char, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool digit = c >= '0' && c <= '9';
    classes[c] = static_cast<unsigned char>((letter || c == '_' ? 1 : 0) |
                                            (letter || digit || c == '_' || c == '$' ? 2 : 0));
  }
  return classes;
}();

} // namespace morva_attr_verilog

/// True for a character that may start a simple Verilog identifier.
inline bool morva_attr_is_identifier_start(char c) {
  return morva_attr_verilog::IDENTIFIER_CLASSES[static_cast<unsigned char>(c)] & 1;
}

/// True for a character that may continue a simple Verilog identifier.
inline bool morva_attr_is_identifier_char(char c) {
  return morva_attr_verilog::IDENTIFIER_CLASSES[static_cast<unsigned char>(c)] & 2;
}

/// True for a blank inside a line (a line end is not one).
inline bool morva_attr_is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

/// The end of the identifier characters from `at` on.
inline std::size_t morva_attr_end_of_identifier(std::string_view text, std::size_t at) {
  while (at < text.size() && morva_attr_is_identifier_char(text[at]))
    ++at;
  return at;
}

/// The end of the string literal whose quote stands at `at`: after its closing quote, or at
/// the line end or text end that cuts it short (the parser reports that). A backslash
/// takes the next character along.
inline std::size_t morva_attr_end_of_string(std::string_view text, std::size_t at) {
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] == '\\')
      ++i;
    else if (text[i] == '"')
      return i + 1;
    else if (text[i] == '\n')
      return i;
  }
  return text.size();
}

/// The end of the comment opening at `at` ("//" up to its line end, "/*" after its "*/",
/// or the text end), or `at` when no comment opens there.
inline std::size_t morva_attr_end_of_comment(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size())
    return at;
  if (text[at + 1] == '/') {
    std::size_t end = text.find('\n', at);
    return end == std::string_view::npos ? text.size() : end;
  }
  if (text[at + 1] == '*') {
    std::size_t end = text.find("*/", at + 2);
    return end == std::string_view::npos ? text.size() : end + 2;
  }
  return at;
}
